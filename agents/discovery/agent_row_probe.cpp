#include "agents/discovery/agent_row_probe.h"

#include "agents/discovery/auto_discovery_page.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/request/snmp_object.h"

CAgentRowProbe ProbeAgentRow(const CSNMPAgent& record, int mode) {
  CAgentRowProbe probe;
  if (mode != CAutoDiscoveryPage::kDiscovered || record.m_nSNMP == 0) return probe;
  probe.interfacesOk = GetInterfaceDescriptions(record, probe.interfaces) == 1;
  if (!probe.interfacesOk) return probe;
  CSNMPObject system;
  system.m_strAgent = record.m_strIPAddress;
  system.m_strReadCommunity = record.m_strReadCommunity.empty() ? "public" : record.m_strReadCommunity;
  system.m_nType = 6;
  if (GetSystemGroup(system) == 1 && system.m_arrValues.size() >= 3) {
    probe.systemOk = true;
    probe.contact = system.m_arrValues[0];
    probe.location = system.m_arrValues[1];
    probe.description = system.m_arrValues[2];
  }
  return probe;
}
