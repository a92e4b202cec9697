// Speed of the interpreter's database commands on a 20,000-node database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "interp/generated_mib.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"

namespace {

struct GeneratedDatabase {
  std::string dir;
  GeneratedDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::string path = writeGeneratedMib(dir);
    MibLockGuard lock(mib_lock());
    if (mib_open_file(path.c_str()) != MIB_OK) throw std::runtime_error("cannot load " + path);
  }
  ~GeneratedDatabase() { std::filesystem::remove_all(dir); }
};

GeneratedDatabase& database() {
  static GeneratedDatabase db;
  return db;
}

// One command line per iteration, output into a reused string as the
// information pane does.
void runLine(benchmark::State& state, const char* line) {
  database();
  std::string text(line), copy, output;
  for (auto _ : state) {
    copy = text;
    output.clear();
    mib_run_command(copy.data(), output);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes_out"] = static_cast<double>(output.size());
}

void BM_DescribeTypicalObject(benchmark::State& state) { runLine(state, "describe ifInOctets.3"); }
BENCHMARK(BM_DescribeTypicalObject);

void BM_DescribeGeneratedColumn(benchmark::State& state) { runLine(state, "describe gen17T9Col5.42"); }
BENCHMARK(BM_DescribeGeneratedColumn);

void BM_DescribeEnumeration(benchmark::State& state) { runLine(state, "describe gen30T2Col2"); }
BENCHMARK(BM_DescribeEnumeration);

void BM_DescribeIntoFixedBuffer(benchmark::State& state) {
  database();
  std::string text = "describe ifInOctets.3", copy;
  static char buffer[4000];
  for (auto _ : state) {
    copy = text;
    mib_run_command(copy.data(), buffer, sizeof buffer);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DescribeIntoFixedBuffer);

void BM_LookupCommand(benchmark::State& state) { runLine(state, "lookup ifInOctets.3"); }
BENCHMARK(BM_LookupCommand);

void BM_ListTable(benchmark::State& state) { runLine(state, "list gen5T3Entry"); }
BENCHMARK(BM_ListTable);

void BM_FindOverWholeTree(benchmark::State& state) { runLine(state, "find col(29|30)$"); }
BENCHMARK(BM_FindOverWholeTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
