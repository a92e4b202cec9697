// An automatic-reset event: a signal that one waiter consumes.
//
// set() signals the event; a wait that sees the signal consumes it, so the
// next wait blocks again until the next set(). A wait with a zero timeout is a
// poll: it answers whether the event was signalled and, if it was, consumes
// the signal. Setting an event that is already signalled changes nothing (the
// signal does not count up).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class AutoResetEvent {
 public:
  AutoResetEvent() = default;
  explicit AutoResetEvent(bool initiallySignalled) : signalled_(initiallySignalled) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void set();
  void reset();
  // True when the event was signalled within the timeout (the signal is
  // consumed); false on timeout.
  bool wait(std::chrono::milliseconds timeout);
  // Waits without a time limit.
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};
