#include "agents/discovery/status_monitor.h"

#include <mutex>
#include <thread>

#include "agents/discovery/echo_probe.h"
#include "agents/discovery/step_wait.h"
#include "platform/icmp/icmp_echo.h"
#include "platform/icmp/icmp_echo_window.h"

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

  std::vector<CStatusTarget> currentTargets() {
    std::lock_guard lock(mutex);
    return targets;
  }

  enum class CycleEnd { Next, Stop };

  // One cycle: the rows as they are when it starts, all monitored ones
  // pinged at once, each answer reported as it is decided.
  CycleEnd runCycle(std::stop_token stop, const DiscoveryTimings& t, const CStatusReport& report, IcmpHandle echo,
                    IcmpEcho6Window* echo6) {
    const int tallyBefore = offlineTally.exchange(0);
    report.cycleStarted(tallyBefore);
    // A fresh cycle asked for before this one started is this one.
    restart = false;
    std::vector<CStatusTarget> rows = currentTargets();
    std::vector<uint32_t> addresses;
    std::vector<size_t> rowOf;  // the row of each address
    std::vector<Ipv6Address> addresses6;
    std::vector<size_t> rowOf6;
    for (size_t row = 0; row < rows.size(); ++row) {
      if (!rows[row].monitor) continue;
      uint32_t address = 0;
      Ipv6Address address6{};
      // A row whose address is a host name is never pinged.
      if (ParseDottedAddress(rows[row].address, &address)) {
        addresses.push_back(address);
        rowOf.push_back(row);
      } else if (echo6 && ParseIpv6Text(rows[row].address, &address6)) {
        addresses6.push_back(address6);
        rowOf6.push_back(row);
      }
    }
    IcmpEchoTries tries;
    tries.tries = t.statusTries;
    tries.waitBeforeTryMs = t.statusWaitBeforeTryMs;
    tries.timeoutMs = t.statusEchoTimeoutMs;
    tries.data = EchoData();
    std::atomic<bool> paused{false};
    const auto abandon = [&] {
      paused = wait.IsPaused();
      return stop.stop_requested() || restart || paused;
    };
    const auto answered = [&](const std::vector<size_t>& rowsOf) {
      return [&](size_t index, bool replied) {
        if (!replied) offlineTally.fetch_add(1);
        const size_t row = rowsOf[index];
        report.answered(rows[row].key, std::move(rows[row].address), replied);
      };
    };
    // The IPv6 rows at the same time, over their own socket.
    std::atomic<bool> whole6{true};
    std::jthread pinger6;
    if (!addresses6.empty())
      pinger6 = std::jthread([&] { whole6 = echo6->Run(addresses6, tries, abandon, answered(rowOf6)); });
    IcmpEchoWindow window(echo);
    bool whole = window.Run(addresses, tries, abandon, answered(rowOf));
    if (pinger6.joinable()) pinger6.join();
    whole = whole && whole6;
    if (stop.stop_requested()) return CycleEnd::Stop;
    // Paused in the middle, the cycle is given up and its tally with it: the
    // next cycle shows the one before, unless a fresh cycle was asked for.
    if (!whole && paused && !restart) {
      int partial = offlineTally.load();
      if (partial >= 0) offlineTally.compare_exchange_strong(partial, tallyBefore);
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
    // IPv6 rows are pinged over ICMPv6 where the system has it, and left as they are where it has not.
    std::unique_ptr<Icmp6Socket> socket6 = OpenSystemIcmp6Socket();
    std::unique_ptr<IcmpEcho6Window> echo6 = socket6 ? std::make_unique<IcmpEcho6Window>(socket6.get()) : nullptr;
    while (wait.Wait(stop, t.statusWaitBeforeCycleMs)) {
      if (runCycle(stop, t, report, echo, echo6.get()) == CycleEnd::Stop) break;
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
