// Speed of the MIB database: loading a large generated file, resolution in
// both directions, and record lookup.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "synthetic_mib.h"

namespace {

// The count passed to the generator; nodes_ records the count actually written.
constexpr size_t kNodes = 25000;

// The generated database, written once per run into a private folder.
class SyntheticDatabase {
 public:
  // Writes the database and loads it once. A file that fails to load therefore throws here, before
  // any benchmark runs.
  SyntheticDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oidscope-mib-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/synthetic.bin";
    nodes_ = writeSyntheticMib(path_, kNodes);
    if (mib_open_file(path_.c_str()) != MIB_OK) throw std::runtime_error("generated database does not load");
  }
  ~SyntheticDatabase() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }
  size_t nodes() const { return nodes_; }

 private:
  std::string dir_, path_;
  size_t nodes_ = 0;
};

// A function-local static, built on the first call and deleted with its directory at program exit.
SyntheticDatabase& database() {
  static SyntheticDatabase db;
  return db;
}

// Loaded and current before the timing starts.
void ensureLoaded(benchmark::State& state) {
  if (mib_open_file(database().path().c_str()) != MIB_OK) state.SkipWithError("database does not load");
  // Reports the number of nodes the generator actually wrote.
  state.counters["nodes"] = double(database().nodes());
}

// The numeric arcs of ifInOctets.3. The OidToName and LookupRecord benchmarks build a MibOid from
// this vector's size and data pointer.
std::vector<uint32_t> ifInOctets3 = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 3};

void BM_Load(benchmark::State& state) {
  ensureLoaded(state);
  for (auto _ : state) {
    // Each iteration loads the whole file again, so the timing is the cost of one full load.
    if (mib_open_file(database().path().c_str()) != MIB_OK) state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_NameToOid(benchmark::State& state, const char* text) {
  ensureLoaded(state);
  // The lock is held for the whole benchmark, so acquiring it is not part of the timed lookups.
  MibLockGuard lock(mib_lock());
  // Checked once before timing, so a name that does not resolve skips the benchmark instead of
  // timing a failing lookup.
  if (!mib_name_to_oid(text)) state.SkipWithError("does not resolve");
  for (auto _ : state) benchmark::DoNotOptimize(mib_name_to_oid(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_NameToOid, short_instance, "ifInOctets.3");
BENCHMARK_CAPTURE(BM_NameToOid, full_names, ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets.3");
BENCHMARK_CAPTURE(BM_NameToOid, full_numeric, "1.3.6.1.2.1.2.2.1.10.3");
BENCHMARK_CAPTURE(BM_NameToOid, vendor_column, "hpnicfLinkStatus.17");

void BM_OidToName(benchmark::State& state, int shortForm) {
  ensureLoaded(state);
  MibLockGuard lock(mib_lock());
  MibOid oid{uint32_t(ifInOctets3.size()), ifInOctets3.data()};
  // shortForm comes from the capture: 0 for the full name, 1 for the short form.
  if (!mib_oid_to_name(&oid, shortForm)) state.SkipWithError("no name");
  for (auto _ : state) benchmark::DoNotOptimize(mib_oid_to_name(&oid, shortForm));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_OidToName, full, 0);
BENCHMARK_CAPTURE(BM_OidToName, short, 1);

void BM_LookupRecord(benchmark::State& state) {
  ensureLoaded(state);
  MibLockGuard lock(mib_lock());
  MibOid oid{uint32_t(ifInOctets3.size()), ifInOctets3.data()};
  for (auto _ : state) {
    MibRecord* record = nullptr;
    if (mib_lookup_record(&oid, &record, nullptr) != MIB_OK) state.SkipWithError("no record");
    benchmark::DoNotOptimize(record);
    // The record is freed in every iteration, so both allocation and release are timed.
    mib_free_record(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupRecord);

}  // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
