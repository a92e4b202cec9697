#include "snmp/request/snmp_request.h"

#include "snmp/render/snmp_value_text.h"
#include "snmp/request/agent_request.h"
#include "snmp/request/snmp_var_list.h"

namespace {

enum class ListMode { Single, List };

// Sends the request and, for a get or get-next answered with error status 0,
// turns the answer into the record's texts. The session stays open.
int exchange(CSNMPObject& record, LPSNMP_MGR_SESSION session, int kind, SnmpVarList& vars, ListMode mode) {
  AsnInteger32 errorStatus = 0;
  AsnInteger32 errorIndex = 0;
  record.m_nErrorStatus = 0;
  record.m_nErrorIndex = 0;
  record.m_strAgentProblem.clear();
  if (!SnmpAgentRequest(session, record.m_strAgent, pduTypeOfKind(kind), vars.get(), &errorStatus, &errorIndex)) {
    record.m_strAgentProblem = SnmpMgrLastProblem(session);
    return SNMP_RESULT_NO_ANSWER;
  }
  if (errorStatus != 0) {
    // Answered, but refused: the callers may say so rather than call the
    // agent silent.
    record.m_nErrorStatus = errorStatus;
    record.m_nErrorIndex = errorIndex;
    return SNMP_RESULT_NO_ANSWER;
  }
  if (kind == SNMP_KIND_SET) return SNMP_RESULT_OK;  // nothing of a set's answer is shown

  // A version-2c agent says that a variable has no value by an exception in
  // its place, where a version-1 agent answers noSuchName: both are a failed
  // request for the callers. A single variable's record still shows the
  // exception's text.
  bool exception = false;
  for (uint32_t i = 0; i < vars.size(); ++i) {
    const uint8_t type = vars[i].value.asnType;
    exception = exception || type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
                type == SNMP_EXCEPTION_ENDOFMIBVIEW;
  }
  if (exception && mode == ListMode::List) return SNMP_RESULT_NO_ANSWER;

  if (mode == ListMode::List) record.m_arrValues.clear();
  for (uint32_t i = 0; i < vars.size(); ++i) {
    const SnmpVarBind& entry = vars[i];
    record.m_strResultOid = fullNameOf(entry.name);
    record.m_strValue = FormatSnmpValue(entry.name, entry.value);
    if (mode == ListMode::List) record.m_arrValues.push_back(record.m_strValue);
  }
  if (mode == ListMode::Single && vars.size() > 0) record.m_nType = vars[vars.size() - 1].value.asnType;
  return exception ? SNMP_RESULT_NO_ANSWER : SNMP_RESULT_OK;
}

int closeWith(SnmpSessionGuard& session, int code) { return session.close() ? code : SNMP_RESULT_CLOSE_FAILED; }

int requestList(CSNMPObject& record, int kind, SnmpTiming timing) {
  SnmpVarList vars;
  // The list is built whole before a session is opened: one identifier that
  // does not convert means nothing is sent at all.
  for (const std::string& text : record.m_arrOids) {
    record.m_strOid = text;
    if (int code = vars.append(record.m_strOid)) return code;
  }
  SnmpSessionGuard session(SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(),
                                       timing.timeoutMs, timing.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  return closeWith(session, exchange(record, session.get(), kind, vars, ListMode::List));
}

}  // namespace

int SnmpRequest(CSNMPObject& record, int kind, SnmpRequestProfile profile) {
  const std::string& community = kind == SNMP_KIND_SET ? record.m_strWriteCommunity : record.m_strReadCommunity;
  SnmpVarList vars;
  if (int code = vars.append(record.m_strOid)) return code;
  if (kind == SNMP_KIND_SET) {
    // The value is made before the session is opened, so a text that does
    // not convert sends nothing (and is not mistaken for a silent agent).
    AsnAny& value = vars[0].value;
    value.asnType = static_cast<uint8_t>(record.m_nType);
    if (!ParseSnmpValue(&value, record.m_strSetValue)) return SNMP_RESULT_BAD_VALUE;
  }
  SnmpTiming timing = snmpTimingOf(profile);
  SnmpSessionGuard session(
      SnmpMgrOpen(record.m_strAgent.c_str(), community.c_str(), timing.timeoutMs, timing.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  return closeWith(session, exchange(record, session.get(), kind, vars, ListMode::Single));
}

int SnmpRequestList(CSNMPObject& record, int kind) { return requestList(record, kind, kSnmpRequestListTiming); }

int SnmpGetList(CSNMPObject& record, int /*kind*/) { return requestList(record, SNMP_KIND_GET, kSnmpGetListTiming); }
