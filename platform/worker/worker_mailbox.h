// The road from worker threads to an object on the GUI thread.
//
// A worker posts functions (results captured by value); each runs later on
// the receiver's thread through a queued invocation, never on the worker.
// Once the owner closes the mailbox (before the receiver goes away), posts
// are dropped: the lock makes a post and the close exclusive, and whatever
// was posted before the close is discarded by Qt with the receiver itself.
// Workers hold the mailbox by shared_ptr, so one that outlives its owner
// still has a mailbox to post into (a closed one).
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace worker {

class WorkerMailbox {
 public:
  explicit WorkerMailbox(QObject* receiver) : receiver_(receiver) {}
  WorkerMailbox(const WorkerMailbox&) = delete;
  WorkerMailbox& operator=(const WorkerMailbox&) = delete;

  static std::shared_ptr<WorkerMailbox> For(QObject* receiver) {
    return std::make_shared<WorkerMailbox>(receiver);
  }

  // False when the mailbox is closed (the function is dropped).
  bool Post(std::function<void()> fn);
  // Hands a value to a function of the receiver's thread.
  template <typename T, typename F>
  bool Deliver(T value, F apply) {
    return Post([value = std::move(value), apply = std::move(apply)]() mutable { apply(std::move(value)); });
  }
  void Close();
  bool IsClosed() const;

 private:
  mutable std::mutex mutex_;
  QObject* receiver_;
};

}  // namespace worker
