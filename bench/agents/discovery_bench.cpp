// How long the Agents page's threads take, against what their waits add up
// to; the difference is what everything else (echoes, lookups, probes, the
// hand-over to the GUI thread) costs.
//
//   StatusCycle/50: the time from one cycle's first echo to the next's, over
//     50 monitored agents 127.0.0.1-50. Waits: 1000 ms before the cycle, and
//     per agent 300 ms before the row and 100 ms before its first echo.
//   Sweep/16: Start to the page's return to idle over 10.77.0.1-16, where
//     10.77.0.1-3 answer and have names (10.77.0.2 runs snmpd), 10.77.0.5
//     answers without a name and the other twelve are silent. Waits: 100 ms
//     before each address; a silent one adds 2 x (100 ms + the 300 ms echo
//     timeout); an answering one 100 ms before its echo, 100 ms after it and
//     300 ms after its lookup; a named one 10 ms more before it is added.
//
// Runs as root: the program moves into network and mount namespaces of its
// own before main, so no packet leaves the machine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <arpa/inet.h>

#include <chrono>
#include <mutex>

#include "agents/discovery/auto_discovery_page.h"
#include "namespace_snmpd.h"
#include "private_network.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

using Clock = std::chrono::steady_clock;

// The system's ICMP socket, with the time of every echo sent to one address.
class TimedSocket : public IcmpSocket {
 public:
  TimedSocket(std::unique_ptr<IcmpSocket> real, uint32_t watched, std::vector<Clock::time_point>* sends,
              std::mutex* mutex)
      : real_(std::move(real)), watched_(watched), sends_(sends), mutex_(mutex) {}
  bool send(uint32_t address, const uint8_t* message, size_t length) override {
    if (address == watched_) {
      std::lock_guard lock(*mutex_);
      sends_->push_back(Clock::now());
    }
    return real_->send(address, message, length);
  }
  long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int timeoutMs) override {
    return real_->receive(buffer, capacity, from, timeoutMs);
  }
  bool includesIpHeader() const override { return real_->includesIpHeader(); }
  uint16_t identifier() const override { return real_->identifier(); }

 private:
  std::unique_ptr<IcmpSocket> real_;
  uint32_t watched_;
  std::vector<Clock::time_point>* sends_;
  std::mutex* mutex_;
};

// Runs the event loop as the program does (it sleeps until an event comes,
// so the threads' hand-overs are served at once), looking every millisecond.
bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (pred() || timer.elapsed() >= timeoutMs) loop.quit();
  });
  look.start(1);
  if (!pred()) loop.exec();
  return pred();
}

void BM_StatusCycle(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  std::vector<Clock::time_point> sends;
  std::mutex mutex;
  const uint32_t first = htonl(0x7F000001);  // 127.0.0.1
  AgentList().clear();
  CAutoDiscoveryPage page;
  page.SetIcmpSocketFactory([&](IcmpOpenFailure* failure) -> std::unique_ptr<IcmpSocket> {
    auto real = OpenSystemIcmpSocket(failure);
    if (!real) return nullptr;
    return std::make_unique<TimedSocket>(std::move(real), first, &sends, &mutex);
  });
  page.SetUp();
  for (int i = 1; i <= agents; ++i) {
    CSNMPAgent agent;
    agent.m_nMonitor = 1;
    agent.m_strHostName = "agent" + std::to_string(i);
    agent.m_strIPAddress = "127.0.0." + std::to_string(i);
    page.AddAgentRow(agent, CAutoDiscoveryPage::kFromDocument, true, false);
  }
  auto sent = [&] {
    std::lock_guard lock(mutex);
    return sends.size();
  };
  // The cycle after the one that the added rows restarted.
  if (!waitFor([&] { return sent() >= 1; }, 60000)) {
    state.SkipWithError("no echo sent");
    return;
  }
  for (auto _ : state) {
    const size_t before = sent();
    if (!waitFor([&] { return sent() > before; }, 60000)) {
      state.SkipWithError("the cycle did not come round");
      return;
    }
    std::lock_guard lock(mutex);
    state.SetIterationTime(std::chrono::duration<double>(sends[before] - sends[before - 1]).count());
  }
  state.counters["predicted_ms"] = 1000.0 + agents * (300.0 + 100.0);
}

void BM_Sweep(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  for (const char* host : {"10.77.0.1", "10.77.0.2", "10.77.0.3", "10.77.0.5"}) agentstest::AddHost(host);
  agentstest::WriteHostsFile({{"10.77.0.1", "alpha"}, {"10.77.0.2", "snmphost"}, {"10.77.0.3", "gamma"}});
  NamespaceSnmpd snmpd("10.77.0.2");
  if (!snmpd.answering()) {
    state.SkipWithError("snmpd did not answer");
    return;
  }
  SettingDoc().m_strReadCommunity = "public";
  SettingDoc().m_strWriteCommunity = "private";
  for (auto _ : state) {
    AgentList().clear();
    CAutoDiscoveryPage page;
    page.SetUp();
    page.Pause();
    page.StartAddressBox()->setText("10.77.0.1");
    page.EndAddressBox()->setText(QString::asprintf("10.77.0.%d", addresses));
    QSignalSpy ended(&page, &CAutoDiscoveryPage::sweepEnded);
    const auto start = Clock::now();
    page.StartButton()->click();
    if (!waitFor([&] { return !ended.isEmpty(); }, 120000)) {
      state.SkipWithError("the sweep did not end");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (page.AgentCount() != 3) state.SkipWithError("the sweep did not find the three named hosts");
  }
  const int answering = 4, named = 3, silent = addresses - answering;
  state.counters["predicted_ms"] =
      addresses * 100.0 + silent * 2 * (100.0 + 300.0) + answering * (100.0 + 100.0 + 300.0) + named * 10.0;
}

BENCHMARK(BM_StatusCycle)->Arg(50)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sweep)->Arg(16)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!agentstest::InPrivateNetwork()) {
    std::fprintf(stderr, "agents_discovery_bench: %s\n", agentstest::PrivateNetworkProblem().c_str());
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
