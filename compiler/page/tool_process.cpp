#include "compiler/page/tool_process.h"

#include <QTimer>

CToolProcess::CToolProcess(QObject* parent) : QObject(parent), process_(new QProcess(this)) {
  connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    end(status == QProcess::NormalExit && successCodes_.contains(exitCode));
  });
  // A crash also ends in finished(); only a failed start ends here alone.
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) QTimer::singleShot(0, this, [this] { end(false); });
  });
}

CToolProcess::~CToolProcess() { Kill(); }

bool CToolProcess::Start(const ToolCommand& command) {
  if (running_) return false;
  running_ = true;
  successCodes_ = command.successCodes;
  process_->setProgram(command.program);
  process_->setArguments(command.arguments);
  process_->setWorkingDirectory(command.workingDirectory);
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start();
  return true;
}

void CToolProcess::Kill() {
  if (!running_) return;
  // The end of the killed run is not reported: running_ is already false.
  running_ = false;
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    // Reap the killed tool; SIGKILL ends it at once.
    process_->waitForFinished(2000);
  }
}

void CToolProcess::end(bool succeeded) {
  if (!running_) return;
  running_ = false;
  emit finished(succeeded);
}

bool RunToolToEnd(const ToolCommand& command, std::stop_token stop) {
  // How often a waiting worker looks at its stop request.
  constexpr int kStopPollMs = 100;
  QProcess process;
  process.setProgram(command.program);
  process.setArguments(command.arguments);
  process.setWorkingDirectory(command.workingDirectory);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted()) return false;
  while (!process.waitForFinished(kStopPollMs)) {
    if (process.state() == QProcess::NotRunning) break;
    if (stop.stop_requested()) {
      process.kill();
      process.waitForFinished();
      return false;
    }
  }
  return process.exitStatus() == QProcess::NormalExit && command.successCodes.contains(process.exitCode());
}
