/*
 * Runs each piece of work on a thread of its own. Run counts it in the shared running count and
 * keeps a Call with its abandoned and done flags. A thread marks itself done under the shared
 * mutex and wakes WaitAll. Run and WaitAll join the finished threads. Abandon only raises the
 * flags; the destructor joins finished threads and detaches the rest.
 */
#include "browser/walk/background_requests.h"

#include "snmp/request/request_abandon.h"

namespace {
// Counts the threads of every instance, detached ones included, until each thread's lambda
// returns.
std::atomic<int> liveThreads{0};
}  // namespace

BackgroundRequests::BackgroundRequests() : shared_(std::make_shared<Shared>()) {}

BackgroundRequests::~BackgroundRequests() {
  Abandon();
  for (Call& call : calls_) {
    // A thread held by what cannot be abandoned ends by itself on its share
    // of the state.
    if (call.done->load()) {
      call.thread.join();
    } else {
      call.thread.detach();
    }
  }
}

int BackgroundRequests::LiveThreads() { return liveThreads.load(); }

void BackgroundRequests::Run(std::function<void()> work) {
  joinEnded();
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  ++liveThreads;
  std::thread thread([shared = shared_, work = std::move(work), abandoned, done] {
    {
      SnmpAbandonScope abandon([&abandoned] { return abandoned->load(); });
      work();
    }
    {
      std::lock_guard lock(shared->mutex);
      --shared->running;
      // Done is set under the same mutex as the running count, so a waiter that sees running reach
      // zero finds every flag set.
      done->store(true);
      shared->idle.notify_all();
    }
    --liveThreads;
  });
  calls_.push_back(Call{std::move(thread), std::move(abandoned), std::move(done)});
}

void BackgroundRequests::Abandon() {
  for (Call& call : calls_) call.abandoned->store(true);
}

bool BackgroundRequests::WaitAll(std::chrono::milliseconds bound) {
  bool idle = false;
  {
    std::unique_lock lock(shared_->mutex);
    idle = shared_->idle.wait_for(lock, bound, [this] { return shared_->running == 0; });
  }
  joinEnded();
  return idle;
}

int BackgroundRequests::Running() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

void BackgroundRequests::joinEnded() {
  std::erase_if(calls_, [](Call& call) {
    if (!call.done->load()) return false;
    call.thread.join();
    return true;
  });
}
