/*
 * Builds the probe result a discovered agent's row is written from. ProbeAgentRow walks the
 * agent's interface descriptions and, once that walk succeeds, uses InterfacesCutText to explain
 * any bound that ended it early. It then reads the system group for the contact, location and
 * description. A failed interface walk returns at once, so the system group is asked only of
 * agents whose interfaces were read.
 */
#include "agents/discovery/agent_row_probe.h"

#include <algorithm>
#include <chrono>

#include "agents/discovery/auto_discovery_page.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/request/snmp_object.h"

std::string InterfacesCutText(const std::string& address, const std::string& interfaces, SnmpWalkEnd end) {
  if (end == SnmpWalkEnd::Complete) return std::string();
  // Each newline counts as one interface read, and that count goes into the message.
  const auto lines = std::count(interfaces.begin(), interfaces.end(), '\n');
  const SnmpWalkBounds& bound = kSnmpProbeWalkBounds;
  std::string why;
  switch (end) {
    case SnmpWalkEnd::RowBound:
      why = "the agent kept answering past " + std::to_string(bound.rows) + " interfaces, the most a probe reads";
      break;
    case SnmpWalkEnd::ByteBound:
      // Shifting by 20 gives whole megabytes, rounded down: a bound of 3,145,728 bytes reads as 3
      // MB.
      why = "their descriptions came to " + std::to_string(bound.bytes >> 20) + " MB, the most a probe keeps";
      break;
    case SnmpWalkEnd::TimeBound:
      why = "the agent was still answering after " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound.time).count()) +
            " seconds, the longest a probe reads";
      break;
    case SnmpWalkEnd::Complete: break;
  }
  return "The interface list of " + address + " holds its first " + std::to_string(lines) +
         " interfaces only: " + why + ".";
}

CAgentRowProbe ProbeAgentRow(const CSNMPAgent& record, int mode) {
  CAgentRowProbe probe;
  // Other modes and non-SNMP records get an empty probe, with both flags false, and no requests
  // are sent.
  if (mode != CAutoDiscoveryPage::kDiscovered || record.m_nSNMP == 0) return probe;
  SnmpWalkEnd end = SnmpWalkEnd::Complete;
  // Only a return value of 1 counts as success; the end kind is filled in by the walk for the
  // message below.
  probe.interfacesOk = GetInterfaceDescriptions(record, probe.interfaces, &end) == 1;
  if (!probe.interfacesOk) return probe;
  probe.interfacesCut = InterfacesCutText(record.m_strIPAddress, probe.interfaces, end);
  CSNMPObject system;
  system.m_strAgent = record.m_strIPAddress;
  // An empty read community falls back to "public" for the system group request.
  system.m_strReadCommunity = record.m_strReadCommunity.empty() ? "public" : record.m_strReadCommunity;
  system.m_nType = 6;
  // At least three values are needed and are taken in order as contact, location and description;
  // with fewer, systemOk stays false but the interface result stands.
  if (GetSystemGroup(system) == 1 && system.m_arrValues.size() >= 3) {
    probe.systemOk = true;
    probe.contact = system.m_arrValues[0];
    probe.location = system.m_arrValues[1];
    probe.description = system.m_arrValues[2];
  }
  return probe;
}
