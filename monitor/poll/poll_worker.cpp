#include "monitor/poll/poll_worker.h"

#include <atomic>
#include <functional>
#include <optional>

#include "platform/worker/job_queue.h"
#include "snmp/request/request_abandon.h"

// What the thread uses, shared with it, so that a thread that outlived the
// owner's wait (a host name that takes long to resolve) finishes on memory
// that is still there.
struct CPollWorker::Shared {
  worker::JobQueue<CPollJob> queue;
  // Jobs of an older generation are stale.
  std::atomic<uint64_t> current{1};

  // Jobs one after another until the stop; each result is handed to deliver
  // on the mailbox's thread.
  void run(worker::WorkerMailbox& mailbox, const std::function<void(CPollResult)>& deliver,
           std::stop_token stop) {
    SnmpAbandonScope abandon(stop);
    while (std::optional<CPollJob> job = queue.Pop(stop)) {
      CPollResult result{job->kind, job->generation, job->label, {}};
      result.points.reserve(job->points.size());
      bool stale = false;
      for (const PointJob& point : job->points) {
        if (stop.stop_requested() || job->generation != current.load()) {
          stale = true;
          break;
        }
        result.points.push_back(SamplePoint(point));
      }
      if (stale || job->generation != current.load()) continue;
      mailbox.Deliver(std::move(result), deliver);
    }
  }
};

CPollWorker::CPollWorker(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()), mailbox_(worker::WorkerMailbox::For(this)) {
  qRegisterMetaType<CPollResult>();
  // Posted, not called: the page applies results on its own thread. The
  // mailbox's receiver is this object, so a result still queued when it is
  // deleted is dropped by Qt, and none is posted after the destructor began.
  std::function<void(CPollResult)> deliver = [this](CPollResult result) { this->deliver(std::move(result)); };
  thread_.Start([shared = shared_, mailbox = mailbox_, deliver = std::move(deliver)](std::stop_token stop) {
    shared->run(*mailbox, deliver, stop);
  });
}

CPollWorker::~CPollWorker() {
  mailbox_->Close();
  shared_->queue.Clear();
  // A request to a silent agent gives up within milliseconds of the stop;
  // the bound is for what cannot be abandoned (a slow name lookup of the
  // agent's host). Such a thread owns its share of the state.
  thread_.Shutdown();
}

uint64_t CPollWorker::Submit(CPollJob job) {
  job.generation = generation_;
  ++pending_;
  shared_->queue.Push(std::move(job));
  return generation_;
}

void CPollWorker::Cancel() {
  ++generation_;
  pending_ = 0;
  shared_->current.store(generation_);
  shared_->queue.Clear();
}

void CPollWorker::deliver(CPollResult result) {
  if (result.generation != generation_) return;
  if (pending_ > 0) --pending_;
  emit finished(result);
}
