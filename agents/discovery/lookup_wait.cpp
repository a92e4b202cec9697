/*
 * A one-shot handoff under one mutex: Begin resets it, the worker blocks in Wait, and Finish or
 * Cancel releases it.
 */
#include "agents/discovery/lookup_wait.h"

void CLookupWait::Begin() {
  std::lock_guard lock(mutex_);
  done_ = false;
  // Begin clears an earlier Cancel, so a cancel counts only against the lookup already begun.
  cancelled_ = false;
  result_ = Result{};
}

CLookupWait::Result CLookupWait::Wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return done_ || cancelled_; });
  // Cancellation wins even when Finish also ran, giving an empty Result with ok false.
  return cancelled_ ? Result{} : result_;
}

void CLookupWait::Finish(const Result& result) {
  {
    std::lock_guard lock(mutex_);
    result_ = result;
    done_ = true;
  }
  cv_.notify_all();
}

void CLookupWait::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  cv_.notify_all();
}

bool CLookupWait::IsCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}
