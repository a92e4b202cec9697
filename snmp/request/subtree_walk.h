// The rows of a subtree of an agent, in the agent's order: one get-next per
// row in version 1, getbulks of up to kBulkRepetitions rows in version 2c.
// Both give the same rows and stop by the same rules:
//   End     the answer leaves the subtree, or the agent's view ends
//           (noSuchName in version 1, endOfMibView in version 2c);
//   Failed  no answer, another error status, an answer whose name does not
//           follow the one before it (the walk would never end), or an
//           empty getbulk answer.
// The session's version is the agent's (agent_request.h): its first request
// finds it when it is not known yet.
#pragma once

#include <cstdint>
#include <string>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"

class CSubtreeWalk {
 public:
  // Rows asked of one getbulk.
  static constexpr int kBulkRepetitions = 50;

  enum class Step { Row, End, Failed };

  // Why a walk Failed, for a message that says what happened.
  enum class Failure {
    kNone,          // not failed
    kNoAnswer,      // no answer within the retries (or the request was abandoned)
    kErrorStatus,   // answered with an error status (errorStatus(), errorIndex())
    kNotAdvancing,  // answered with a name that does not follow the one asked
    kEmptyAnswer,   // answered without bindings
    kNoMemory,      // the request or the row could not be copied
  };

  // The session stays open and owned by the caller for the walk; agent is
  // the text the session was opened with (the key of the version memory).
  CSubtreeWalk(LPSNMP_MGR_SESSION session, std::string agent);
  ~CSubtreeWalk();
  CSubtreeWalk(const CSubtreeWalk&) = delete;
  CSubtreeWalk& operator=(const CSubtreeWalk&) = delete;

  // Starts at root (the first row is the root's successor); false when
  // memory runs out.
  bool Start(const AsnObjectIdentifier& root);

  // The next row: Row with *row set to a binding that stays valid until the
  // next call; End or Failed once the walk is over (and from then on).
  Step Next(const SnmpVarBind** row);

  // Requests sent so far.
  int Requests() const { return requests_; }

  // After Failed: why, and for kErrorStatus the agent's error status and
  // index; for kNotAdvancing the name asked after and the name answered
  // (dotted identifiers).
  Failure failure() const { return failure_; }
  int errorStatus() const { return errorStatus_; }
  int errorIndex() const { return errorIndex_; }
  const std::string& askedAfter() const { return askedAfter_; }
  const std::string& answered() const { return answered_; }

 private:
  Step Fetch();
  Step fail(Failure why);

  LPSNMP_MGR_SESSION session_;
  std::string agent_;
  AsnObjectIdentifier root_{0, nullptr};
  AsnObjectIdentifier last_{0, nullptr};  // the name asked from, then the last row's
  SnmpVarBindList batch_{nullptr, 0};
  uint32_t next_ = 0;                     // index of the next row in batch_
  bool over_ = false;
  Step end_ = Step::End;
  int requests_ = 0;
  Failure failure_ = Failure::kNone;
  int errorStatus_ = 0;
  int errorIndex_ = 0;
  std::string askedAfter_;
  std::string answered_;
};
