// Requests in the version the agent speaks. With version finding on
// (CAgentVersions::Load), a session to an agent whose version is not known
// yet asks in version 2c first, once (no retries), and when that gets no
// answer, in version 1 with the session's timeout and retries; the version
// that was answered is remembered. So a version-1 agent costs one timeout
// more at its first contact, and a host that answers neither costs one
// timeout more than before. With finding off the requests go in version 1,
// as always.
#pragma once

#include <string>

#include "platform/snmpmgr/snmp_mgr.h"

// An agent given a version-3 user (CAgentUsers) is asked in version 3 as that
// user, whatever is known of its other versions.
//
// Sets the session to the agent's user or known version; false when it is not known
// (the session is then left as it is).
bool SnmpUseAgentVersion(LPSNMP_MGR_SESSION session, const std::string& agent);

// SnmpMgrRequest in the agent's version, finding it first when needed.
// The session keeps the version that was answered (SnmpMgrGetVersion).
bool SnmpAgentRequest(LPSNMP_MGR_SESSION session, const std::string& agent, uint8_t pduType,
                      SnmpVarBindList* variables, AsnInteger32* errorStatus, AsnInteger32* errorIndex);
