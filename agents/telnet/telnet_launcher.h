// Telnet to an agent: the `telnet` program inside the desktop's terminal
// emulator (x-terminal-emulator, else xterm), started detached with an
// argument list. A small fixed shell program runs telnet so that the window
// stays open with telnet's last words when it could not connect or the
// connection ended; the address is that program's positional parameter,
// never part of its text. When neither terminal exists, or it cannot be
// started, the operator is told so and false is returned.
#pragma once

#include <string>

bool StartTelnet(const std::string& address);
