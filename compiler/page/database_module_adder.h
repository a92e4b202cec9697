// "Add MODULE to the Database": the module and what it imports join the
// current database's list of compiled modules, and the database is rebuilt
// with the MIB loader and loaded again, as the Compiler page's Save does.
//
// The tab host makes one and hands it to the pages (as CMibModuleAdder).
// The module's imports are found, the list written, the loader run and its
// output put in place (temporary file and rename) on a worker thread; the
// GUI thread never waits on the loader. The database is then reloaded
// through the MIB session and the tree rebuilt on it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/worker/background_calls.h"
#include "workspace/shell_api/page_services.h"

class MibSession;
class MibSwitchGuard;

class CDatabaseModuleAdder : public QObject, public CMibModuleAdder {
  Q_OBJECT
 public:
  CDatabaseModuleAdder(MibSession& session, CMibTreeHost* treeHost, QObject* parent = nullptr);
  ~CDatabaseModuleAdder() override;

  bool AddModuleToDatabase(const std::string& module) override;
  bool IsBusy() const override { return running_; }

  // Whether another run of the MIB tools is under way (the Compiler page's):
  // one run at a time.
  void SetOtherRunBusy(std::function<bool()> busy) { otherRunBusy_ = std::move(busy); }
  // Ends a rebuild under way (the window is closing): the worker is stopped
  // and joined, a load under way finished.
  void ShutDown();

 signals:
  // A rebuild has started (the other runs of the tools wait for its end).
  void started(const QString& module);
  // A rebuild has ended and the database is loaded again (or not).
  void finished(bool succeeded, const QString& module);

 private:
  struct Outcome;
  void onBuilt(const std::shared_ptr<Outcome>& outcome);
  void onDatabaseLoaded(int result);
  void end(bool succeeded);

  MibSession& session_;
  CMibTreeHost* treeHost_;
  std::function<bool()> otherRunBusy_;
  bool running_ = false;
  bool reloading_ = false;
  int kind_ = 0;
  std::string file_;
  std::string module_;
  std::vector<std::string> rows_;
  // Keeps the tree from its void references from the replacement of the
  // file until it is rebuilt on the reloaded database.
  std::shared_ptr<MibSwitchGuard> switchGuard_;
  worker::BackgroundCalls calls_{this};
};
