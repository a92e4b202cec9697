// The road from a page's worker threads to the page on the GUI thread.
//
// A worker posts functions; each runs later on the receiver's thread (queued
// invocation), never on the worker. Once the page closes the mailbox (before
// it goes away), posts are dropped, so a worker that outlives its page never
// reaches it: the lock makes a post and the close exclusive, and whatever was
// posted before the close is discarded by Qt with the receiver itself.
#pragma once

#include <QObject>
#include <functional>
#include <mutex>

class WalkMailbox {
 public:
  explicit WalkMailbox(QObject* receiver) : receiver_(receiver) {}
  WalkMailbox(const WalkMailbox&) = delete;
  WalkMailbox& operator=(const WalkMailbox&) = delete;

  // False when the mailbox is closed (the function is dropped).
  bool post(std::function<void()> fn);
  void close();

 private:
  std::mutex mutex_;
  QObject* receiver_;
};
