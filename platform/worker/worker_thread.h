// One worker thread owned by one object: a std::jthread whose stop token is
// the only stop signal, and one shutdown policy for every owner.
//
//   thread_.Start([state](std::stop_token stop) {
//     SnmpAbandonScope abandon(stop);      // requests give up once stop is asked
//     while (!stop.stop_requested()) { ... }
//   });
//   ...
//   thread_.RequestStop();                // or let the destructor do it
//
// Shutdown (Shutdown() or the destructor): the stop is requested, then the
// owner waits up to kShutdownWait for the thread to end and joins it. A
// request to a silent agent gives up within milliseconds of the stop, so the
// wait is short; only a thread held by what cannot be stopped (a slow name
// lookup) outlives it and is detached. Such a thread must own everything it
// touches (capture shared_ptrs, never the owner's `this`).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace worker {

class WorkerThread {
 public:
  static constexpr std::chrono::milliseconds kShutdownWait{3000};

  using Body = std::function<void(std::stop_token)>;

  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the body on a new thread. A thread started before is shut down
  // first (stop, bounded wait, join or detach).
  void Start(Body body);
  // Asks the running thread to stop; returns at once.
  void RequestStop();
  // Waits up to bound for the thread to end; true (and joined) when it did,
  // or when none was started.
  bool Wait(std::chrono::milliseconds bound);
  // Stop, wait up to bound, then join or detach. True when joined.
  bool Shutdown(std::chrono::milliseconds bound = kShutdownWait);
  // Waits for the body to end, however long it takes: only for work that
  // cannot be stopped and must not outlive its owner (a database load that
  // holds the database's lock).
  void Join();
  // The body has returned (the thread may still be leaving).
  bool Finished() const;
  bool Started() const { return thread_.joinable(); }
  std::stop_token StopToken() const { return thread_.get_stop_token(); }

 private:
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  std::shared_ptr<Done> done_;
  std::jthread thread_;
};

}  // namespace worker
