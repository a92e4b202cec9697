#include "platform/events/auto_reset_event.h"

void AutoResetEvent::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  // One signal releases one waiter: waking everyone would let the losers go
  // back to sleep anyway, but notify_one keeps the hand-over cheap.
  cv_.notify_one();
}

void AutoResetEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (timeout.count() > 0 && !signalled_) {
    cv_.wait_for(lock, timeout, [this] { return signalled_; });
  }
  if (!signalled_) return false;
  signalled_ = false;
  return true;
}

void AutoResetEvent::wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}
