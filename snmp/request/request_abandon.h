// Abandoning the requests of a thread whose owner goes away.
//
// A worker thread that talks to agents on behalf of a window installs an
// abandon check for itself; every session the request layer opens on that
// thread asks it while it waits for an answer (SnmpMgrSetAbandonCheck), so
// that a request to a silent agent gives up within a few milliseconds of the
// check turning true instead of waiting out its timeout and retries. The
// abandoned request fails as an unanswered one does (SNMP_RESULT_NO_ANSWER).
//
//   thread_.Start([record](std::stop_token stop) mutable {   // a worker::WorkerThread
//     SnmpAbandonScope scope(stop);
//     SnmpRequest(record, SNMP_KIND_GET);   // ends early once a stop is requested
//   });
//   ...
//   thread_.Shutdown();   // the owner leaves: the request ends at once
#pragma once

#include <functional>
#include <stop_token>

#include "platform/snmpmgr/snmp_mgr.h"

using SnmpAbandonCheck = std::function<bool()>;

// Installs the check for the requests of the calling thread while the scope
// lives; the check that was installed before comes back at its end. The
// check is asked on this thread only.
class SnmpAbandonScope {
 public:
  explicit SnmpAbandonScope(SnmpAbandonCheck check);
  // The requests are abandoned once a stop is requested on the token (the
  // stop token of the worker thread the scope runs on).
  explicit SnmpAbandonScope(std::stop_token stop);
  ~SnmpAbandonScope();
  SnmpAbandonScope(const SnmpAbandonScope&) = delete;
  SnmpAbandonScope& operator=(const SnmpAbandonScope&) = delete;

 private:
  SnmpAbandonCheck previous_;
};

// Whether the calling thread's check says its requests are abandoned (false
// when it has none).
bool SnmpThreadAbandoned();

// Gives the session the calling thread's check, if it has one. Every session
// the request layer opens gets it (SnmpSessionGuard).
void SnmpApplyThreadAbandonCheck(LPSNMP_MGR_SESSION session);
