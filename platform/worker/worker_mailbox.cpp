/*
 * The lock is held across the queued invocation, so a post either completes before Close clears
 * the receiver or finds it null and is dropped.
 */
#include "platform/worker/worker_mailbox.h"

#include <QMetaObject>

namespace worker {

bool WorkerMailbox::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (!receiver_) return false;
  QMetaObject::invokeMethod(receiver_, std::move(fn), Qt::QueuedConnection);
  return true;
}

void WorkerMailbox::Close() {
  std::lock_guard lock(mutex_);
  receiver_ = nullptr;
}

bool WorkerMailbox::IsClosed() const {
  std::lock_guard lock(mutex_);
  return receiver_ == nullptr;
}

}  // namespace worker
