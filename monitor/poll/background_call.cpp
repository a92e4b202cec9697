#include "monitor/poll/background_call.h"

#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>

struct CBackgroundCall::Shared {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
  CBackgroundCall* receiver = nullptr;  // cleared under the mutex by the owner's destructor
};

CBackgroundCall::CBackgroundCall(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->receiver = this;
}

CBackgroundCall::~CBackgroundCall() {
  std::unique_lock lock(shared_->mutex);
  shared_->receiver = nullptr;
  shared_->idle.wait_for(lock, kShutdownWait, [this] { return shared_->running == 0; });
}

void CBackgroundCall::Run(Work work) {
  ++inFlight_;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  std::thread([shared = shared_, work = std::move(work)] {
    Continuation then = work();
    std::lock_guard lock(shared->mutex);
    if (CBackgroundCall* to = shared->receiver) {
      // Posted to the owner's thread; dropped by Qt if the owner is deleted first.
      QMetaObject::invokeMethod(
          to,
          [to, then = std::move(then)] {
            --to->inFlight_;
            if (then) then();
            emit to->finished();
          },
          Qt::QueuedConnection);
    }
    --shared->running;
    shared->idle.notify_all();
  }).detach();
}
