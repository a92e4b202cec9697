// Short blocking calls (an SNMP Get, a probe, a compile) each on a worker
// thread of its own, with their continuation back on the owner's thread.
//
//   calls_.Run([agent](std::stop_token stop) {          // worker thread
//     SnmpAbandonScope abandon(stop);
//     auto answer = readAgent(agent);
//     return [answer] { showAnswer(answer); };          // owner's thread
//   });
//
// StopAll() asks every running call to stop (their SNMP requests are
// abandoned at once). The destructor closes the mailbox (continuations still
// to come are dropped), stops every call and joins them within one bounded
// wait; a call held by what cannot be stopped is detached and must own what
// it touches.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "platform/worker/worker_mailbox.h"
#include "platform/worker/worker_thread.h"

namespace worker {

class BackgroundCalls {
 public:
  using Continuation = std::function<void()>;
  using Work = std::function<Continuation(std::stop_token)>;

  explicit BackgroundCalls(QObject* receiver);
  ~BackgroundCalls();
  BackgroundCalls(const BackgroundCalls&) = delete;
  BackgroundCalls& operator=(const BackgroundCalls&) = delete;

  // Runs the work on a new thread; its continuation (if any) runs on the
  // receiver's thread, followed by the done hook. Ended threads are joined here.
  void Run(Work work);
  // Asks the calls running now to stop; later Runs are not affected.
  void StopAll();
  // True when every call has ended and been joined; waits up to bound.
  bool WaitAll(std::chrono::milliseconds bound);
  // Calls whose continuation has not run yet (owner's thread).
  int InFlight() const { return inFlight_; }
  // Calls whose work has not returned yet.
  int Running() const;
  // Runs on the receiver's thread after each continuation (tests wait on it).
  void SetDoneHook(std::function<void()> hook) { doneHook_ = std::move(hook); }

 private:
  void joinEnded();

  std::shared_ptr<WorkerMailbox> mailbox_;
  std::vector<std::unique_ptr<WorkerThread>> threads_;
  std::shared_ptr<int> inFlightToken_ = std::make_shared<int>(0);
  int inFlight_ = 0;
  std::function<void()> doneHook_;
};

}  // namespace worker
