// The Get and Set requests of the Browser page, each on a short-lived thread
// of its own, so that the GUI thread never waits for an agent. The page
// waits for them (with a bound) before it goes away; one that outlives the
// bound finishes on its own and reaches the page only through its mailbox.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class BackgroundRequests {
 public:
  BackgroundRequests();
  BackgroundRequests(const BackgroundRequests&) = delete;
  BackgroundRequests& operator=(const BackgroundRequests&) = delete;

  // Runs the work on a new thread.
  void Run(std::function<void()> work);
  // True when none runs any more; waits up to bound for that.
  bool WaitAll(std::chrono::milliseconds bound);
  int Running() const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
  };
  std::shared_ptr<Shared> shared_;
};
