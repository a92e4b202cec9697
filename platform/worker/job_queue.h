// The jobs of a long-lived worker thread, in the order they were pushed.
//
// The owner pushes on its thread; the worker takes them one at a time and
// sleeps while there are none. A stop requested on the worker's token wakes
// it at once (Pop gives nothing), so the owner needs no wake-up of its own.
//
//   while (std::optional<Job> job = queue->Pop(stop)) run(*job);
//
// A worker that may outlive its owner holds the queue by shared_ptr.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace worker {

template <typename Job>
class JobQueue {
 public:
  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  void Push(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

  // Drops the jobs not taken yet.
  void Clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
  }

  size_t Size() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
  }

  // The oldest job; waits while there is none. Empty once a stop is requested.
  std::optional<Job> Pop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait(lock, stop, [this] { return !jobs_.empty(); })) return std::nullopt;
    if (stop.stop_requested()) return std::nullopt;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<Job> jobs_;
};

}  // namespace worker
