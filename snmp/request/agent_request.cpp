#include "snmp/request/agent_request.h"

#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "snmp/request/request_abandon.h"

bool SnmpUseAgentVersion(LPSNMP_MGR_SESSION session, const std::string& agent) {
  if (SnmpUseAgentUser(session, agent)) return true;
  CAgentVersions& versions = CAgentVersions::Instance();
  if (!versions.Enabled()) return false;
  const auto known = versions.Find(agent);
  return known && SnmpMgrSetVersion(session, known->version);
}

bool SnmpAgentRequest(LPSNMP_MGR_SESSION session, const std::string& agent, uint8_t pduType,
                      SnmpVarBindList* variables, AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  // An agent given a version-3 user is asked as that user, always.
  if (SnmpUseAgentUser(session, agent)) return SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex);
  CAgentVersions& versions = CAgentVersions::Instance();
  if (!versions.Enabled() || SnmpUseAgentVersion(session, agent))
    return SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex);
  // First contact. A request that got no answer leaves the list as it was,
  // so it can go again as it stands.
  // Version 2c is asked once: the retries are kept for the version-1 try,
  // so that a host without an agent waits only one timeout longer.
  SnmpMgrSetVersion(session, SNMP_VERSION_2C);
  const int retries = SnmpMgrSetRetries(session, 0);
  const bool answered2c = SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex);
  SnmpMgrSetRetries(session, retries);
  if (answered2c) {
    versions.Remember(agent, SNMP_VERSION_2C);
    return true;
  }
  // Abandoned, not unanswered: nothing is learnt, and version 1 is not tried.
  if (SnmpThreadAbandoned()) return false;
  SnmpMgrSetVersion(session, SNMP_VERSION_1);
  if (SnmpMgrRequest(session, pduType, variables, errorStatus, errorIndex)) {
    versions.Remember(agent, SNMP_VERSION_1);
    return true;
  }
  return false;
}
