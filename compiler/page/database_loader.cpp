#include "compiler/page/database_loader.h"

#include "mibdb/db/mib.h"
#include "workspace/shell_api/page_refs.h"
#include "workspace/shell_api/program_env.h"

CDatabaseLoader::CDatabaseLoader(QObject* parent) : QObject(parent) {}

CDatabaseLoader::~CDatabaseLoader() {
  mailbox_->Close();
  Wait();
}

bool CDatabaseLoader::Start(const std::string& file) {
  if (running_) return false;
  // The host pointer is read here, on the GUI thread, where it is set and cleared.
  CMibTreeHost* host = TheMibTreeHost;
  const std::string path = ProgramEnv().programDir + file;
  running_ = true;
  const uint64_t load = ++load_;
  // A load cannot be stopped half-way, so the thread has no use for its stop
  // token; the result comes back through the mailbox once the work is done.
  thread_.Start([this, mailbox = mailbox_, host, file, path, load](std::stop_token) {
    int result = 0;
    if (host) {
      result = host->LoadMibDatabase(file);
    } else {
      MibLockGuard lock(mib_lock());
      result = mib_open_file(path.c_str());
    }
    mailbox->Post([this, load, result] { ended(load, result); });
  });
  return true;
}

void CDatabaseLoader::ended(uint64_t load, int result) {
  if (load != load_ || !running_) return;  // Wait() took the load over
  thread_.Join();
  running_ = false;
  emit loaded(result);
}

void CDatabaseLoader::Wait() {
  if (!running_) return;
  // A load holds the database's lock and sets the current database: it is
  // never left behind, however long it takes.
  thread_.Join();
  // Whoever waits takes the load over: no loaded() for it.
  running_ = false;
}
