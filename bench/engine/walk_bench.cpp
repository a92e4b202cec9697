// Whole-process walk of the test agent's MIB (.1.3, SNMP version 1): the
// zuzavi tool against net-snmp's snmpwalk, run alternately in one run on the
// same private snmpd. Reports the median wall time and the median CPU time
// (user + system) of each client process, and the ratios.
//
//   zuzavi_walk_bench [ROUNDS]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/process_timing.h"
#include "support/snmpd_fixture.h"

int main(int argc, char** argv) {
  using namespace benchsupport;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  // net-snmp must not read the machine's configuration ("mibs :").
  const std::string confDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/walk-bench-conf";
  mkdir(confDir.c_str(), 0755);
  setenv("SNMPCONFPATH", confDir.c_str(), 1);

  testsupport::SnmpdFixture agent;
  if (!agent.start()) {
    std::fprintf(stderr, "snmpd: %s\n", agent.error().c_str());
    return 1;
  }
  const std::string port = std::to_string(agent.port());
  std::vector<Client> clients = {
      {"zuzavi walk", {ZUZAVI_PROGRAM, "-n", "agent 127.0.0.1; port " + port + "; community public; walk .1.3"}, {}},
      {"snmpwalk -m ''", {"snmpwalk", "-v1", "-On", "-m", "", "-c", "public", agent.peer(), ".1.3"}, {}},
      {"snmpwalk (default MIBs)", {"snmpwalk", "-v1", "-On", "-c", "public", agent.peer(), ".1.3"}, {}},
  };

  // Both list the same number of variables.
  const std::string ours = confDir + "/zuzavi.out", theirs = confDir + "/snmpwalk.out";
  timeProcess(clients[0].argv, ours.c_str());
  timeProcess(clients[1].argv, theirs.c_str());
  const size_t oursCount = countLines(ours.c_str(), '.'), theirsCount = countLines(theirs.c_str(), '.');
  std::printf("variables: zuzavi %zu, snmpwalk %zu\n", oursCount, theirsCount);
  if (oursCount != theirsCount || oursCount == 0) return 1;

  runAlternating(clients, rounds);
  return 0;
}
