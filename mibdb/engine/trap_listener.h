// The trap listener: receives version-1 traps on the trap port and prints
// one line per trap with its bindings, until a stop is requested.
#pragma once

#include <cstdint>
#include <string>

#include "mibdb/ber/snmp_message.h"

// The trap text of a community-form trap by its generic and specific number.
std::string zuzavi_trap_text(int genericTrap, int specificTrap);

// The line printed for one trap ("%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s
// %-10s %-8s %s\n" without its line end), for the given local time.
std::string zuzavi_trap_line(const ber::Message& trap, long localTime, const std::string& senderAddress,
                             const std::string& senderName);

// Listens until zuzavi_stop_requested(); 3 when the socket cannot be opened.
int zuzavi_trap_listen();
