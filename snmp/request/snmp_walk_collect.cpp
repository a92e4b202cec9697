#include "snmp/render/snmp_value_text.h"
#include "snmp/request/snmp_request.h"
#include "snmp/request/snmp_var_list.h"
#include "snmp/request/subtree_walk.h"

namespace {

// The instance of a row: the text after the last "." of the name.
std::string instanceOf(const char* nameText) {
  std::string text = nameText ? nameText : "";
  size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

// Walks until the subtree or the agent's view ends or a request fails (an
// abandoned one included); the rows go to m_strCollected.
int walk(CSNMPObject& record, CSubtreeWalk& rows) {
  for (;;) {
    const SnmpVarBind* entry = nullptr;
    switch (rows.Next(&entry)) {
      case CSubtreeWalk::Step::End: return SNMP_RESULT_OK;
      case CSubtreeWalk::Step::Failed: return SNMP_RESULT_NO_ANSWER;
      case CSubtreeWalk::Step::Row: break;
    }
    char* nameText = nullptr;
    if (!SnmpMgrOidToStr(&entry->name, &nameText)) return SNMP_RESULT_NO_MEMORY;
    std::string instance = instanceOf(nameText);
    SnmpUtilMemFree(nameText);

    record.m_strCollected += instance;
    record.m_strCollected += " - ";
    record.m_strCollected += FormatSnmpValue(entry->name, entry->value);
    record.m_strCollected += "\n";
  }
}

}  // namespace

int SnmpWalkCollect(CSNMPObject& record) {
  record.m_nMode = 3;
  SnmpVarList vars;
  if (int code = vars.append(record.m_strOid)) return code;
  SnmpSessionGuard session(SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(),
                                       kSnmpWalkCollectTiming.timeoutMs, kSnmpWalkCollectTiming.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  int code = SNMP_RESULT_NO_MEMORY;
  {
    CSubtreeWalk rows(session.get(), record.m_strAgent);
    if (rows.Start(vars[0].name)) code = walk(record, rows);
  }
  return session.close() ? code : SNMP_RESULT_CLOSE_FAILED;
}
