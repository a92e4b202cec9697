#include "snmp/request/subtree_walk.h"

#include <cstring>

#include "snmp/request/agent_request.h"

CSubtreeWalk::CSubtreeWalk(LPSNMP_MGR_SESSION session, std::string agent)
    : session_(session), agent_(std::move(agent)) {}

CSubtreeWalk::~CSubtreeWalk() {
  SnmpUtilVarBindListFree(&batch_);
  SnmpUtilOidFree(&root_);
  SnmpUtilOidFree(&last_);
}

bool CSubtreeWalk::Start(const AsnObjectIdentifier& root) {
  SnmpUtilVarBindListFree(&batch_);
  SnmpUtilOidFree(&root_);
  SnmpUtilOidFree(&last_);
  next_ = 0;
  over_ = false;
  requests_ = 0;
  failure_ = Failure::kNone;
  errorStatus_ = errorIndex_ = 0;
  askedAfter_.clear();
  answered_.clear();
  return SnmpUtilOidCpy(&root_, &root) && SnmpUtilOidCpy(&last_, &root);
}

namespace {

std::string dotted(const AsnObjectIdentifier& oid) {
  std::string text;
  for (uint32_t i = 0; i < oid.idLength; ++i) text += "." + std::to_string(oid.ids[i]);
  return text;
}

}  // namespace

CSubtreeWalk::Step CSubtreeWalk::fail(Failure why) {
  failure_ = why;
  return Step::Failed;
}

// One request from the last name; the answer's bindings become the batch.
CSubtreeWalk::Step CSubtreeWalk::Fetch() {
  SnmpUtilVarBindListFree(&batch_);
  next_ = 0;
  batch_.list = static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind)));
  if (!batch_.list) return fail(Failure::kNoMemory);
  std::memset(batch_.list, 0, sizeof(SnmpVarBind));
  batch_.len = 1;
  batch_.list[0].value.asnType = ASN_NULL;
  if (!SnmpUtilOidCpy(&batch_.list[0].name, &last_)) return fail(Failure::kNoMemory);

  AsnInteger32 errorStatus = 0;
  AsnInteger32 errorIndex = 0;
  ++requests_;
  // The first request of a walk to an agent of unknown version is a
  // get-next, which finds the version; getbulks follow once it is 2c or 3.
  const bool answered =
      requests_ > 1 && SnmpMgrGetVersion(session_) != SNMP_VERSION_1
          ? SnmpMgrRequestBulk(session_, 0, kBulkRepetitions, &batch_, &errorStatus, &errorIndex)
          : SnmpAgentRequest(session_, agent_, SNMP_PDU_GETNEXT, &batch_, &errorStatus, &errorIndex);
  if (!answered) return fail(Failure::kNoAnswer);
  if (errorStatus == SNMP_ERRORSTATUS_NOSUCHNAME) return Step::End;  // version 1: the end of the view
  if (errorStatus != 0) {
    // As a get-next walk reads it: an error answer naming a variable
    // outside the subtree is still the subtree's end.
    if (batch_.len > 0 && SnmpUtilOidNCmp(&batch_.list[0].name, &root_, root_.idLength) != 0) return Step::End;
    errorStatus_ = errorStatus;
    errorIndex_ = errorIndex;
    askedAfter_ = dotted(last_);
    return fail(Failure::kErrorStatus);
  }
  return batch_.len > 0 ? Step::Row : fail(Failure::kEmptyAnswer);
}

CSubtreeWalk::Step CSubtreeWalk::Next(const SnmpVarBind** row) {
  if (over_) return end_;
  if (next_ >= batch_.len) {
    Step s = Fetch();
    if (s != Step::Row) {
      over_ = true;
      end_ = s;
      return s;
    }
  }
  SnmpVarBind& entry = batch_.list[next_++];
  Step s = Step::Row;
  if (entry.value.asnType == SNMP_EXCEPTION_ENDOFMIBVIEW ||
      SnmpUtilOidNCmp(&entry.name, &root_, root_.idLength) != 0) {
    s = Step::End;
  } else if (SnmpUtilOidCmp(&entry.name, &last_) <= 0) {
    askedAfter_ = dotted(last_);
    answered_ = dotted(entry.name);
    s = fail(Failure::kNotAdvancing);
  } else {
    SnmpUtilOidFree(&last_);
    if (!SnmpUtilOidCpy(&last_, &entry.name)) s = fail(Failure::kNoMemory);
  }
  if (s != Step::Row) {
    over_ = true;
    end_ = s;
    return s;
  }
  *row = &entry;
  return s;
}
