// One name lookup that a worker thread waits for while the GUI thread runs
// it: the worker begins it and waits; the GUI thread's completion handler
// finishes it, or Stop and page shutdown cancel it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

class CLookupWait {
 public:
  struct Result {
    bool ok = false;
    std::string name;      // resolved host name
    uint32_t address = 0;  // first IPv4 address, network byte order
  };

  // A new lookup: not done, not cancelled.
  void Begin();
  // Waits without a time limit until the lookup is done or cancelled; a
  // cancelled lookup gives ok false.
  Result Wait();
  void Finish(const Result& result);
  void Cancel();
  bool IsCancelled() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  bool cancelled_ = false;
  Result result_;
};
