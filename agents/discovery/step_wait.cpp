#include "agents/discovery/step_wait.h"

#include <chrono>

bool CStepWait::Wait(std::stop_token stop, int ms) {
  std::unique_lock lock(mutex_);
  // Only the stop ends the timed part early; Resume does not shorten it.
  wake_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
  if (stop.stop_requested()) return false;
  wake_.wait(lock, stop, [this] { return !paused_; });
  return !stop.stop_requested();
}

void CStepWait::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void CStepWait::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  wake_.notify_all();
}

bool CStepWait::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}
