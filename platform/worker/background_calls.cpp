/*
 * Keeps one WorkerThread per call and reaches the owner only through the mailbox. Run starts the
 * work and counts it in flight. The continuation the worker posts is checked against a weak token
 * that dies with this object, then lowers the count and runs on the receiver's thread. Ended
 * threads are reaped at each Run and in WaitAll.
 */
#include "platform/worker/background_calls.h"

#include <algorithm>

namespace worker {

BackgroundCalls::BackgroundCalls(QObject* receiver) : mailbox_(WorkerMailbox::For(receiver)) {}

BackgroundCalls::~BackgroundCalls() {
  // Closing first drops every continuation posted from now on, so none reaches an object being
  // destroyed.
  mailbox_->Close();
  StopAll();
  // One bound for all of them, not one per thread.
  const auto deadline = std::chrono::steady_clock::now() + WorkerThread::kShutdownWait;
  for (auto& thread : threads_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    thread->Shutdown(std::max(left, std::chrono::milliseconds(0)));
  }
}

void BackgroundCalls::Run(Work work) {
  joinEnded();
  // Raised on the owner's thread and lowered only by the posted continuation, so InFlight counts
  // the calls whose continuation has not run.
  ++inFlight_;
  auto thread = std::make_unique<WorkerThread>();
  // The continuation reaches the owner through the mailbox only; the weak
  // token tells it whether the owner still exists when it runs.
  std::weak_ptr<int> alive = inFlightToken_;
  thread->Start([mailbox = mailbox_, work = std::move(work), this, alive](std::stop_token stop) {
    Continuation then = work(stop);
    mailbox->Post([this, alive, then = std::move(then)] {
      // The token dies with this object, so a continuation that arrives later never touches its
      // members.
      if (alive.expired()) return;
      --inFlight_;
      if (then) then();
      if (doneHook_) doneHook_();
    });
  });
  threads_.push_back(std::move(thread));
}

void BackgroundCalls::StopAll() {
  for (auto& thread : threads_) thread->RequestStop();
}

bool BackgroundCalls::WaitAll(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool all = true;
  for (auto& thread : threads_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!thread->Wait(std::max(left, std::chrono::milliseconds(0)))) all = false;
  }
  joinEnded();
  return all;
}

int BackgroundCalls::Running() const {
  return static_cast<int>(
      std::count_if(threads_.begin(), threads_.end(), [](const auto& thread) { return !thread->Finished(); }));
}

void BackgroundCalls::joinEnded() {
  std::erase_if(threads_, [](const std::unique_ptr<WorkerThread>& thread) {
    // Wait(0) joins a thread whose body has returned without blocking; unfinished threads stay in
    // the list.
    return thread->Finished() && thread->Wait(std::chrono::milliseconds(0));
  });
}

}  // namespace worker
