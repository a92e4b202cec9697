// The fixed questions asked of agents: is there an SNMP agent at an address,
// its system group, its interfaces, and the counters of one interface.
// Each gives 1 on success and 0 otherwise; the callers decide on messages.
#pragma once

#include <string>

#include "workspace/mib_data.h"
#include "workspace/snmp_agent.h"
#include "snmp/request/snmp_object.h"
#include "snmp/request/snmp_result.h"

// 1 when the address answers a get of sysObjectID.0. The fast form waits
// 1000 ms with 1 retry (start-up's probe of the local host), the thorough
// form 3000 ms with 3 retries (the discovery sweep).
int ProbeSysObjectId(const std::string& address, const std::string& community, bool fast);

// sysContact.0, sysLocation.0 and sysDescr.0 in one get. The caller fills
// m_strAgent and m_strReadCommunity; on success m_arrValues holds the three
// texts in that order.
int GetSystemGroup(CSNMPObject& record);

// Walks ifDescr of the agent, within the probes' bounds (kSnmpProbeWalkBounds).
// On success text becomes one line per interface ("index - description\n"),
// and the workspace's pending agent takes the same text as its interface
// descriptions; on failure text is left as it was. *end, when given, says
// whether a bound cut the list short (the lines read until then are the text).
int GetInterfaceDescriptions(const CSNMPAgent& agent, std::string& text, SnmpWalkEnd* end = nullptr);

// ifInOctets, ifOutOctets and, while the sample's speed is still 0, ifSpeed
// of the interface index, into the sample's current traffic fields; a
// successful reading also stamps the sample's current-reading time.
int GetTrafficCounters(CSNMPObject& record, const CSNMPAgent& agent, CMibData& sample, const std::string& index);

// ifInErrors, ifOutErrors, ifInUcastPkts, ifInNUcastPkts, ifOutUcastPkts and
// ifOutNUcastPkts of the interface index, into the sample's current error
// and packet counters.
int GetErrorCounters(CSNMPObject& record, const CSNMPAgent& agent, CMibData& sample, const std::string& index);
