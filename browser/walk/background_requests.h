// The Get and Set requests of the Browser page, each on a short-lived thread
// of its own, so that the GUI thread never waits for an agent.
//
// When the page goes away it abandons them (Abandon): every session the
// request layer opens on these threads asks the abandon check while it
// waits, so a request to a silent agent gives up within a few milliseconds
// instead of waiting out its timeout and retries (request_abandon.h). The
// threads are then joined, not left behind. Only a thread held by what
// cannot be abandoned is left to end on its own when the owner goes; it
// keeps its share of the state and reaches the page only through its
// mailbox.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BackgroundRequests {
 public:
  BackgroundRequests();
  // Abandons what still runs, joins what has ended, leaves the rest.
  ~BackgroundRequests();
  BackgroundRequests(const BackgroundRequests&) = delete;
  BackgroundRequests& operator=(const BackgroundRequests&) = delete;

  // Runs the work on a new thread. Threads that have ended are joined here.
  void Run(std::function<void()> work);
  // The requests of the threads running now are abandoned; later Runs are
  // not affected.
  void Abandon();
  // True when none runs any more, every thread joined; waits up to bound.
  bool WaitAll(std::chrono::milliseconds bound);
  int Running() const;

  // Request threads of every owner that have not ended yet (tests: the
  // threads of a page that is gone have ended).
  static int LiveThreads();

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
  };
  struct Call {
    std::thread thread;
    // Both shared with the thread: the owner may be gone before it ends.
    std::shared_ptr<std::atomic<bool>> abandoned;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void joinEnded();

  std::shared_ptr<Shared> shared_;
  std::vector<Call> calls_;
};
