/*
 * Queues functions onto the receiver's thread until close clears the receiver under the same lock.
 */
#include "browser/walk/walk_mailbox.h"

#include <QMetaObject>

bool WalkMailbox::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (!receiver_) return false;
  QMetaObject::invokeMethod(receiver_, std::move(fn), Qt::QueuedConnection);
  return true;
}

void WalkMailbox::close() {
  std::lock_guard lock(mutex_);
  receiver_ = nullptr;
}
