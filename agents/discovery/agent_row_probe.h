// What adding a discovered SNMP agent asks of it before its row is written:
// its interface descriptions and its system group. Runs on the caller's
// thread: the sweep's worker, a manual discovery's worker or the local
// host's probe at start-up. The walk of the interfaces is bounded
// (kSnmpProbeWalkBounds): an agent that never ends its list gets a row with
// the interfaces read until the bound, and the operator is told.
#pragma once

#include <string>

#include "snmp/request/snmp_result.h"
#include "workspace/snmp_agent.h"

struct CAgentRowProbe {
  bool interfacesOk = false;
  std::string interfaces;
  // For the operator when a bound cut the interface list short; else empty.
  std::string interfacesCut;
  bool systemOk = false;
  std::string contact;
  std::string location;
  std::string description;
};

// The operator's message when a bound ended the walk of the address's
// interfaces (empty for a complete one).
std::string InterfacesCutText(const std::string& address, const std::string& interfaces, SnmpWalkEnd end);

// Probes only in mode 1 (discovered) for a record whose SNMP flag is set.
CAgentRowProbe ProbeAgentRow(const CSNMPAgent& record, int mode);
