// What adding a discovered SNMP agent asks of it before its row is written:
// its interface descriptions and its system group. Runs on the caller's
// thread: the sweep's worker, a manual discovery's worker, or the GUI
// thread when the main window adds the local host at start-up.
#pragma once

#include <string>

#include "workspace/snmp_agent.h"

struct CAgentRowProbe {
  bool interfacesOk = false;
  std::string interfaces;
  bool systemOk = false;
  std::string contact;
  std::string location;
  std::string description;
};

// Probes only in mode 1 (discovered) for a record whose SNMP flag is set.
CAgentRowProbe ProbeAgentRow(const CSNMPAgent& record, int mode);
