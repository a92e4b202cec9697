#include <algorithm>
#include <chrono>

#include "snmp/render/snmp_value_text.h"
#include "snmp/request/request_abandon.h"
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

using Clock = std::chrono::steady_clock;

// Walks until the subtree or the agent's view ends, a request fails (an
// abandoned one included) or a bound is reached; the rows go to
// m_strCollected.
int walk(CSNMPObject& record, CSubtreeWalk& rows, const SnmpWalkBounds& bounds, Clock::time_point deadline,
         SnmpWalkEnd* end) {
  size_t collected = 0;
  for (;;) {
    if (Clock::now() >= deadline) {
      *end = SnmpWalkEnd::TimeBound;
      return SNMP_RESULT_OK;
    }
    const SnmpVarBind* entry = nullptr;
    switch (rows.Next(&entry)) {
      case CSubtreeWalk::Step::End: return SNMP_RESULT_OK;
      case CSubtreeWalk::Step::Failed:
        // A request the deadline abandoned: the rows so far are the answer.
        if (Clock::now() >= deadline && !SnmpThreadAbandoned()) {
          *end = SnmpWalkEnd::TimeBound;
          return SNMP_RESULT_OK;
        }
        return SNMP_RESULT_NO_ANSWER;
      case CSubtreeWalk::Step::Row: break;
    }
    if (collected == bounds.rows) {
      *end = SnmpWalkEnd::RowBound;
      return SNMP_RESULT_OK;
    }
    char* nameText = nullptr;
    if (!SnmpMgrOidToStr(&entry->name, &nameText)) return SNMP_RESULT_NO_MEMORY;
    std::string line = instanceOf(nameText);
    SnmpUtilMemFree(nameText);
    line += " - ";
    line += FormatSnmpValue(entry->name, entry->value);
    line += "\n";
    if (line.size() > bounds.bytes - std::min(bounds.bytes, record.m_strCollected.size())) {
      *end = SnmpWalkEnd::ByteBound;
      return SNMP_RESULT_OK;
    }
    record.m_strCollected += line;
    ++collected;
  }
}

}  // namespace

int SnmpWalkCollect(CSNMPObject& record, const SnmpWalkBounds& bounds, SnmpWalkEnd* end) {
  SnmpWalkEnd ended = SnmpWalkEnd::Complete;
  if (!end) end = &ended;
  *end = SnmpWalkEnd::Complete;
  record.m_nMode = 3;
  SnmpVarList vars;
  if (int code = vars.append(record.m_strOid)) return code;
  SnmpSessionGuard session(SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(),
                                       kSnmpWalkCollectTiming.timeoutMs, kSnmpWalkCollectTiming.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  // The request waiting when the time is up is abandoned as a stopped
  // thread's is; the thread's own check still applies.
  const Clock::time_point deadline = Clock::now() + bounds.time;
  SnmpMgrSetAbandonCheck(session.get(), [deadline] { return SnmpThreadAbandoned() || Clock::now() >= deadline; });
  int code = SNMP_RESULT_NO_MEMORY;
  {
    CSubtreeWalk rows(session.get(), record.m_strAgent);
    if (rows.Start(vars[0].name)) code = walk(record, rows, bounds, deadline, end);
  }
  return session.close() ? code : SNMP_RESULT_CLOSE_FAILED;
}
