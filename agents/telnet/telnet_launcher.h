// Telnet to an agent: the `telnet` program with the address as its own
// argument, inside the desktop's terminal emulator (x-terminal-emulator,
// else xterm), started detached with an argument list, never through a
// shell. When neither terminal exists, or it cannot be started, the operator
// is told so and false is returned.
#pragma once

#include <string>

bool StartTelnet(const std::string& address);
