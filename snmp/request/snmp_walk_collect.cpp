#include <chrono>

#include "snmp/render/snmp_value_text.h"
#include "snmp/request/snmp_events.h"
#include "snmp/request/snmp_request.h"
#include "snmp/request/snmp_var_list.h"

namespace {

// An identifier owned for the length of the walk.
struct OwnedOid {
  AsnObjectIdentifier oid{0, nullptr};
  ~OwnedOid() { SnmpUtilOidFree(&oid); }
  bool assign(const AsnObjectIdentifier& source) {
    SnmpUtilOidFree(&oid);
    return SnmpUtilOidCpy(&oid, &source) != 0;
  }
};

// The instance of a row: the text after the last "." of the name.
std::string instanceOf(const char* nameText) {
  std::string text = nameText ? nameText : "";
  size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

// Walks until the subtree or the agent's view ends, a request fails, or an
// event stops it; the rows go to m_strCollected.
int walk(CSNMPObject& record, LPSNMP_MGR_SESSION session, SnmpVarList& vars, const AsnObjectIdentifier& root) {
  OwnedOid asked;
  if (!asked.assign(root)) return SNMP_RESULT_NO_MEMORY;
  for (;;) {
    AsnInteger32 errorStatus = 0;
    AsnInteger32 errorIndex = 0;
    if (!SnmpMgrRequest(session, SNMP_PDU_GETNEXT, vars.get(), &errorStatus, &errorIndex)) {
      return SNMP_RESULT_NO_ANSWER;
    }
    if (errorStatus == SNMP_ERRORSTATUS_NOSUCHNAME) return SNMP_RESULT_OK;  // end of the agent's view
    SnmpVarBind& entry = vars[0];
    if (SnmpUtilOidNCmp(&entry.name, &root, root.idLength) != 0) return SNMP_RESULT_OK;  // left the subtree
    if (errorStatus != 0) return SNMP_RESULT_NO_ANSWER;
    // An agent that answers a name not after the one asked would keep the
    // walk going round forever.
    if (SnmpUtilOidCmp(&entry.name, &asked.oid) <= 0) return SNMP_RESULT_NO_ANSWER;

    char* nameText = nullptr;
    if (!SnmpMgrOidToStr(&entry.name, &nameText)) return SNMP_RESULT_NO_MEMORY;
    std::string instance = instanceOf(nameText);
    SnmpUtilMemFree(nameText);

    if (StopWalkEvent.wait(std::chrono::milliseconds(0))) {
      WalkStoppedEvent.set();
      return SNMP_RESULT_OK;
    }
    record.m_strCollected += instance;
    record.m_strCollected += " - ";
    record.m_strCollected += FormatSnmpValue(entry.name, entry.value);
    record.m_strCollected += "\n";
    if (SnmpCancelEvent.wait(std::chrono::milliseconds(0))) return SNMP_RESULT_CANCELLED;

    if (!asked.assign(entry.name)) return SNMP_RESULT_NO_MEMORY;
    SnmpUtilAsnAnyFree(&entry.value);  // ask for the next name with a NULL value
  }
}

}  // namespace

int SnmpWalkCollect(CSNMPObject& record) {
  record.m_nMode = 3;
  SnmpVarList vars;
  if (int code = vars.append(record.m_strOid)) return code;
  OwnedOid root;
  if (!root.assign(vars[0].name)) return SNMP_RESULT_NO_MEMORY;
  SnmpSessionGuard session(SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(),
                                       kSnmpWalkCollectTiming.timeoutMs, kSnmpWalkCollectTiming.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  int code = walk(record, session.get(), vars, root.oid);
  return session.close() ? code : SNMP_RESULT_CLOSE_FAILED;
}
