// How long the Agents page's threads take, against what their waits add up
// to, and how long the GUI thread is held meanwhile.
//
//   StatusCycle/1000: the time from one cycle's first echo to the next's,
//     over 1,000 monitored agents of the private network: 900 answer
//     (10.78.0.0/16, all local), 100 stay silent (10.79.0.0/24, routed to
//     the loopback, held by nobody). All are pinged at once: the cycle is
//     the 1000 ms pause before it plus the tries of a silent address,
//     3 x (100 ms + the 400 ms echo timeout). While it runs, the list is
//     sorted and scrolled as an operator would, and the status images of
//     440 rows change every cycle: 10.78.2.0/23 is black-holed and let
//     through again in turns, so its rows go offline in one cycle and
//     online in the next (status_changes_per_cycle counts them; the first
//     cycle shows the state of every row).
//   Sweep/254: Start to the page's return to idle over 10.77.0.1-254, of
//     which 20 answer pings, 19 have names and 5 run snmpd. Against it,
//     `fping -a -g` of the same range in the same network. The sweep waits
//     100 ms before an address and 2 x (100 ms + 300 ms) for a silent one;
//     an answering one then 100 ms, its lookup, 300 ms, 10 ms and its SNMP
//     probes.
//   longest_stall_ms: the longest event the GUI thread handled meanwhile;
//   longest_unpainted_ms the same without the window's repaints;
//   longest_event_cpu_ms the most processor time one event took (what the
//   longest stall comes to on a machine with a core to spare);
//   heartbeat_late_ms how late a 5 ms timer of the GUI thread fired at
//   worst (events that queue behind one another add up here).
//
// Runs as root: the program moves into network and mount namespaces of its
// own before main, so no packet leaves the machine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "namespace_snmpd.h"
#include "private_network.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

using Clock = std::chrono::steady_clock;

qint64 threadCpuNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times every event the GUI thread handles.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {  // nested: counted by the outer call
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    timer_.start();
    const qint64 cpuBefore = threadCpuNs();
    const bool handled = QApplication::notify(receiver, event);
    const qint64 ns = timer_.nsecsElapsed();
    if (ns > longestNs) {
      longestNs = ns;
      longestWhat = std::string(receiver->metaObject()->className()) + " " + std::to_string(event->type());
    }
    longestCpuNs = std::max(longestCpuNs, threadCpuNs() - cpuBefore);
    if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Paint)
      longestUnpaintedNs = std::max(longestUnpaintedNs, ns);
    --depth_;
    return handled;
  }
  void reset() {
    longestNs = longestUnpaintedNs = longestCpuNs = 0;
    longestWhat.clear();
  }
  qint64 longestNs = 0;
  // The receiver's class and the event type of the longest.
  std::string longestWhat;
  // The most processor time one event took: the stall of a machine with a
  // core to spare, whatever else runs on this one.
  qint64 longestCpuNs = 0;
  // The same leaving out the repaints of the window (whose cost is the visible rows', whatever the list holds).
  qint64 longestUnpaintedNs = 0;

 private:
  int depth_ = 0;
  QElapsedTimer timer_;
};

// A timer of the GUI thread every 5 ms: its worst lateness is the longest
// time the thread did not get round to it.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 ns = since_.nsecsElapsed();
      since_.start();
      worstLateNs = std::max(worstLateNs, ns - kPeriodMs * 1000000);
    });
  }
  void start() {
    since_.start();
    timer_.start(kPeriodMs);
  }
  void stop() { timer_.stop(); }
  double worstLateMs() const { return static_cast<double>(worstLateNs) / 1e6; }

 private:
  static constexpr int kPeriodMs = 5;
  QTimer timer_;
  QElapsedTimer since_;
  qint64 worstLateNs = 0;
};

TimedApplication* timedApp() { return static_cast<TimedApplication*>(QCoreApplication::instance()); }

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

std::string dotted(uint32_t hostOrder) {
  in_addr a{htonl(hostOrder)};
  return ::inet_ntoa(a);
}

void BM_StatusCycle(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  const int silent = agents / 10;
  // Every address of a local route answers; the silent ones are routed to the loopback and held by nobody.
  agentstest::RunIp({"route", "add", "local", "10.78.0.0/16", "dev", "lo"});
  agentstest::RunIp({"route", "add", "10.79.0.0/24", "dev", "lo"});
  std::vector<Clock::time_point> sends;
  std::mutex mutex;
  const uint32_t first = htonl(0x0A4E0001);  // 10.78.0.1
  AgentList().clear();
  CAutoDiscoveryPage page;
  page.SetIcmpSocketFactory([&](IcmpOpenFailure* failure) -> std::unique_ptr<IcmpSocket> {
    auto real = OpenSystemIcmpSocket(failure);
    if (!real) return nullptr;
    return std::make_unique<TimedSocket>(std::move(real), first, &sends, &mutex);
  });
  page.resize(1200, 800);
  page.show();
  page.SetUp();
  for (int i = 0; i < agents; ++i) {
    CSNMPAgent agent;
    agent.m_nMonitor = 1;
    agent.m_strHostName = "agent" + std::to_string(i);
    // Silent ones spread through the list.
    agent.m_strIPAddress = i % 10 == 9 ? dotted(0x0A4F0000 + 1 + static_cast<uint32_t>(i / 10))
                                       : dotted(0x0A4E0000 + 1 + static_cast<uint32_t>(i));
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
  // The operator meanwhile: a sort by a column and a page of scrolling, every 50 ms.
  CAgentGrid* grid = page.findChild<CAgentGrid*>(QStringLiteral("agentGrid"));
  QScrollBar* scroll = nullptr;
  for (QScrollBar* bar : grid->findChildren<QScrollBar*>())
    if (bar->orientation() == Qt::Vertical) scroll = bar;
  int step = 0;
  QTimer operatorTimer;
  QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
    static const int columns[] = {kColAddress, kColHost, kColAddress, kColMonitor};
    grid->SortByColumn(columns[step % 4], step % 8 < 4);
    if (scroll) scroll->setValue((step * 37) % (scroll->maximum() + 1));
    ++step;
  });
  operatorTimer.start(50);
  // Status images that change: a thread of its own (`ip` is a child program
  // the GUI thread must not wait for) turns the black hole over
  // 10.78.2.0/23 on and off in the pause after each cycle (1.8 s after its
  // first echo, when its silent addresses have had their tries), so each
  // cycle brings its changes.
  std::atomic<bool> flipping{true};
  std::jthread flipper([&] {
    size_t seen = sent();
    bool holed = false;
    while (flipping) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (sent() == seen) continue;
      seen = sent();
      const auto flipAt = Clock::now() + std::chrono::milliseconds(1800);
      while (flipping && Clock::now() < flipAt) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      holed = !holed;
      agentstest::RunIp({"route", holed ? "add" : "del", "blackhole", "10.78.2.0/23", "table", "local"});
    }
    if (holed) agentstest::RunIp({"route", "del", "blackhole", "10.78.2.0/23", "table", "local"});
  });
  // Rows whose status image changed.
  auto* model = page.findChild<QAbstractItemModel*>(QStringLiteral("model"));
  long statusChanges = 0;
  QObject::connect(model, &QAbstractItemModel::headerDataChanged,
                   [&](Qt::Orientation, int first, int last) { statusChanges += last - first + 1; });
  Heartbeat heartbeat;
  heartbeat.start();
  timedApp()->reset();
  for (auto _ : state) {
    const size_t before = sent();
    if (!waitFor([&] { return sent() > before; }, 60000)) {
      state.SkipWithError("the cycle did not come round");
      return;
    }
    std::lock_guard lock(mutex);
    state.SetIterationTime(std::chrono::duration<double>(sends[before] - sends[before - 1]).count());
  }
  operatorTimer.stop();
  heartbeat.stop();
  flipping = false;
  flipper.join();
  state.counters["longest_stall_ms"] = static_cast<double>(timedApp()->longestNs) / 1e6;
  state.counters["longest_unpainted_ms"] = static_cast<double>(timedApp()->longestUnpaintedNs) / 1e6;
  state.counters["longest_event_cpu_ms"] = static_cast<double>(timedApp()->longestCpuNs) / 1e6;
  state.counters["heartbeat_late_ms"] = heartbeat.worstLateMs();
  state.SetLabel("longest: " + timedApp()->longestWhat);
  state.counters["status_changes_per_cycle"] =
      static_cast<double>(statusChanges) / static_cast<double>(state.iterations());
  state.counters["offline"] = page.findChild<QLabel*>(QStringLiteral("offLineField"))->text().toDouble();
  state.counters["silent"] = silent;
  state.counters["predicted_ms"] = 1000.0 + 3 * (100.0 + 400.0);
  page.ShutDown();
}

// Wall time of `fping -a -g` over the range, in milliseconds; negative when it could not run.
double fpingMs(const std::string& start, const std::string& end, int* alive) {
  const auto begin = Clock::now();
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execlp("fping", "fping", "-a", "-g", start.c_str(), end.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  *alive = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return ms;
}

void BM_Sweep(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> names;
  std::vector<std::string> agents;
  for (int octet : {1, 2, 3, 20, 31, 47, 64, 80, 99, 101, 128, 150, 170, 199, 200, 222, 240, 250, 254}) {
    const std::string address = "10.77.0." + std::to_string(octet);
    agentstest::AddHost(address);
    names.emplace_back(address, "host-" + std::to_string(octet));
    if (octet == 2 || octet == 47 || octet == 128 || octet == 200 || octet == 254) agents.push_back(address);
  }
  agentstest::AddHost("10.77.0.5");  // answers without a name
  agentstest::WriteHostsFile(names);
  NamespaceSnmpd snmpd(agents);
  if (!snmpd.answering()) {
    state.SkipWithError("snmpd did not answer");
    return;
  }
  SettingDoc().m_strReadCommunity = "public";
  SettingDoc().m_strWriteCommunity = "private";
  double fpingTotal = 0;
  int fpingAlive = 0;
  Heartbeat heartbeat;
  timedApp()->reset();
  for (auto _ : state) {
    AgentList().clear();
    CAutoDiscoveryPage page;
    page.resize(1200, 800);
    page.show();
    page.SetUp();
    page.Pause();
    page.findChild<QLineEdit*>(QStringLiteral("startAddressBox"))->setText("10.77.0.1");
    page.findChild<QLineEdit*>(QStringLiteral("endAddressBox"))->setText("10.77.0.254");
    QSignalSpy ended(&page, &CAutoDiscoveryPage::sweepEnded);
    const auto start = Clock::now();
    heartbeat.start();
    page.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    if (!waitFor([&] { return !ended.isEmpty(); }, 120000)) {
      state.SkipWithError("the sweep did not end");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // fping runs with the GUI thread waiting for it: not the program's stall.
    heartbeat.stop();
    if (page.AgentCount() != 19) state.SkipWithError("the sweep did not find the 19 named hosts");
    const double ms = fpingMs("10.77.0.1", "10.77.0.254", &fpingAlive);
    if (ms < 0) state.SkipWithError("fping did not run");
    fpingTotal += ms;
  }
  state.counters["fping_ms"] = fpingTotal / static_cast<double>(state.iterations());
  state.counters["fping_alive"] = fpingAlive;
  state.counters["longest_stall_ms"] = static_cast<double>(timedApp()->longestNs) / 1e6;
  state.counters["longest_unpainted_ms"] = static_cast<double>(timedApp()->longestUnpaintedNs) / 1e6;
  state.counters["longest_event_cpu_ms"] = static_cast<double>(timedApp()->longestCpuNs) / 1e6;
  state.counters["heartbeat_late_ms"] = heartbeat.worstLateMs();
  state.SetLabel("longest: " + timedApp()->longestWhat);
  state.counters["predicted_ms"] = 100.0 + 2 * (100.0 + 300.0);
}

BENCHMARK(BM_StatusCycle)->Arg(1000)->UseManualTime()->Iterations(4)->Repetitions(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sweep)->Arg(254)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!agentstest::InPrivateNetwork()) {
    std::fprintf(stderr, "agents_discovery_bench: %s\n", agentstest::PrivateNetworkProblem().c_str());
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
