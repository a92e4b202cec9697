// Speed of the Graph page: one tick of 8 points against snmpd (GUI-thread
// time per tick, and the longest GUI-thread stall when one of the 8 agents
// does not answer), and appending one point to 8 chart series that already
// hold 10,000 points each, redraw included.
//
// GUI-thread time is what the event loop spends handling events (every
// QApplication::notify call, timed) plus the tick call itself; time the loop
// spends waiting for the worker does not count.
//
//   monitor_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "monitor/chart/chart_fx.h"
#include "monitor/graph/monitor_page.h"
#include "monitor/monitor_fixture.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/workspace_lists.h"

namespace {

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
    const bool handled = QApplication::notify(receiver, event);
    const qint64 ns = timer_.nsecsElapsed();
    --depth_;
    busyNs += ns;
    longestNs = std::max(longestNs, ns);
    return handled;
  }
  qint64 busyNs = 0;
  qint64 longestNs = 0;

 private:
  int depth_ = 0;
  QElapsedTimer timer_;
};

TimedApplication* app = nullptr;

CMonitorData pointRecord(const std::string& address) {
  CMonitorData r;
  r.m_nGraph = 1;
  r.m_strOid = testoid::kSnmpInPkts;
  r.m_nType = 0x41;
  r.m_strMultiInstance = "S";
  r.m_strIPAddress = address;
  r.m_strReadCommunity = "public";
  r.m_strVariable = "snmpInPkts.0";
  r.m_strFullVariable = ".iso.org.dod.internet.mgmt.mib-2.snmp.snmpInPkts.0";
  r.m_strInterface = "None";
  r.m_nPollingRate = 10;
  return r;
}

// A page polling 8 points of snmpd, the last `silent` of them at an address
// that never answers.
void runTicks(benchmark::State& state, int silent) {
  auto& snmpd = testsupport::SnmpdFixture::shared();
  if (!snmpd.running()) {
    state.SkipWithError(("snmpd: " + snmpd.error()).c_str());
    return;
  }
  MonitorProgramDir dir;
  testsupport::SilentUdpPort mute;
  // Three tries of 200 ms: the silent point takes 0.6 s of every tick.
  testsupport::SessionTransports sessions;
  sessions.setTryTimeout(200);
  MonitorList().clear();
  for (int i = 0; i < 8; ++i) {
    const std::string address = i < 8 - silent ? snmpd.peer() : "127.0.0.1:" + std::to_string(mute.port());
    MonitorList().push_back(std::make_unique<CMonitorData>(pointRecord(address)));
  }
  MibSession session;
  session.SetTreeTopItemText("Root");  // as the tree's first fill leaves it
  auto page = std::make_unique<CMonitorPage>(session);
  page->SetUp();
  page->TransferInitialValues();
  page->resize(1000, 700);
  page->show();
  (void)QTest::qWaitForWindowExposed(page.get());
  page->LoadMonitorRows();
  QSignalSpy primed(page.get(), &CMonitorPage::primed);
  page->Start();
  if (!primed.wait(30000)) {
    state.SkipWithError("no priming samples");
    return;
  }
  double longestMs = 0;
  for (auto _ : state) {
    QSignalSpy applied(page.get(), &CMonitorPage::tickApplied);
    app->busyNs = 0;
    app->longestNs = 0;
    QElapsedTimer call;
    call.start();
    page->OnTimerTick();
    const qint64 tickCallNs = call.nsecsElapsed();
    if (!applied.wait(30000)) {
      state.SkipWithError("tick did not finish");
      break;
    }
    // Paint what the tick changed before the clock stops.
    QCoreApplication::processEvents();
    const qint64 guiNs = app->busyNs + tickCallNs;
    state.SetIterationTime(static_cast<double>(guiNs) / 1e9);
    longestMs = std::max(longestMs, static_cast<double>(std::max(app->longestNs, tickCallNs)) / 1e6);
  }
  state.counters["longest_stall_ms"] = longestMs;
  page->Stop();
  page->ShutDown();
  page.reset();
  MonitorList().clear();
}

void BM_TickOf8Points(benchmark::State& state) { runTicks(state, 0); }
void BM_TickOf8PointsOneSilent(benchmark::State& state) { runTicks(state, 1); }

// A value of series s at point p: a slow wave with a little noise, like a
// busy interface; or, for the worst case, a jump across the whole scale at
// every point (each pixel column then draws a line the height of the plot).
double sampleValue(int s, int p, bool worst) {
  if (worst) return (p * (s + 3)) % 97;
  return 50 + 30 * std::sin(p / 50.0 + s) + (p * 7 + s) % 11;
}

// One appended point on 8 series of 10,000 points, redrawn.
//   arg 0: 1 scrolling (the newest points), 0 showing all points
//   arg 1: 1 worst-case data
void BM_AppendTo8SeriesOf10000(benchmark::State& state) {
  const bool scrolling = state.range(0) != 0;
  const bool worst = state.range(1) != 0;
  CChartFX chart;
  chart.resize(1000, 400);
  chart.show();
  (void)QTest::qWaitForWindowExposed(&chart);
  if (scrolling) chart.ChartSetProp46(chart.ChartGetProp46() | CChartFX::kScrollBit);
  chart.ChartOpenData(CChartFX::kReplace, 8, 10000);
  for (int16_t s = 0; s < 8; ++s) {
    chart.ChartSelectSeries(s);
    for (int p = 0; p < 10000; ++p) chart.ChartSetValue(p, sampleValue(s, p, worst));
  }
  chart.ChartCloseData(CChartFX::kCloseValues);
  chart.findChild<QChartView*>(QStringLiteral("chartView"))->viewport()->repaint();
  int n = 0;
  for (auto _ : state) {
    chart.ChartSetPointLabel(chart.PointCount(), QStringLiteral("12:00:%1 ").arg(n % 60, 2, 10, QLatin1Char('0')));
    chart.ChartOpenData(CChartFX::kAppend, 8, 1);
    for (int16_t s = 0; s < 8; ++s) {
      chart.ChartSelectSeries(s);
      chart.ChartSetValue(0, sampleValue(s, 10000 + n, worst));
    }
    chart.ChartCloseData(static_cast<int16_t>((scrolling ? CChartFX::kCloseScroll : 0) | CChartFX::kCloseTick));
    chart.findChild<QChartView*>(QStringLiteral("chartView"))->viewport()->repaint();
    ++n;
  }
  state.counters["points"] = chart.PointCount();
}

}  // namespace

BENCHMARK(BM_TickOf8Points)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_TickOf8PointsOneSilent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_AppendTo8SeriesOf10000)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("OIDSCOPE_LOCAL_HOST", "127.0.0.1", 1);
  static int qtArgc = 1;
  static char name[] = "monitor_bench";
  static char* qtArgv[] = {name, nullptr};
  TimedApplication application(qtArgc, qtArgv);
  app = &application;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
