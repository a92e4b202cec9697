#include "monitor/poll/background_call.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "snmp/request/request_abandon.h"

namespace {
std::atomic<int> liveThreads{0};
}  // namespace

struct CBackgroundCall::Shared {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
  CBackgroundCall* receiver = nullptr;  // cleared under the mutex by the owner's destructor
  // Set when the owner goes away: the calls' requests are abandoned at once.
  std::atomic<bool> abandoned{false};
};

CBackgroundCall::CBackgroundCall(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->receiver = this;
}

CBackgroundCall::~CBackgroundCall() {
  bool idle = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->abandoned = true;
    idle = shared_->idle.wait_for(lock, kShutdownWait, [this] { return shared_->running == 0; });
  }
  for (Call& call : calls_) {
    // A call held by what cannot be abandoned (a slow name lookup) ends by
    // itself on its share of the state.
    if (idle || call.done->load()) {
      call.thread.join();
    } else {
      call.thread.detach();
    }
  }
}

int CBackgroundCall::LiveThreads() { return liveThreads.load(); }

void CBackgroundCall::Run(Work work) {
  // The threads of calls that have ended are joined as new ones start.
  std::erase_if(calls_, [](Call& call) {
    if (!call.done->load()) return false;
    call.thread.join();
    return true;
  });
  ++inFlight_;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  ++liveThreads;
  std::thread thread([shared = shared_, work = std::move(work), done] {
    {
      SnmpAbandonScope abandon([&shared] { return shared->abandoned.load(); });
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
    }
    --liveThreads;
    done->store(true);
  });
  calls_.push_back(Call{std::move(thread), std::move(done)});
}
