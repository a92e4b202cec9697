// Discovering one address: what the page copies for it on the GUI thread,
// the probes that run on a worker (or, for the page's own synchronous calls,
// on the GUI thread), and the result the page writes into its row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "agents/discovery/agent_row_probe.h"
#include "workspace/snmp_agent.h"

// The address's row as it was when the work was copied.
struct CKnownAgent {
  bool listed = false;
  bool snmp = false;  // the row answers SNMP: its communities are used
  std::string readCommunity;
  std::string writeCommunity;
};

// The row of the address among the rows (the first with that address; the
// search ends at a row without an address).
CKnownAgent KnownAgent(const std::vector<CSNMPAgent>& rows, const std::string& address);

struct CDiscoveryJob {
  std::string address;
  std::string hostName;
  std::string readCommunity;   // used unless the row answers SNMP
  std::string writeCommunity;  // the page's Write Community field, likewise
  CKnownAgent known;
};

// What the page writes: the record (mode 1), whether it is a new row, and
// the answers of its probes.
struct CDiscoveredAgent {
  CSNMPAgent record;
  bool isNew = true;
  CAgentRowProbe probe;
};

// Probes the address for SNMP with the row's communities when it is listed
// and answers SNMP, else with the job's, then its interfaces and system group
// (ProbeAgentRow). Runs on the calling thread.
CDiscoveredAgent DiscoverAddress(const CDiscoveryJob& job);

// "%d.%d.%d.%d" of an address in network byte order.
std::string DottedText(uint32_t address);
