// The Graph page's poll worker: one thread that runs the SNMP requests and
// the arithmetic of a tick, so that a silent agent never holds up the GUI
// thread.
//
// The page copies what a tick needs from its rows into a CPollJob on the GUI
// thread and submits it; the worker samples the points in order and hands
// the CPollResult back to the GUI thread (the finished() signal), where the
// page applies it. Jobs run one after another in the order submitted.
// Cancel() makes the running job and every queued one stale: the worker
// stops a stale job before its next point, and the results of stale jobs are
// never delivered, so a Stop or Clear drops the late results of a tick.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "monitor/poll/point_sampler.h"
#include "platform/worker/worker_mailbox.h"
#include "platform/worker/worker_thread.h"

struct CPollJob {
  enum Kind { kPrime, kTick };
  Kind kind = kTick;
  uint64_t generation = 0;  // set by Submit
  QString label;            // the time label of the chart point of a tick
  std::vector<PointJob> points;
};

struct CPollResult {
  CPollJob::Kind kind = CPollJob::kTick;
  uint64_t generation = 0;
  QString label;
  std::vector<PointResult> points;
};

// Results cross from the worker to the GUI thread inside a queued call.
Q_DECLARE_METATYPE(CPollResult)

// The destructor stops the thread (a request under way is abandoned at once,
// so the thread ends within milliseconds) and joins it within the toolkit's
// bound (worker::WorkerThread::kShutdownWait); only a thread held by
// something that cannot be abandoned (a slow name lookup) is left to finish
// on its own, on state it shares.
class CPollWorker : public QObject {
  Q_OBJECT
 public:
  explicit CPollWorker(QObject* parent = nullptr);
  ~CPollWorker() override;

  // Queues the job and gives its generation.
  uint64_t Submit(CPollJob job);
  // Makes every job submitted so far stale.
  void Cancel();
  // Whether a job of the current generation has not delivered its result.
  bool Busy() const { return pending_ > 0; }

 signals:
  // On the GUI thread, for jobs that were not cancelled, in submission order.
  void finished(const CPollResult& result);

 private:
  struct Shared;
  void deliver(CPollResult result);

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<worker::WorkerMailbox> mailbox_;
  uint64_t generation_ = 1;
  int pending_ = 0;
  worker::WorkerThread thread_;
};
