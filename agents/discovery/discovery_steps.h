// The steps of the sweep that mix work on the calling thread with reads and
// updates of the page on the GUI thread. Called on a worker thread they wait
// for the GUI thread; called on the GUI thread they run straight through.
// When the page has gone they do nothing and give false.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/snmp_agent.h"

class CDiscoveryControl;

// Looks the host name up on the GUI thread and waits, without a time limit,
// until it is answered or cancelled (Stop, shutdown). The first IPv4 address
// in network byte order.
bool ResolveName(CDiscoveryControl& control, const std::string& name, uint32_t* address);
// The reverse: the host name of an address (network byte order). An address
// without a name is a failed lookup.
bool ResolveAddress(CDiscoveryControl& control, uint32_t address, std::string* name);

// Probes (on this thread) and then writes the row (on the GUI thread).
bool AddAgentRowVia(CDiscoveryControl& control, const CSNMPAgent& record, int mode, bool isNew, bool makeDefault);

// Finds the address's row, probes the address for SNMP with the row's
// communities when it is listed and answers SNMP, else with readCommunity and
// the page's Write Community text, and adds or updates its row (mode 1).
void DiscoverAgentVia(CDiscoveryControl& control, const std::string& address, const std::string& hostName,
                      const std::string& readCommunity);

// "%d.%d.%d.%d" of an address in network byte order.
std::string DottedText(uint32_t address);
