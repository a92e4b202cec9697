// What a worker thread of the Agents page waits on between its steps: a stop
// signal and, for the status monitor, a pause. Waits end at once when the
// gate is stopped; a paused gate holds the worker after its wait, between two
// steps, so a held worker is never in the middle of an update.
#pragma once

#include <condition_variable>
#include <mutex>

class CWorkerGate {
 public:
  // Waits ms (or until stopped), then holds while paused. False when the
  // worker must end.
  bool Wait(int ms);

  void Stop();
  // Clears the stop signal (a new run of the worker).
  void Reset();
  bool IsStopped() const;

  // Pause of a paused gate and Resume of a running one change nothing.
  void Pause();
  void Resume();
  bool IsPaused() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
  bool paused_ = false;
};
