/*
 * Implements CWorkerGate over one mutex and condition variable; Stop and Resume wake every waiter,
 * while Pause and Reset only set their flag.
 */
#include "agents/discovery/worker_gate.h"

#include <chrono>

bool CWorkerGate::Wait(int ms) {
  std::unique_lock lock(mutex_);
  // The predicate keeps the timed part running through Resume's notify; only Stop ends it early.
  if (cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; })) return false;
  cv_.wait(lock, [this] { return stopped_ || !paused_; });
  return !stopped_;
}

void CWorkerGate::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  cv_.notify_all();
}

void CWorkerGate::Reset() {
  std::lock_guard lock(mutex_);
  stopped_ = false;
}

bool CWorkerGate::IsStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void CWorkerGate::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void CWorkerGate::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  cv_.notify_all();
}

bool CWorkerGate::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}
