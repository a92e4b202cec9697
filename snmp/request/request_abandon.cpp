/*
 * Keeps one abandon check per thread in a thread_local slot. SnmpAbandonScope swaps its check in
 * and puts the previous one back when it is destroyed, so nested scopes unwind in reverse order.
 */
#include "snmp/request/request_abandon.h"

#include <utility>

namespace {

SnmpAbandonCheck& threadCheck() {
  thread_local SnmpAbandonCheck check;
  return check;
}

}  // namespace

SnmpAbandonScope::SnmpAbandonScope(SnmpAbandonCheck check)
    : previous_(std::exchange(threadCheck(), std::move(check))) {}

SnmpAbandonScope::SnmpAbandonScope(std::stop_token stop)
    : SnmpAbandonScope(SnmpAbandonCheck([stop = std::move(stop)] { return stop.stop_requested(); })) {}

SnmpAbandonScope::~SnmpAbandonScope() { threadCheck() = std::move(previous_); }

bool SnmpThreadAbandoned() {
  const SnmpAbandonCheck& check = threadCheck();
  // An empty check means not abandoned and is never called.
  return check && check();
}

void SnmpApplyThreadAbandonCheck(LPSNMP_MGR_SESSION session) {
  if (session && threadCheck()) SnmpMgrSetAbandonCheck(session, threadCheck());
}
