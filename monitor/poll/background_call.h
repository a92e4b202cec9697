// Runs blocking work (an SNMP read) off the GUI thread and its continuation
// back on it.
//
//   calls_.Run([agent] { auto answer = readAgent(agent);        // worker thread
//                        return [answer] { showAnswer(answer); };  // GUI thread
//                      });
//
// Each call gets a thread of its own. When the owner goes away first, the
// continuations still to come are dropped; the destructor waits a bounded
// time for calls in flight and leaves any still blocked to end by themselves
// (they own their share of the state).
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class CBackgroundCall : public QObject {
  Q_OBJECT
 public:
  using Continuation = std::function<void()>;
  using Work = std::function<Continuation()>;

  static constexpr std::chrono::milliseconds kShutdownWait{3000};

  explicit CBackgroundCall(QObject* parent = nullptr);
  ~CBackgroundCall() override;

  void Run(Work work);
  // Calls whose continuation has not run yet.
  int InFlight() const { return inFlight_; }

 signals:
  // After a continuation ran (tests wait for it).
  void finished();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  int inFlight_ = 0;
};
