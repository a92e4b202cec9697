// One run of an external tool at a time, watched through the event loop:
// the window keeps working while the tool runs, and finished() tells how it
// ended. The tool gets the caller's environment, no standard input, and its
// own output goes nowhere (its messages are in its report file).
#pragma once

#include <QObject>
#include <QProcess>
#include <stop_token>

#include "compiler/page/tool_command.h"

class CToolProcess : public QObject {
  Q_OBJECT
 public:
  explicit CToolProcess(QObject* parent = nullptr);
  ~CToolProcess() override;

  // Starts the tool; false (and nothing happens) while a run is under way.
  // A tool that cannot be started ends the run with finished(false), from
  // the event loop like every other end.
  bool Start(const ToolCommand& command);
  bool IsRunning() const { return running_; }
  // Ends a running tool at once (the page is going away); no finished().
  void Kill();

 signals:
  // The run ended: succeeded when the tool was started, exited normally and
  // its exit code was one of the command's success codes.
  void finished(bool succeeded);

 private:
  void end(bool succeeded);

  QProcess* process_;
  QList<int> successCodes_{0};
  bool running_ = false;
};

// Runs the tool to its end on the calling thread, which is a worker thread
// (never the GUI thread): the same command and success codes as Start. A
// stop request ends the tool and gives false.
bool RunToolToEnd(const ToolCommand& command, std::stop_token stop);
