#include "compiler/page/database_loader.h"

#include <QThread>

#include "mibdb/db/mib.h"
#include "workspace/shell_api/page_refs.h"
#include "workspace/shell_api/program_env.h"

CDatabaseLoader::CDatabaseLoader(QObject* parent) : QObject(parent) {}

CDatabaseLoader::~CDatabaseLoader() { Wait(); }

bool CDatabaseLoader::Start(const std::string& file) {
  if (thread_) return false;
  // The host pointer is read here, on the GUI thread, where it is set and cleared.
  CMibTreeHost* host = TheMibTreeHost;
  const std::string path = ProgramEnv().programDir + file;
  thread_ = QThread::create([this, host, file, path] {
    if (host) {
      result_ = host->LoadMibDatabase(file);
    } else {
      MibLockGuard lock(mib_lock());
      result_ = mib_open_file(path.c_str());
    }
  });
  // finished() comes from the worker; the connection queues it to this
  // object's (the GUI) thread, after the thread's work is complete.
  connect(thread_, &QThread::finished, this, [this] {
    if (!thread_) return;  // Wait() took the load over
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    emit loaded(result_);
  });
  thread_->start();
  return true;
}

void CDatabaseLoader::Wait() {
  if (!thread_) return;
  thread_->wait();
  // Whoever waits takes the load over: no loaded() for it.
  thread_->disconnect(this);
  delete thread_;
  thread_ = nullptr;
}
