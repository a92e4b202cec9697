#include "agents/discovery/discovery_steps.h"

#include "agents/discovery/agent_row_probe.h"
#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_control.h"
#include "snmp/probes/agent_probes.h"
#include "workspace/shell_api/stored_text.h"

#include <QLineEdit>
#include <cstdio>

namespace {

CLookupWait::Result lookUp(CDiscoveryControl& control, bool byName, const std::string& text) {
  control.lookup.Begin();
  if (!control.CallOnPage([&](CAutoDiscoveryPage& page) { page.StartLookup(byName, text); })) return {};
  return control.lookup.Wait();
}

}  // namespace

std::string DottedText(uint32_t address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

bool ResolveName(CDiscoveryControl& control, const std::string& name, uint32_t* address) {
  const CLookupWait::Result result = lookUp(control, true, name);
  if (result.ok) *address = result.address;
  return result.ok;
}

bool ResolveAddress(CDiscoveryControl& control, uint32_t address, std::string* name) {
  const CLookupWait::Result result = lookUp(control, false, DottedText(address));
  if (result.ok) *name = result.name;
  return result.ok;
}

bool AddAgentRowVia(CDiscoveryControl& control, const CSNMPAgent& record, int mode, bool isNew, bool makeDefault) {
  if (record.m_strIPAddress.empty()) return false;
  const CAgentRowProbe probe = ProbeAgentRow(record, mode);
  bool added = false;
  control.CallOnPage([&](CAutoDiscoveryPage& page) { added = page.ApplyAgentRow(record, mode, isNew, makeDefault, probe); });
  return added;
}

void DiscoverAgentVia(CDiscoveryControl& control, const std::string& address, const std::string& hostName,
                      const std::string& readCommunity) {
  CAutoDiscoveryPage::FoundRow found;
  std::string writeField;
  if (!control.CallOnPage([&](CAutoDiscoveryPage& page) {
        const bool listed = page.FindAgentRow(address);
        found = page.LastFoundRow();
        found.found = listed;
        writeField = ToStoredText(page.WriteCommunityBox()->text());
      })) {
    return;
  }
  CSNMPAgent record;
  record.m_nMonitor = 0;
  record.m_strHostName = hostName;
  record.m_strIPAddress = address;
  if (found.found && found.snmp) {
    record.m_strReadCommunity = found.readCommunity;
    record.m_strWriteCommunity = found.writeCommunity;
  } else {
    record.m_strReadCommunity = readCommunity;
    record.m_strWriteCommunity = writeField;
  }
  record.m_nSNMP = ProbeSysObjectId(address, record.m_strReadCommunity, false);
  AddAgentRowVia(control, record, CAutoDiscoveryPage::kDiscovered, !found.found, false);
}
