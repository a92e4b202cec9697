// The grid list under a walk's load: 10,000 rows of a walk handed over by a
// worker thread in blocks of 200 while the GUI thread's event loop runs, the
// grid shown, each block made current as a walk does. Counters:
//   gui_ms       time the GUI thread spent delivering events during the run
//                (the block writes, scrolling, painting), summed
//   stall_ms     the longest single event delivery on the GUI thread
//   calls_ms     the part of gui_ms spent inside the grid calls themselves
//   paints       paint events delivered
// The worker's pause between blocks is the argument. Also
// the memory of a filled row of six short texts (row_bytes).
//
//   QT_QPA_PLATFORM=offscreen widgets_grid_bench --benchmark_repetitions=7
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "widgets/grid/grid_list.h"
#include "widgets/grid/grid_model.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times every top-level event delivery of the GUI thread.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (measuring && event->type() == QEvent::Paint) ++paints;
    if (!measuring || depth > 0) {
      ++depth;
      const bool done = QApplication::notify(receiver, event);
      --depth;
      return done;
    }
    ++depth;
    const auto start = Clock::now();
    const bool done = QApplication::notify(receiver, event);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    --depth;
    total += ms;
    longest = std::max(longest, ms);
    return done;
  }

  bool measuring = false;
  int depth = 0;
  double total = 0;
  double longest = 0;
  int paints = 0;
  double calls = 0;  // inside the grid calls themselves
};

TimedApplication* app = nullptr;

constexpr int kRows = 10000;
constexpr int kBlock = 200;

// A walk's row: the access, identifier, type, full name, name, value.
CGridRow WalkRow(int n) {
  CGridRow row;
  const QString index = QString::number(n);
  row.header = CGridCell::Text(QStringLiteral("R"));
  row.cells = {CGridCell::Text(".1.3.6.1.2.1.2.2.1.10." + index), CGridCell::Text(QStringLiteral("65")),
               CGridCell::Text(".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets." + index),
               CGridCell::Text("ifInOctets." + index), CGridCell::Text(QString::number(n * 1013)),
               CGridCell::Text(QString())};
  return row;
}

void BM_WorkerBlocksWhileEventLoopRuns(benchmark::State& state) {
  for (auto _ : state) {
    CGridList grid;
    grid.resize(800, 500);
    grid.SetColumnCount(6);
    grid.SetColumnCaptions({"OID", "Type", "Full MIB Variable", "MIB Variable", "Get Value", "Set Value"});
    grid.SetColumnCaption(-1, "Access");
    for (int column = 0; column < 3; ++column) grid.SetColumnWidth(column, 0);
    grid.SetRowCount(kBlock);
    grid.SetFittedColumns({3, 4, 5});
    grid.show();
    QApplication::processEvents();

    QEventLoop loop;
    int written = 0;
    app->total = 0;
    app->longest = 0;
    app->paints = 0;
    app->calls = 0;
    app->measuring = true;
    const auto pause = std::chrono::milliseconds(state.range(0));
    const auto start = Clock::now();
    std::thread worker([&grid, &loop, &written, pause] {
      for (int first = 0; first < kRows; first += kBlock) {
        CGridRows rows;
        rows.reserve(kBlock);
        for (int n = first; n < first + kBlock; ++n) rows.push_back(WalkRow(n));
        // What a walk does with a block: write it (growing the grid by one
        // block plus the empty row after it), make its last row current.
        QMetaObject::invokeMethod(
            &grid,
            [&grid, &loop, &written, first, rows = std::move(rows)]() mutable {
              const auto callStart = Clock::now();
              grid.SetRows(first, std::move(rows));
              grid.SetRowCount(first + 2 * kBlock + 1);
              grid.SetCurrentRow(first + kBlock - 1);
              written = first + kBlock;
              app->calls += std::chrono::duration<double, std::milli>(Clock::now() - callStart).count();
              // Quit only after the paints the last block caused.
              if (written == kRows) QTimer::singleShot(100, &loop, &QEventLoop::quit);
            },
            Qt::QueuedConnection);
        std::this_thread::sleep_for(pause);
      }
    });
    loop.exec();
    worker.join();
    app->measuring = false;
    // The iteration's time is the GUI thread's busy time; wall time
    // includes the worker's pauses and the final wait.
    state.SetIterationTime(app->total / 1000.0);
    state.counters["wall_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.counters["paints"] = app->paints;
    state.counters["calls_ms"] = app->calls;
    state.counters["gui_ms"] = app->total;
    state.counters["stall_ms"] = app->longest;
    if (grid.CellText(3, kRows - 1) != "ifInOctets." + QString::number(kRows - 1)) state.SkipWithError("rows lost");
  }
}
// Argument: the worker's pause between blocks in milliseconds (0: blocks
// queue up at once; 5: 40,000 answers a second, faster than an agent).
BENCHMARK(BM_WorkerBlocksWhileEventLoopRuns)->Arg(0)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Heap bytes a filled row costs: six distinct short texts per row, the grid
// shown, measured over 100,000 rows.
void BM_MemoryPerFilledRow(benchmark::State& state) {
  constexpr int kMeasured = 100000;
  for (auto _ : state) {
    auto grid = std::make_unique<CGridList>();
    grid->resize(800, 500);
    grid->SetColumnCount(6);
    grid->show();
    QApplication::processEvents();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    for (int first = 0; first < kMeasured; first += kBlock) {
      CGridRows rows(kBlock);
      for (int r = 0; r < kBlock; ++r) {
        const QString n = QString::number(first + r);
        rows[r].cells = {CGridCell::Text("a" + n), CGridCell::Text("b" + n), CGridCell::Text("c" + n),
                         CGridCell::Text("d" + n), CGridCell::Text("e" + n), CGridCell::Text("f" + n)};
      }
      grid->AppendRows(std::move(rows));
    }
    QApplication::processEvents();
    const size_t after = mallinfo2().uordblks;
    state.counters["row_bytes"] = static_cast<double>(after - before) / kMeasured;
    benchmark::DoNotOptimize(grid->RowCount());
  }
}
BENCHMARK(BM_MemoryPerFilledRow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TimedApplication application(argc, argv);
  app = &application;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
