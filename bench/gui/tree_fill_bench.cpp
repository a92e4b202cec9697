// Speed of the MIB tree view on large databases: the first fill as start-up
// does it, a rebuild of the whole tree, the search for a module's subtree,
// expanding everything, and a search that visits every item.
//
//   gui_tree_bench [benchmark flags]          uses $OIDSCOPE_BENCH_DB, else the
//                                             program directory's rfc.bin
//   gui_tree_bench --write-db PATH NODES      writes a generated database
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "browser/tree/mib_tree_model.h"
#include "browser/tree/my_tree_view.h"
#include "mibdb/db/mib.h"
#include "mibdb/synthetic_mib.h"
#include "workspace/mib_session/mib_session.h"

namespace {

// Set by main, before any benchmark runs, to $OIDSCOPE_BENCH_DB or the program directory's
// rfc.bin. Every benchmark loads this path.
std::string databasePath;
size_t generatedNodes = 0;
// The view is built from *session, so the session has to exist before the view and stay alive
// while it does. treeView creates both lazily, and the benchmarks share them.
std::unique_ptr<MibSession> session;
std::unique_ptr<CMyTreeView> view;

// Every benchmark calls this before its loop, so each one starts with this database open and
// current. Opening happens under the database lock.
void loadDatabase(const std::string& path) {
  MibLockGuard lock(mib_lock());
  if (mib_open_file(path.c_str()) != MIB_OK) throw std::runtime_error("cannot load " + path);
}

// Builds on first use, or after BM_FirstFill has reset the view. The new session replaces the old
// one before the view that refers to it is constructed, and the view is sized and shown.
CMyTreeView& treeView() {
  if (!view) {
    session = std::make_unique<MibSession>();
    view = std::make_unique<CMyTreeView>(*session);
    view->resize(320, 700);
    view->show();
  }
  return *view;
}

void BM_FirstFill(benchmark::State& state) {
  loadDatabase(databasePath);
  for (auto _ : state) {
    // Destroying the previous view is kept out of the timing. Each timed iteration therefore
    // covers constructing and showing a view plus its initial fill.
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
    treeView().OnInitialUpdate();  // whole tree under "Root", then module 1's subtree
  }
}

void BM_RerootOnDatabaseRoot(benchmark::State& state) {
  loadDatabase(databasePath);
  CMyTreeView& v = treeView();
  for (auto _ : state) {
    // The lock is taken inside the loop, so acquiring it is part of every timed rebuild.
    MibLockGuard lock(mib_lock());
    v.RerootTree(mib_root());
  }
  // Reports the item count the model holds after the last rebuild.
  state.counters["items"] = v.treeModel()->itemCount();
}

void BM_RerootByLastModule(benchmark::State& state) {
  loadDatabase(databasePath);
  CMyTreeView& v = treeView();
  int last = 0;
  {
    // The last module's index is read once, before timing; with 40 modules, last is 39.
    MibLockGuard lock(mib_lock());
    last = mib_module_count() - 1;
  }
  for (auto _ : state) {
    MibLockGuard lock(mib_lock());
    benchmark::DoNotOptimize(v.RerootByModule(mib_root(), last));
  }
}

void BM_ExpandAllCollapseAll(benchmark::State& state) {
  loadDatabase(databasePath);
  CMyTreeView& v = treeView();
  {
    // The tree is rebuilt from the database root once, so expanding covers the whole database.
    MibLockGuard lock(mib_lock());
    v.RerootTree(mib_root());
  }
  for (auto _ : state) {
    v.ExpandAll();
    // Processes queued events before collapsing, so work the view defers is counted in the same
    // iteration.
    QCoreApplication::processEvents();
    v.CollapseAll();
  }
}

void BM_SearchWithoutHit(benchmark::State& state) {
  loadDatabase(databasePath);
  CMyTreeView& v = treeView();
  {
    MibLockGuard lock(mib_lock());
    v.RerootTree(mib_root());
  }
  for (auto _ : state) {
    // A fresh search state means every search starts from the beginning. Because the descriptor
    // matches nothing, each search visits every item.
    TreeSearchState search;
    benchmark::DoNotOptimize(v.FindNextInTree(QStringLiteral("no-such-descriptor"), search));
  }
}

// Each benchmark is reported in milliseconds and runs for at least one second.
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RerootOnDatabaseRoot)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RerootByLastModule)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExpandAllCollapseAll)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchWithoutHit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // Writing a database needs no GUI, so it is handled before the QApplication is created.
  if (argc == 4 && std::string(argv[1]) == "--write-db") {
    const size_t nodes = writeSyntheticMib(argv[2], std::stoul(argv[3]));
    std::printf("%zu nodes\n", nodes);
    return 0;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (const char* db = std::getenv("OIDSCOPE_BENCH_DB"); db && *db) {
    databasePath = db;
  } else {
    databasePath = std::string(OIDSCOPE_PROGRAM_DIR) + "/rfc.bin";
  }
  if (!std::filesystem::exists(databasePath)) {
    std::fprintf(stderr, "gui_tree_bench: %s is missing (prepare the program directory first)\n",
                 databasePath.c_str());
    return 1;
  }
  benchmark::AddCustomContext("database", databasePath);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Qt widgets must be destroyed while the QApplication still exists, so the shared view is
  // released here before main returns.
  view.reset();
  benchmark::Shutdown();
  return 0;
}
