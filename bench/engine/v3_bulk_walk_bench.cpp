// Whole-process bulk walk of the test agent's whole view in SNMP version 3,
// authPriv with SHA-256 and AES: the zuzavi tool (bulk, max-repetitions 50)
// against net-snmp's snmpbulkwalk -v3 -Cr50 with the same user, run
// alternately in one run on the same private snmpd, with zuzavi's version-2c
// bulk walk of the same view beside them (what the security costs). Reports
// the median wall time and client CPU time of each, and the ratios.
//
//   zuzavi_v3_bulk_walk_bench [ROUNDS]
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
  const std::string confDir =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/v3-bulk-walk-bench-conf";
  mkdir(confDir.c_str(), 0755);
  setenv("SNMPCONFPATH", confDir.c_str(), 1);
  setenv("SNMP_PERSISTENT_DIR", confDir.c_str(), 1);

  testsupport::SnmpdFixture agent;
  testsupport::SnmpdFixture::Options options;
  options.separateState = true;
  options.extraConfig = {"createUser bench SHA-256 bench-auth-password AES bench-priv-password", "rouser bench priv"};
  if (!agent.start(options)) {
    std::fprintf(stderr, "snmpd: %s\n", agent.error().c_str());
    return 1;
  }
  const std::string port = std::to_string(agent.port());
  const std::string at = "agent 127.0.0.1; port " + port + "; ";
  std::vector<Client> clients = {
      {"zuzavi bulk (3, SHA-256/AES)",
       {ZUZAVI_PROGRAM, "-n", at + "version 3; usm bench SHA-256 bench-auth-password AES bench-priv-password; bulk .1"},
       {}},
      {"snmpbulkwalk -v3 -Cr50 -m ''",
       {"snmpbulkwalk", "-v3", "-l", "authPriv", "-u", "bench", "-a", "SHA-256", "-A", "bench-auth-password", "-x",
        "AES", "-X", "bench-priv-password", "-Cr50", "-On", "-m", "", "-M", confDir, agent.peer(), ".1"},
       {}},
      // What the security costs: the same view in version 2c.
      {"zuzavi bulk (2c)", {ZUZAVI_PROGRAM, "-n", at + "community public; version 2c; bulk .1"}, {}},
  };

  // Both list the agent's view (snmpbulkwalk adds a line for its end).
  const std::string ours = confDir + "/zuzavi.out", theirs = confDir + "/snmpbulkwalk.out";
  timeProcess(clients[0].argv, ours.c_str());
  timeProcess(clients[1].argv, theirs.c_str());
  const size_t oursCount = countLines(ours.c_str(), '.'), theirsCount = countLines(theirs.c_str(), '.');
  std::printf("variables: zuzavi %zu, snmpbulkwalk %zu (its last line is the end of the view)\n", oursCount,
              theirsCount);
  if (oursCount == 0 || oursCount + 3 < theirsCount || oursCount > theirsCount) return 1;

  runAlternating(clients, rounds);
  return 0;
}
