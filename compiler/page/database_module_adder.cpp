/*
 * Rebuilds the current database with one more compiled module and the modules it needs, then
 * reloads it. AddModuleToDatabase checks that no other run is under way, takes the current
 * database's kind, file and list, and hands the work to a background call. That call finds the
 * needed modules, writes the merged list, runs the loader in a temporary folder and installs its
 * output; its continuation passes an Outcome to onBuilt. onBuilt stores the list and asks the
 * session to switch; the session's switched signal then reaches onDatabaseLoaded, which rebuilds
 * the tree. Every path ends in end(), which clears running_ and emits finished.
 */
#include "compiler/page/database_module_adder.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "compiler/lists/database_set.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/lists/mibbin_list.h"
#include "compiler/page/database_install.h"
#include "compiler/page/module_imports.h"
#include "compiler/page/tool_command.h"
#include "compiler/page/tool_process.h"
#include "compiler/page/tool_report.h"
#include "platform/messages/message_service.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/program_env.h"

namespace {

void AdderStopIcon(const std::string& text) {
  MessageService::instance().show(text, MessageIcon::Stop, MessageButtons::Ok);
}

// Both sides go through the local 8-bit encoding, so "RFC1213-MIB.int" and "rfc1213-mib.int" count
// as the same entry.
bool SameListEntry(const std::string& a, const std::string& b) {
  return QString::fromLocal8Bit(a).compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) == 0;
}

// Only a database listed in kMibDatabases has a kind; any other file gives 0.
int KindOfCurrentDatabase(const std::string& file) {
  for (const MibDatabaseInfo& db : kMibDatabases)
    if (SameListEntry(db.databaseFile, file)) return db.kind;
  return 0;
}

}  // namespace

// What the worker hands back.
struct CDatabaseModuleAdder::Outcome {
  bool built = false;
  std::string failure;  // the message for the operator when not built
  std::vector<std::string> rows;
  std::shared_ptr<MibSwitchGuard> switchGuard;
};

CDatabaseModuleAdder::CDatabaseModuleAdder(MibSession& session, CMibTreeHost* treeHost, QObject* parent)
    : QObject(parent), session_(session), treeHost_(treeHost) {
  connect(&session_, &MibSession::switched, this, &CDatabaseModuleAdder::onDatabaseLoaded);
}

CDatabaseModuleAdder::~CDatabaseModuleAdder() { ShutDown(); }

bool CDatabaseModuleAdder::AddModuleToDatabase(const std::string& module) {
  if (module.empty()) return false;
  // One run at a time: this adder's own, a load by the session, or another run reported by
  // otherRunBusy_ (when one is set) all refuse the request.
  if (running_ || session_.IsLoading() || (otherRunBusy_ && otherRunBusy_())) {
    AdderStopIcon("A MIB database is being built or loaded. Add " + module +
                  " to the Database when it is done.");
    return false;
  }
  const std::string file = session_.CurrentDatabaseFile();
  const int kind = KindOfCurrentDatabase(file);
  if (kind == 0) {
    AdderStopIcon("The current MIB database " + file + " is not one the Compiler page builds: " + module +
                  " cannot be added to it.");
    return false;
  }
  // These members are what onBuilt and onDatabaseLoaded work on once the background call has
  // returned.
  running_ = true;
  kind_ = kind;
  file_ = file;
  module_ = module;
  std::vector<std::string> rows;
  // Empty rows of the stored list are dropped before the merge.
  for (const std::string& row : IntListDoc().List(kind))
    if (!row.empty()) rows.push_back(row);
  const CProgramEnv env = ProgramEnv();
  MibSession* session = &session_;
  emit started(QString::fromStdString(module));
  calls_.Run([this, env, rows, module, file, session](std::stop_token stop) -> worker::BackgroundCalls::Continuation {
    auto outcome = std::make_shared<Outcome>();
    outcome->rows = rows;
    const std::vector<std::string> needed = ModuleFilesWithImports(env.mibFolder, module);
    if (needed.empty()) {
      outcome->failure = "No compiled module of the MIB folder " + env.mibFolder + " holds " + module + " !";
      return [this, outcome] { onBuilt(outcome); };
    }
    // Only entries missing from the list are appended, with letter case ignored. For example, rows
    // {A.int} and needed {a.int, B.int} give {A.int, B.int}.
    for (const std::string& entry : needed)
      if (std::none_of(outcome->rows.begin(), outcome->rows.end(),
                       [&](const std::string& row) { return SameListEntry(row, entry); }))
        outcome->rows.push_back(entry);
    std::string error;
    // The list is written before the loader runs. On any failure from here on, IntListDoc keeps
    // its old list, since SetList is only called after a successful build.
    if (!WriteMibBinList(env.mibFolder, outcome->rows, error)) {
      outcome->failure = "Failed to write the list of compiled MIBs " + env.mibFolder + kMibBinListFile + " !\n" + error;
      return [this, outcome] { onBuilt(outcome); };
    }
    // The loader runs in a folder of its own: its report and output never
    // meet those of a run of the Compiler page.
    QTemporaryDir work;
    const std::string workFolder = work.path().toLocal8Bit().toStdString() + "/";
    ToolCommand command =
        MibLoaderCommand(env.toolDir, env.programDir, env.mibFolder, QString::fromLocal8Bit(workFolder + kLoaderOutputFile));
    command.workingDirectory = work.path();
    // An invalid temporary folder counts as a failed run. The report is then taken from that
    // folder.
    const bool ran = work.isValid() && RunToolToEnd(command, stop);
    if (!ran) {
      const QString report =
          TakeToolReport(workFolder + kToolReportFile, false, QString::fromLatin1(kMibLoaderProgram));
      outcome->failure = "Failed to Create the MIB Tree File!\n" + report.toLocal8Bit().toStdString();
      return [this, outcome] { onBuilt(outcome); };
    }
    // From the replacement of the file on, the tree's references are void
    // until it is rebuilt on the reloaded database.
    outcome->switchGuard = std::make_shared<MibSwitchGuard>(*session);
    if (!InstallBuiltDatabase(workFolder + kLoaderOutputFile, env.programDir + file, error)) {
      outcome->switchGuard.reset();
      outcome->failure = "Failed to replace " + file + " with the new MIB database!\n" + error;
      return [this, outcome] { onBuilt(outcome); };
    }
    outcome->built = true;
    return [this, outcome] { onBuilt(outcome); };
  });
  return true;
}

void CDatabaseModuleAdder::onBuilt(const std::shared_ptr<Outcome>& outcome) {
  if (!outcome->built) {
    AdderStopIcon(outcome->failure);
    end(false);
    return;
  }
  IntListDoc().SetList(kind_, outcome->rows);
  switchGuard_ = outcome->switchGuard;
  if (treeHost_) treeHost_->CollapseMibTree();
  // When Switch returns false, nothing more will arrive, so the run ends here. Otherwise it ends
  // in onDatabaseLoaded.
  reloading_ = session_.Switch(file_);
  if (!reloading_) {
    switchGuard_.reset();
    end(false);
  }
}

void CDatabaseModuleAdder::onDatabaseLoaded(int result) {
  // The session's switched signal also fires for loads started elsewhere. reloading_ limits
  // handling to the reload asked for in onBuilt.
  if (!reloading_) return;  // not a reload of this rebuild's
  reloading_ = false;
  if (result != 0) {
    switchGuard_.reset();
    AdderStopIcon("Failed to Open " + file_ + " !");
    end(false);
    return;
  }
  // The guard is released only after the tree has been rebuilt on the reloaded database.
  if (treeHost_) {
    treeHost_->FillMibTreeBox();
    treeHost_->RebuildMibTreeOnRoot();
  }
  switchGuard_.reset();
  end(true);
}

void CDatabaseModuleAdder::end(bool succeeded) {
  running_ = false;
  emit finished(succeeded, QString::fromStdString(module_));
}

// The destructor also calls this, so every flag is reset. A reload still pending is finished
// through the session rather than reported.
void CDatabaseModuleAdder::ShutDown() {
  calls_.StopAll();
  calls_.WaitAll(worker::WorkerThread::kShutdownWait);
  if (reloading_) session_.FinishLoad();
  reloading_ = false;
  switchGuard_.reset();
  running_ = false;
}
