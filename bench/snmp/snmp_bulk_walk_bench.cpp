// The Browser page's walk in version 2c (getbulk rows through CSubtreeWalk,
// each row made as the page makes it, with the program directory's MIB
// database) against net-snmp's snmpbulkwalk -Cr50, whole processes over the
// agent's whole view, alternating in one run.
//   snmp_bulk_walk_bench [ROUNDS] [DATABASE]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/process_timing.h"
#include "support/snmpd_fixture.h"

int main(int argc, char** argv) {
  using namespace benchsupport;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
  const std::string database = argc > 2 ? argv[2] : (self.parent_path() / "bin" / "rfc.bin").string();
  const std::string client = (self / "snmp_bench_client").string();
  const std::string confDir =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/snmp-bulk-walk-bench-conf";
  mkdir(confDir.c_str(), 0755);
  setenv("SNMPCONFPATH", confDir.c_str(), 1);

  testsupport::SnmpdFixture agent;
  if (!agent.start()) {
    std::fprintf(stderr, "snmpd: %s\n", agent.error().c_str());
    return 1;
  }
  std::vector<Client> clients = {
      {"Browser bulk walk (2c)", {client, "bulkwalk", agent.peer(), "public", ".1", database}, {}},
      {"client start-up + database load", {client, "bulkwalk", agent.peer(), "public", ".1.3.6.1.2.1.1.1.0", database}, {}},
      {"snmpbulkwalk -Cr50 -m ''", {"snmpbulkwalk", "-v2c", "-Cr50", "-On", "-m", "", "-M", confDir, "-c", "public", agent.peer(), ".1"}, {}},
  };
  const std::string ours = confDir + "/ours.out", theirs = confDir + "/theirs.out";
  timeProcess(clients[0].argv, ours.c_str());
  timeProcess(clients[2].argv, theirs.c_str());
  const size_t oursCount = countLines(ours.c_str(), '.'), theirsCount = countLines(theirs.c_str(), '.');
  std::printf("database %s\nrows: ours %zu, snmpbulkwalk %zu (its last line is the end of the view)\n",
              database.c_str(), oursCount, theirsCount);
  if (oursCount == 0 || oursCount + 3 < theirsCount || oursCount > theirsCount) return 1;
  runAlternating(clients, rounds);
  // The page walks inside the running program, whose database is loaded:
  // its walk is the whole client less its start-up and load.
  std::vector<double> whole, startup, tool;
  for (int r = 0; r < rounds; ++r) {
    whole.push_back(clients[0].samples[static_cast<size_t>(r)].wall);
    startup.push_back(clients[1].samples[static_cast<size_t>(r)].wall);
    tool.push_back(clients[2].samples[static_cast<size_t>(r)].wall);
  }
  const double walk = median(whole) - median(startup);
  std::printf("walk alone (whole client less start-up and load): %.1f ms; / snmpbulkwalk wall %.2fx\n", walk * 1e3,
              walk / median(tool));
  return 0;
}
