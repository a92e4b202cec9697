// Runs blocking work (an SNMP read) off the GUI thread and its continuation
// back on it.
//
//   calls_.Run([agent] { auto answer = readAgent(agent);        // worker thread
//                        return [answer] { showAnswer(answer); };  // GUI thread
//                      });
//
// Each call gets a thread of its own. When the owner goes away first, the
// continuations still to come are dropped and the calls' SNMP requests are
// abandoned at once (request_abandon.h), so the destructor's bounded wait
// ends with every thread joined. Only a call held by something that cannot
// be abandoned (a slow name lookup) is left to end by itself; it owns its
// share of the state.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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
  // Call threads of all owners that have not ended yet (tests: a destroyed
  // owner's calls have ended).
  static int LiveThreads();

 signals:
  // After a continuation ran (tests wait for it).
  void finished();

 private:
  struct Shared;
  struct Call {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::shared_ptr<Shared> shared_;
  std::vector<Call> calls_;
  int inFlight_ = 0;
};
