/*
 * Turns a discovery job into the record the page writes. KnownAgent reads the address's row from a
 * snapshot of the rows. DiscoverAddress picks the communities from that row, probes SNMP and then
 * the row's interfaces and system group, all on the calling thread.
 */
#include "agents/discovery/discovery_steps.h"

#include <cstdio>

#include "agents/discovery/auto_discovery_page.h"
#include "snmp/probes/agent_probes.h"

std::string DottedText(uint32_t address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

CKnownAgent KnownAgent(const std::vector<CSNMPAgent>& rows, const std::string& address) {
  CKnownAgent known;
  for (const CSNMPAgent& row : rows) {
    // Rows past the agents have no address, so the first empty row ends the search.
    if (row.m_strIPAddress.empty()) break;
    if (row.m_strIPAddress != address) continue;
    known.listed = true;
    known.snmp = row.m_nSNMP == 1;
    if (known.snmp) {
      known.readCommunity = row.m_strReadCommunity;
      known.writeCommunity = row.m_strWriteCommunity;
    }
    break;
  }
  return known;
}

CDiscoveredAgent DiscoverAddress(const CDiscoveryJob& job) {
  CDiscoveredAgent found;
  CSNMPAgent& record = found.record;
  record.m_nMonitor = 0;
  record.m_strHostName = job.hostName;
  record.m_strIPAddress = job.address;
  // Only a listed row that answers SNMP keeps its own communities; otherwise the job's are tried.
  if (job.known.listed && job.known.snmp) {
    record.m_strReadCommunity = job.known.readCommunity;
    record.m_strWriteCommunity = job.known.writeCommunity;
  } else {
    record.m_strReadCommunity = job.readCommunity;
    record.m_strWriteCommunity = job.writeCommunity;
  }
  record.m_nSNMP = ProbeSysObjectId(job.address, record.m_strReadCommunity, false);
  found.isNew = !job.known.listed;
  // An empty address gets no interface probe and leaves the probe at its defaults.
  if (!record.m_strIPAddress.empty()) found.probe = ProbeAgentRow(record, CAutoDiscoveryPage::kDiscovered);
  return found;
}
