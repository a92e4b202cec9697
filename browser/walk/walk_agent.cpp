/*
 * Walks one subtree of an agent and hands each row to a sink. WalkAgent turns the record's
 * identifier text into a root identifier, opens a session with the walk's timeout and retries, and
 * makes the sink's StopRequested the session's abandon check. walkLoop then pulls rows from
 * CSubtreeWalk until it ends or fails, giving each row to the sink with its dotted text. failureOf
 * copies why a failed walk failed into a WalkFailure, and a failed close overrides every other
 * result.
 */
#include "browser/walk/walk_agent.h"

#include <string>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/request/snmp_var_list.h"
#include "snmp/request/subtree_walk.h"

namespace {

// An identifier owned for the length of the walk.
struct OwnedOid {
  // Starts empty, with length 0 and no identifier storage.
  AsnObjectIdentifier oid{0, nullptr};
  OwnedOid() = default;
  // Copying is deleted so that exactly one owner frees the identifier.
  OwnedOid(const OwnedOid&) = delete;
  OwnedOid& operator=(const OwnedOid&) = delete;
  ~OwnedOid() { SnmpUtilOidFree(&oid); }
  bool assign(const AsnObjectIdentifier& source) {
    // Any earlier copy is freed first, so assigning twice does not leak; false when SnmpUtilOidCpy
    // gives 0.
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

// The rows of the subtree in the agent's version: get-next in version 1,
// getbulk in version 2c, the same rows and ends either way.
WalkFailure failureOf(const CSubtreeWalk& rows) {
  // A failure value that none of the cases map leaves the kind at kNone, while the status and
  // names are still copied.
  WalkFailure failure;
  switch (rows.failure()) {
    case CSubtreeWalk::Failure::kErrorStatus: failure.kind = WalkFailure::kErrorStatus; break;
    case CSubtreeWalk::Failure::kNotAdvancing: failure.kind = WalkFailure::kNotAdvancing; break;
    case CSubtreeWalk::Failure::kEmptyAnswer: failure.kind = WalkFailure::kEmptyAnswer; break;
    case CSubtreeWalk::Failure::kNoAnswer: failure.kind = WalkFailure::kNoAnswer; break;
    default: break;
  }
  failure.errorStatus = rows.errorStatus();
  failure.errorIndex = rows.errorIndex();
  failure.askedAfter = rows.askedAfter();
  failure.answered = rows.answered();
  return failure;
}

int walkLoop(LPSNMP_MGR_SESSION session, const std::string& agent, const AsnObjectIdentifier& root,
             WalkRowSink& sink, WalkFailure* failure) {
  CSubtreeWalk rows(session, agent);
  // A walk that cannot start is reported as a memory failure.
  if (!rows.Start(root)) return WALK_RESULT_NO_MEMORY;
  for (;;) {
    const SnmpVarBind* row = nullptr;
    switch (rows.Next(&row)) {
      case CSubtreeWalk::Step::Row:
        break;
      case CSubtreeWalk::Step::End:
        return WALK_RESULT_OK;
      case CSubtreeWalk::Step::Failed:
        // An abandoned request is a stop, not a silent agent.
        if (sink.StopRequested()) return WALK_RESULT_OK;
        if (failure) {
          *failure = failureOf(rows);
          // The agent's problem text is asked for only when nothing answered.
          if (failure->kind == WalkFailure::kNoAnswer) failure->agentProblem = SnmpMgrLastProblem(session);
        }
        return WALK_RESULT_NO_ANSWER;
    }
    // Scoped to one row, so the platform's text is released on every iteration and on every early
    // return.
    OidText text;
    if (!SnmpMgrOidToStr(&row->name, &text.text)) return WALK_RESULT_NO_MEMORY;
    // A sink answer of 0 ends the walk with WALK_RESULT_OK.
    if (!sink.AddWalkRow(row->name, text.text, row->value)) return WALK_RESULT_OK;
  }
}

}  // namespace

int WalkAgent(CSNMPObject& record, WalkRowSink& sink, WalkFailure* failure) {
  SnmpVarList vars;
  // A nonzero code from append is returned unchanged as the walk's result.
  if (int code = vars.append(record.m_strOid)) return code;  // 1 or 2, the same meaning here
  OwnedOid root;
  // The root is copied before the session opens; a failed copy opens no session.
  if (!root.assign(vars[0].name)) return WALK_RESULT_NO_MEMORY;
  SnmpSessionGuard session(
      SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(), kWalkTimeoutMs, kWalkRetries));
  if (!session) return WALK_RESULT_NO_SESSION;
  // The check captures the sink by reference; the session is closed in this call, before the sink
  // can go.
  SnmpMgrSetAbandonCheck(session.get(), [&sink] { return sink.StopRequested(); });
  const int code = walkLoop(session.get(), record.m_strAgent, root.oid, sink, failure);
  // A failed close gives WALK_RESULT_CLOSE_FAILED even when the walk itself succeeded or failed
  // otherwise.
  return session.close() ? code : WALK_RESULT_CLOSE_FAILED;
}
