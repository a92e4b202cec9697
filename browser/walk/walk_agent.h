// WalkAgent: the Browser page's walk of one subtree of an agent, each row
// handed to a row sink. An agent that speaks version 2c is walked with
// getbulks, a version-1 agent with one get-next per variable; the rows, their
// order and the ends are the same.
#pragma once

#include <string>

#include "platform/snmpmgr/snmp_types.h"
#include "snmp/request/snmp_object.h"

// Result codes of WalkAgent.
enum WalkResult : int {
  // Ended normally: end of the agent's view (noSuchName, endOfMibView), left
  // the subtree, or stopped on request.
  WALK_RESULT_OK = 0,
  WALK_RESULT_BAD_OID = 1,       // the start identifier text does not convert
  WALK_RESULT_NO_MEMORY = 2,     // the variable list cannot be made
  WALK_RESULT_NO_SESSION = 3,    // no session can be opened
  // No answer within the retries, an error status other than noSuchName, or
  // an answer whose identifier is not after the one asked (an agent that
  // would keep the walk going round forever).
  WALK_RESULT_NO_ANSWER = 4,
  WALK_RESULT_CLOSE_FAILED = 5,  // the session cannot be closed; replaces any other code
};

// Where the rows of a walk go.
class WalkRowSink {
 public:
  virtual ~WalkRowSink() = default;
  // One answer: its identifier, that identifier as dotted text and its
  // value. 1 to go on, 0 to end the walk (a stop that was seen).
  virtual int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) = 0;
  // Asked while a request waits for its answer: true abandons the request
  // and ends the walk as stopped (result 0).
  virtual bool StopRequested() = 0;
};

// Why a walk ended with WALK_RESULT_NO_ANSWER, so that the page can say what
// happened: an agent that answered is not a silent agent.
struct WalkFailure {
  enum Kind : int {
    kNone = 0,
    kNoAnswer,      // no answer within the retries
    kErrorStatus,   // the agent answered with an error status
    kNotAdvancing,  // the agent answered with a name that does not follow the one asked
    kEmptyAnswer,   // the agent answered without variables
  };
  int kind = kNone;
  int errorStatus = 0;     // kErrorStatus: the agent's error status and index
  int errorIndex = 0;
  std::string askedAfter;  // kErrorStatus, kNotAdvancing: the name the request asked after
  std::string answered;    // kNotAdvancing: the name the agent answered with
  // kNoAnswer: why an SNMPv3 agent turned the request away (SnmpMgrLastProblem);
  // empty when it was simply silent.
  std::string agentProblem;
};

// Timing of the walk's session.
inline constexpr int kWalkTimeoutMs = 4000;
inline constexpr int kWalkRetries = 3;

// Walks from record.m_strOid at record.m_strAgent with m_strReadCommunity.
// When it gives WALK_RESULT_NO_ANSWER, *failure (if given) says why.
int WalkAgent(CSNMPObject& record, WalkRowSink& sink, WalkFailure* failure = nullptr);
