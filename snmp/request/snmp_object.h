// CSNMPObject: the request record of every SNMP operation of the GUI.
//
// The caller fills in the agent, the communities and the identifier texts,
// calls one operation (snmp_request.h), and reads the result code and the
// result texts out of the same record. Records live on their caller's stack
// for one probe or one page action. The class is registered with the
// workspace archive but stores nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/c_object.h"

class CSNMPObject : public CObject {
 public:
  static constexpr const char* kClassName = "CSNMPObject";
  const char* GetClassName() const override { return kClassName; }

  // Identifier text of the variable to get, get-next or set, or the root of
  // a walk; dotted decimal with a leading dot (".1.3.6.1.2.1.1.2.0").
  std::string m_strOid;
  // After a get or get-next: the returned variable's full name
  // (.iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0).
  std::string m_strResultOid;
  // Agent address: dotted IPv4 text or a host name.
  std::string m_strAgent;
  // After a get or get-next: the returned value as display text.
  std::string m_strValue;
  std::string m_strReadCommunity;
  // Before a set: the type byte of the value to send. After a successful
  // one-variable get or get-next: the type byte of the returned value.
  int32_t m_nType = 0;
  // Before a set: the value to send, as text.
  std::string m_strSetValue;
  std::string m_strWriteCommunity;
  // Result handling of the walk: 1 on construction, 3 (collect rows as text)
  // once a walk ran.
  int32_t m_nMode = 1;
  // The rows collected by the walk: "instance - value\n" each.
  std::string m_strCollected;
  // After a one-variable request or a list request that the agent answered
  // with an error status (the operation then gives SNMP_RESULT_NO_ANSWER):
  // that status and its index; 0 when it answered without one, or not at all.
  int32_t m_nErrorStatus = 0;
  int32_t m_nErrorIndex = 0;
  // After a request that got no answer because the agent turned it away
  // (an SNMPv3 report: unknown user, wrong digest, ...): why, readable, as
  // SnmpMgrLastProblem gives it; empty otherwise. Never a key or password.
  std::string m_strAgentProblem;
  // Identifier texts of a list request, in request order.
  std::vector<std::string> m_arrOids;
  // Value texts returned by a list request, in the order of the response.
  std::vector<std::string> m_arrValues;
};
