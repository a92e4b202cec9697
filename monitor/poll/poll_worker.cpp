#include "monitor/poll/poll_worker.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "snmp/request/request_abandon.h"

namespace {
std::atomic<int> liveThreads{0};
}  // namespace

// Everything the thread uses lives here, shared with the thread, so that a
// thread that outlived the owner's wait (a host name that takes long to
// resolve) finishes on memory that is still there.
struct CPollWorker::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<CPollJob> queue;
  // Set when the owner goes away; a request under way is abandoned at once.
  std::atomic<bool> quit{false};
  bool exited = false;
  // Jobs of an older generation are stale.
  std::atomic<uint64_t> current{1};
  // Where results go; cleared under the mutex when the owner goes away.
  CPollWorker* receiver = nullptr;

  void run() {
    SnmpAbandonScope abandon([this] { return quit.load(); });
    for (;;) {
      CPollJob job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return quit || !queue.empty(); });
        if (quit) break;
        job = std::move(queue.front());
        queue.pop_front();
      }
      CPollResult result{job.kind, job.generation, job.label, {}};
      result.points.reserve(job.points.size());
      bool stale = false;
      for (const PointJob& point : job.points) {
        if (quit || job.generation != current.load()) {
          stale = true;
          break;
        }
        result.points.push_back(SamplePoint(point));
      }
      if (stale || job.generation != current.load()) continue;
      std::lock_guard lock(mutex);
      if (receiver) {
        CPollWorker* to = receiver;
        // Posted, not called: the page applies results on its own thread. A
        // call posted to an object deleted before it runs is dropped by Qt.
        QMetaObject::invokeMethod(to, [to, r = std::move(result)]() mutable { to->deliver(std::move(r)); },
                                  Qt::QueuedConnection);
      }
    }
    std::lock_guard lock(mutex);
    exited = true;
    done.notify_all();
  }
};

CPollWorker::CPollWorker(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  qRegisterMetaType<CPollResult>();
  shared_->receiver = this;
  ++liveThreads;
  thread_ = std::thread([shared = shared_] {
    shared->run();
    --liveThreads;
  });
}

CPollWorker::~CPollWorker() {
  bool exited = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->quit = true;
    shared_->queue.clear();
    shared_->wake.notify_all();
    // A request to a silent agent gives up within milliseconds of quit; the
    // bound is for what cannot be abandoned (a slow name lookup of the
    // agent's host). Such a thread owns its share of the state and ends by
    // itself.
    exited = shared_->done.wait_for(lock, kShutdownWait, [this] { return shared_->exited; });
  }
  if (exited) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

int CPollWorker::LiveThreads() { return liveThreads.load(); }

uint64_t CPollWorker::Submit(CPollJob job) {
  job.generation = generation_;
  ++pending_;
  std::lock_guard lock(shared_->mutex);
  shared_->queue.push_back(std::move(job));
  shared_->wake.notify_one();
  return generation_;
}

void CPollWorker::Cancel() {
  ++generation_;
  pending_ = 0;
  shared_->current.store(generation_);
  std::lock_guard lock(shared_->mutex);
  shared_->queue.clear();
}

void CPollWorker::deliver(CPollResult result) {
  if (result.generation != generation_) return;
  if (pending_ > 0) --pending_;
  emit finished(result);
}
