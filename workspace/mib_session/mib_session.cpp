#include "workspace/mib_session/mib_session.h"

#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_store.h"
#include "platform/worker/worker_mailbox.h"
#include "workspace/shell_api/program_env.h"

MibSession::MibSession(QObject* parent) : QObject(parent), mailbox_(worker::WorkerMailbox::For(this)) {}

MibSession::~MibSession() {
  mailbox_->Close();
  FinishLoad();
}

int MibSession::Open(const std::string& file) {
  MibSwitchGuard switching(*this);
  const std::string path = ProgramEnv().ReadPath(file);
  ProgramEnv().mibDatabasePath = path;
  currentFile_ = file;
  int result = MIB_UNREADABLE;
  {
    MibLockGuard lock(mib_lock());
    result = mib_open_file(path.c_str());
  }
  // The definitions file is read on the worker, without the library's lock,
  // so that start-up does not wait for it; a question about a definition
  // asked before it is ready reads it itself. The body owns nothing of this
  // object but through the mailbox (a switch started meanwhile replaces it).
  if (result == MIB_OK) {
    loader_.Start([this, mailbox = mailbox_](std::stop_token) {
      PrepareDefinitionFile();
      mailbox->Post([this] { emit definitionsRead(); });
    });
  }
  return result;
}

bool MibSession::Switch(const std::string& file) {
  if (load_) return false;
  const std::string path = ProgramEnv().ReadPath(file);
  ProgramEnv().mibDatabasePath = path;
  load_ = std::make_shared<PendingLoad>();
  load_->file = file;
  loadGuard_ = std::make_unique<MibSwitchGuard>(*this);
  // The worker owns what it touches: the load's slot, the mailbox and the
  // path; the posted end runs on this object's thread while the mailbox is
  // open, and the mailbox closes before this object goes.
  loader_.Start([this, load = load_, mailbox = mailbox_, path](std::stop_token) {
    int result = MIB_UNREADABLE;
    {
      MibLockGuard lock(mib_lock());
      result = mib_open_file(path.c_str());
      // Read here, so that the first question after the switch does not wait for it.
      if (result == MIB_OK) LoadDefinitionFile();
    }
    load->result = result;
    mailbox->Post([this, load] {
      // A load that FinishLoad took in is not announced again.
      if (load == load_) endLoad(true);
    });
  });
  return true;
}

void MibSession::FinishLoad() {
  if (!load_) return;
  // A load cannot be stopped: it holds the library's lock and sets the
  // current database, so it is never left behind, however long it takes.
  loader_.Join();
  endLoad(false);
}

void MibSession::endLoad(bool announce) {
  const std::shared_ptr<PendingLoad> load = std::move(load_);
  load_ = nullptr;
  const int result = load->result;
  if (result == MIB_OK) currentFile_ = load->file;
  loadGuard_.reset();
  if (announce) emit switched(result);
}

void MibSession::Close() {
  FinishLoad();
  MibLockGuard lock(mib_lock());
  mib_unload();
}

std::string MibSession::SelectedOid() const {
  std::lock_guard lock(treeMutex_);
  return selectedOid_;
}

void MibSession::SetSelectedOid(const std::string& oidText) {
  std::lock_guard lock(treeMutex_);
  selectedOid_ = oidText;
}

std::string MibSession::TreeTopItemText() const {
  std::lock_guard lock(treeMutex_);
  return topItemText_;
}

void MibSession::SetTreeTopItemText(const std::string& text) {
  std::lock_guard lock(treeMutex_);
  topItemText_ = text;
}
