// The waits between the steps of the Agents page's workers. A wait ends as
// soon as the worker's stop is asked; while the operator has paused the
// worker (the status monitor), a wait that has run its time holds until
// Resume, so that a held worker is never in the middle of a step.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

class CStepWait {
 public:
  // Waits ms (or until the stop), then holds while paused. False when the
  // worker must end.
  bool Wait(std::stop_token stop, int ms);

  // Pause of a paused worker and Resume of a running one change nothing.
  void Pause();
  void Resume();
  bool IsPaused() const;

 private:
  mutable std::mutex mutex_;
  // The _any kind: its waits take the worker's stop token.
  std::condition_variable_any wake_;
  bool paused_ = false;
};
