#include "snmp/request/agent_request.h"

#include "snmp/request/agent_versions.h"

bool SnmpUseAgentVersion(LPSNMP_MGR_SESSION session, const std::string& agent) {
  CAgentVersions& versions = CAgentVersions::Instance();
  if (!versions.Enabled()) return false;
  const auto known = versions.Find(agent);
  return known && SnmpMgrSetVersion(session, known->version);
}

bool SnmpAgentRequest(LPSNMP_MGR_SESSION session, const std::string& agent, uint8_t pduType,
                      SnmpVarBindList* variables, AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  CAgentVersions& versions = CAgentVersions::Instance();
  if (!versions.Enabled() || SnmpUseAgentVersion(session, agent))
    return SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex);
  // First contact. A request that got no answer leaves the list as it was,
  // so it can go again as it stands.
  for (int version : {SNMP_VERSION_2C, SNMP_VERSION_1}) {
    SnmpMgrSetVersion(session, version);
    if (SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex)) {
      versions.Remember(agent, version);
      return true;
    }
  }
  return false;
}
