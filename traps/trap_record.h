// One received notification as the trap log shows it: every text already
// made on the receiver's thread, so the GUI thread only copies it into a row.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CTrapRecord {
  std::string time;          // local time of arrival, "2026-12-13 10:20:30"
  std::string address;       // sender's dotted address
  int port = 0;              // sender's UDP port
  std::string hostName;      // sender's host name; empty when it has none
  std::string kind;          // "v1 Trap", "v2c Trap", "v2c Inform"
  std::string trapOid;       // identifier of the notification (".1.3.6.1.6.3.1.1.5.1"), for its definition
  std::string trapName;      // its name from the MIB database, or what stands for it
  std::string enterprise;    // enterprise identifier as a name (numeric when unknown)
  std::string community;
  std::string upTime;        // time stamp rendered as TimeTicks
  // Variable bindings: name in short form and value as the Browser page renders it.
  std::vector<std::pair<std::string, std::string>> bindings;

  // "name = value; name = value" for the grid's column.
  std::string BindingsLine() const;
  // Every field, one per line, for the detail box and for copying.
  std::string DetailText() const;
};
