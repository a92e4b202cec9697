// Loads a MIB database file as the current database on a worker thread, so
// that the window keeps running during the load; the result comes back on
// the GUI thread. The load goes through the main frame (the tree host) when
// there is one.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/worker/worker_mailbox.h"
#include "platform/worker/worker_thread.h"

class CDatabaseLoader : public QObject {
  Q_OBJECT
 public:
  explicit CDatabaseLoader(QObject* parent = nullptr);
  ~CDatabaseLoader() override;

  // Loads programDir + file; false while a load is under way.
  bool Start(const std::string& file);
  bool IsRunning() const { return running_; }
  // Waits for a load under way (the page is going away; loads are short).
  void Wait();

 signals:
  // The library's result code of the load (0: loaded).
  void loaded(int result);

 private:
  void ended(uint64_t load, int result);

  bool running_ = false;
  // Counts the loads, so that the end of one that Wait() took over is not
  // reported.
  uint64_t load_ = 0;
  std::shared_ptr<worker::WorkerMailbox> mailbox_ = worker::WorkerMailbox::For(this);
  worker::WorkerThread thread_;
};
