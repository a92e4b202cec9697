#include "browser/walk/walk_agent.h"

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/request/snmp_var_list.h"

namespace {

// An identifier owned for the length of the walk.
struct OwnedOid {
  AsnObjectIdentifier oid{0, nullptr};
  OwnedOid() = default;
  OwnedOid(const OwnedOid&) = delete;
  OwnedOid& operator=(const OwnedOid&) = delete;
  ~OwnedOid() { SnmpUtilOidFree(&oid); }
  bool assign(const AsnObjectIdentifier& source) {
    SnmpUtilOidFree(&oid);
    return SnmpUtilOidCpy(&oid, &source) != 0;
  }
};

// The text the platform writes for an identifier, released on every path.
struct OidText {
  char* text = nullptr;
  OidText() = default;
  OidText(const OidText&) = delete;
  OidText& operator=(const OidText&) = delete;
  ~OidText() { SnmpUtilMemFree(text); }
};

int walkLoop(LPSNMP_MGR_SESSION session, SnmpVarList& vars, const AsnObjectIdentifier& root, WalkRowSink& sink) {
  OwnedOid asked;
  if (!asked.assign(root)) return WALK_RESULT_NO_MEMORY;
  for (;;) {
    AsnInteger32 errorStatus = 0;
    AsnInteger32 errorIndex = 0;
    if (!SnmpMgrRequest(session, SNMP_PDU_GETNEXT, vars.get(), &errorStatus, &errorIndex)) {
      // An abandoned request is a stop, not a silent agent.
      return sink.StopRequested() ? WALK_RESULT_OK : WALK_RESULT_NO_ANSWER;
    }
    if (errorStatus == SNMP_ERRORSTATUS_NOSUCHNAME) return WALK_RESULT_OK;  // end of the agent's view
    SnmpVarBind& entry = vars[0];
    if (SnmpUtilOidNCmp(&entry.name, &root, root.idLength) != 0) return WALK_RESULT_OK;  // left the subtree
    if (errorStatus != 0) return WALK_RESULT_NO_ANSWER;
    if (SnmpUtilOidCmp(&entry.name, &asked.oid) <= 0) return WALK_RESULT_NO_ANSWER;

    OidText text;
    if (!SnmpMgrOidToStr(&entry.name, &text.text)) return WALK_RESULT_NO_MEMORY;
    if (!sink.AddWalkRow(entry.name, text.text, entry.value)) return WALK_RESULT_OK;

    // The next request asks after this answer, with a NULL value.
    if (!asked.assign(entry.name)) return WALK_RESULT_NO_MEMORY;
    SnmpUtilAsnAnyFree(&entry.value);
  }
}

}  // namespace

int WalkAgent(CSNMPObject& record, WalkRowSink& sink) {
  SnmpVarList vars;
  if (int code = vars.append(record.m_strOid)) return code;  // 1 or 2, the same meaning here
  OwnedOid root;
  if (!root.assign(vars[0].name)) return WALK_RESULT_NO_MEMORY;
  SnmpSessionGuard session(
      SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(), kWalkTimeoutMs, kWalkRetries));
  if (!session) return WALK_RESULT_NO_SESSION;
  SnmpMgrSetAbandonCheck(session.get(), [&sink] { return sink.StopRequested(); });
  const int code = walkLoop(session.get(), vars, root.oid, sink);
  return session.close() ? code : WALK_RESULT_CLOSE_FAILED;
}
