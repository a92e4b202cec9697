// The trap listener: receives version-1 traps, version-2c traps and informs
// on the trap port and prints one line per notification with its bindings,
// until a stop is requested. An inform is answered with a response that
// echoes it.
#pragma once

#include <cstdint>
#include <string>

#include "mibdb/ber/snmp_message.h"

// The trap text of a community-form trap by its generic and specific number.
std::string zuzavi_trap_text(int genericTrap, int specificTrap);

// What the line of a notification shows besides time and sender. A
// version-2c notification names itself by snmpTrapOID.0 (its second binding)
// and its time by sysUpTime.0 (its first); its enterprise is
// snmpTrapEnterprise.0 when given, else what a version-1 trap of the same
// notification would carry.
struct ZuzaviTrapSummary {
  std::string text;
  uint32_t timeStamp = 0;
  ber::Oid enterprise;
};
ZuzaviTrapSummary zuzavi_trap_summary(const ber::Message& trap);

// The line printed for one trap or inform ("%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s
// %-10s %-8s %s\n" without its line end), for the given local time.
std::string zuzavi_trap_line(const ber::Message& trap, long localTime, const std::string& senderAddress,
                             const std::string& senderName);

// The file in zuzavi's state folder ($XDG_STATE_HOME/zuzavi, by default
// ~/.local/state/zuzavi) that keeps the boots of the engine answering
// version-3 informs (usm::EngineStartFile), one more at the first version-3
// message of each process that listens.
inline constexpr const char* kTrapEngineFileName = "trap-engine";

// Listens on the port (0: the engine's trap port) until
// zuzavi_stop_requested(); 3 when the socket cannot be opened.
int zuzavi_trap_listen(uint16_t port = 0);
