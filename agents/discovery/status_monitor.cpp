#include "agents/discovery/status_monitor.h"

#include <mutex>

#include "agents/discovery/echo_probe.h"
#include "agents/discovery/step_wait.h"
#include "platform/icmp/icmp_echo.h"

// What the page and the thread share; the thread holds its own reference,
// so a thread that outlives the page's wait still has it.
struct CStatusMonitor::Shared {
  std::mutex mutex;
  std::vector<CStatusTarget> targets;
  CStepWait wait;
  // Makes the thread abandon its current cycle.
  std::atomic<bool> restart{false};
  // Monitored agents found unreachable in the current cycle; negative right
  // after a fresh cycle was asked for.
  std::atomic<int> offlineTally{0};

  size_t targetCount() {
    std::lock_guard lock(mutex);
    return targets.size();
  }

  bool target(size_t row, CStatusTarget* out) {
    std::lock_guard lock(mutex);
    if (row >= targets.size()) return false;
    *out = targets[row];
    return true;
  }

  enum class CycleEnd { Next, Stop };

  CycleEnd runCycle(std::stop_token stop, const DiscoveryTimings& t, const CStatusReport& report, IcmpHandle echo) {
    const size_t count = targetCount();
    report.cycleStarted(offlineTally.exchange(0));
    for (size_t row = 0; row < count; ++row) {
      if (!wait.Wait(stop, t.statusWaitBeforeRowMs)) return CycleEnd::Stop;
      CStatusTarget status;
      // Rows removed since the cycle started are passed over.
      if (!target(row, &status) || !status.monitor) continue;
      if (restart.exchange(false)) return CycleEnd::Next;
      uint32_t address = 0;
      // A row whose address is a host name is never pinged.
      if (!ParseDottedAddress(status.address, &address)) continue;
      const EchoOutcome echoed =
          EchoWithTries(echo, address, t.statusTries, t.statusWaitBeforeTryMs, t.statusEchoTimeoutMs, wait, stop);
      if (echoed == EchoOutcome::Stopped || stop.stop_requested()) return CycleEnd::Stop;
      const bool replied = echoed == EchoOutcome::Reply;
      if (!replied) offlineTally.fetch_add(1);
      report.answered(static_cast<int>(row), std::move(status.address), replied);
    }
    return CycleEnd::Next;
  }

  void run(std::stop_token stop, const DiscoveryTimings& t, const IcmpSocketFactory& factory,
           const CStatusReport& report) {
    std::string noIcmp;
    IcmpHandle echo = OpenEchoService(factory, &noIcmp);
    if (!echo) {
      report.failed(std::move(noIcmp));
      return;
    }
    while (wait.Wait(stop, t.statusWaitBeforeCycleMs)) {
      if (runCycle(stop, t, report, echo) == CycleEnd::Stop) break;
    }
    IcmpCloseHandle(echo);
  }
};

CStatusMonitor::CStatusMonitor() : shared_(std::make_shared<Shared>()) {}

CStatusMonitor::~CStatusMonitor() { thread_.Shutdown(); }

void CStatusMonitor::Start(const DiscoveryTimings& timings, IcmpSocketFactory icmpSocketFactory,
                           CStatusReport report) {
  thread_.Start([shared = shared_, timings, factory = std::move(icmpSocketFactory),
                 report = std::move(report)](std::stop_token stop) { shared->run(stop, timings, factory, report); });
}

void CStatusMonitor::SetTargets(std::vector<CStatusTarget> targets) {
  std::lock_guard lock(shared_->mutex);
  shared_->targets = std::move(targets);
}

void CStatusMonitor::Pause() { shared_->wait.Pause(); }

void CStatusMonitor::Resume() { shared_->wait.Resume(); }

bool CStatusMonitor::IsPaused() const { return shared_->wait.IsPaused(); }

void CStatusMonitor::StartFreshCycle() {
  shared_->offlineTally = -3;
  shared_->restart = true;
}

void CStatusMonitor::RequestStop() { thread_.RequestStop(); }

bool CStatusMonitor::Shutdown(std::chrono::milliseconds bound) { return thread_.Shutdown(bound); }
