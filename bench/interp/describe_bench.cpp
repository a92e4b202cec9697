// Speed of the interpreter's database commands on a 20,000-node database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "mibdb/synthetic_mib.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"

namespace {

// Creates a private temporary directory, writes a 20,000-node synthetic database into it, loads it
// and looks up an enumeration name. The destructor deletes the directory.
struct GeneratedDatabase {
  std::string dir;
  GeneratedDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the path of the directory it
    // created.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::string path = dir + "/generated.bin";
    writeSyntheticMib(path, 20000);
    MibLockGuard lock(mib_lock());
    if (mib_open_file(path.c_str()) != MIB_OK) throw std::runtime_error("cannot load " + path);
    enumeration = firstGeneratedEnumeration();
  }
  // The name of the first generated column whose syntax is an enumeration.
  static std::string firstGeneratedEnumeration() {
    // Walks every OID in order: mib_next_oid(nullptr) gives the first, and each later call gives
    // the one after the copy held in at. Null ends the walk.
    const MibOid* next = mib_next_oid(nullptr);
    MibOid at{};
    while (next) {
      mib_oid_copy(&at, next);
      MibRecord* record = nullptr;
      if (mib_lookup_record(&at, &record, nullptr) == MIB_OK) {
        // Only enumeration records whose module number is 3 or higher are accepted.
        const bool found = record->kind == MIB_KIND_ENUM && record->module >= 3;
        mib_free_record(record);
        if (found) {
          // The name is taken before at is released, because it is built from at.
          std::string name = mib_oid_to_name(&at, 1);
          mib_oid_release(&at);
          return name;
        }
      }
      next = mib_next_oid(&at);
    }
    mib_oid_release(&at);
    // Reached only when the walk ends without a match; construction then fails.
    throw std::runtime_error("no generated enumeration");
  }
  std::string enumeration;
  ~GeneratedDatabase() { std::filesystem::remove_all(dir); }
};

GeneratedDatabase& database() {
  // As a function-local static, the database is generated and loaded once, at the first call, and
  // removed at program exit.
  static GeneratedDatabase db;
  return db;
}

// One command line per iteration, output into a reused string as the
// information pane does.
void runLine(benchmark::State& state, const char* line) {
  // Called before the loop, so generating and loading the database stays out of the timing.
  database();
  std::string text(line), copy, output;
  for (auto _ : state) {
    // Each run gets a fresh copy of the original text, because the call receives writable
    // characters.
    copy = text;
    // clear keeps the string's capacity, so the output buffer is reused across runs.
    output.clear();
    mib_run_command(copy.data(), output);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(state.iterations());
  // Reports the length of the last command's output.
  state.counters["bytes_out"] = static_cast<double>(output.size());
}

void BM_DescribeTypicalObject(benchmark::State& state) { runLine(state, "describe ifInOctets.3"); }
BENCHMARK(BM_DescribeTypicalObject);

void BM_DescribeGeneratedColumn(benchmark::State& state) { runLine(state, "describe acmePortDescr.42"); }
BENCHMARK(BM_DescribeGeneratedColumn);

void BM_DescribeEnumeration(benchmark::State& state) {
  const std::string line = "describe " + database().enumeration;
  runLine(state, line.c_str());
}
BENCHMARK(BM_DescribeEnumeration);

void BM_DescribeIntoFixedBuffer(benchmark::State& state) {
  database();
  std::string text = "describe ifInOctets.3", copy;
  // Exercises the overload that writes into a caller's buffer of a given size. The buffer is
  // static, so it is allocated once.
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

void BM_ListTable(benchmark::State& state) { runLine(state, "list acmePortEntry"); }
BENCHMARK(BM_ListTable);

// A regular expression matched over the whole tree, which is slow enough to report in
// milliseconds.
void BM_FindOverWholeTree(benchmark::State& state) { runLine(state, "find (Mtu|Mask)$"); }
BENCHMARK(BM_FindOverWholeTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
