// The MIB database the program works on, and what the tree and the pages
// share about it: which database file is current, whether it is being
// switched, which object the operator selected in the tree and what the
// tree's top item is.
//
// One session lives as long as the application, on the GUI thread; the main
// window hands it to the tree and, through the tab host, to the pages. The
// selected identifier, the top item's text and the switch state may also be
// read from worker threads.
//
// A switch loads the new database on a worker thread of its own, so that the
// window stays live; its outcome comes back by value on the GUI thread
// (switched()). The program's database path is written on the GUI thread
// only, when the load starts.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/worker/worker_thread.h"

namespace worker {
class WorkerMailbox;
}
class MibSwitchGuard;

class MibSession : public QObject {
  Q_OBJECT
 public:
  // The database loaded at start-up.
  static constexpr const char* kStartDatabaseFile = "user.bin";

  explicit MibSession(QObject* parent = nullptr);
  // Waits for a load under way.
  ~MibSession() override;
  MibSession(const MibSession&) = delete;
  MibSession& operator=(const MibSession&) = delete;

  // ---- the current database ----

  // Loads programDir + file now, on the calling thread (start-up): the file
  // is the current one whatever the outcome. Returns the library's code. Its
  // definitions file is read on the worker afterwards (definitionsRead()).
  int Open(const std::string& file);
  // Starts loading programDir + file as the current database on a worker
  // thread (a switch to the current file reloads it). The switch is in
  // progress until switched() has been emitted; the file becomes the current
  // one when it loaded. False, and nothing started, while a load is under way.
  bool Switch(const std::string& file);
  bool IsLoading() const { return load_ != nullptr; }
  // Waits for a load under way and takes its outcome in without announcing
  // it (whoever started it is going away; loads are short).
  void FinishLoad();
  // Releases the loaded database (the program is ending).
  void Close();
  // The file name of the current database ("user.bin" at start).
  const std::string& CurrentDatabaseFile() const { return currentFile_; }

  // ---- the switch ----

  // True while a switch or reload of the current database is under way (a
  // MibSwitchGuard lives): node references held by the tree may be stale,
  // so the tree does no lookups.
  bool SwitchInProgress() const { return switches_.load() > 0; }

  // ---- the tree ----

  // Dotted identifier text (".1.3.6.1.2.1.1") of the tree item selected
  // last; empty until the first selection. Written by the tree view.
  std::string SelectedOid() const;
  void SetSelectedOid(const std::string& oidText);
  // The text of the tree's top item ("Root" or the descriptor of the node
  // the tree is built on); concise names start at it.
  std::string TreeTopItemText() const;
  void SetTreeTopItemText(const std::string& text);

 signals:
  // A Switch has ended: the library's result code (0: loaded and current).
  // The switch is no longer in progress on the session's part; whoever
  // rebuilds what referred to the old database holds a guard meanwhile.
  void switched(int result);
  // The definitions file of the database opened at start-up has been read
  // (or found missing or unusable) on the worker, after Open.
  void definitionsRead();

 private:
  friend class MibSwitchGuard;
  // One load on its way: the worker writes the result before it posts.
  struct PendingLoad {
    std::string file;
    std::atomic<int> result{0};
  };
  void endLoad(bool announce);

  std::atomic<int> switches_{0};
  std::string currentFile_ = kStartDatabaseFile;
  mutable std::mutex treeMutex_;
  std::string selectedOid_;
  std::string topItemText_;

  std::shared_ptr<PendingLoad> load_;
  std::unique_ptr<MibSwitchGuard> loadGuard_;
  std::shared_ptr<worker::WorkerMailbox> mailbox_;
  worker::WorkerThread loader_;
};

// Marks a switch of the session's database as in progress for the guard's
// lifetime. Guards nest: the switch ends with the last of them.
class MibSwitchGuard {
 public:
  explicit MibSwitchGuard(MibSession& session) : session_(session) { ++session_.switches_; }
  ~MibSwitchGuard() { --session_.switches_; }
  MibSwitchGuard(const MibSwitchGuard&) = delete;
  MibSwitchGuard& operator=(const MibSwitchGuard&) = delete;

 private:
  MibSession& session_;
};
