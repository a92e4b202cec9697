// The GUI's SNMP access against net-snmp's tools on the same private agent,
// in one run, rounds alternating between the two sides:
//   walk   SnmpWalkCollect of the whole interfaces table vs `snmpwalk -v1`,
//          whole processes (snmp_bench_client walk) and in-process;
//   gets   1,000 SnmpRequest gets (each with its own session, as the GUI
//          does) vs net-snmp's cost per request. A process start-up of
//          snmpget (about 15 ms) dwarfs one exchange (well under 1 ms), so
//          net-snmp's per-request cost is taken from snmpwalk -v1 of the
//          agent's whole view (one get-next exchange per row) minus
//          snmpwalk of an empty subtree (start-up and one exchange),
//          divided by the rows. One snmpget process is timed as well, and
//          SnmpWalkCollect of the whole view against that snmpwalk.
// Prints the median of each measure and the ratios (ours / net-snmp).
//   snmp_access_bench [ROUNDS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "snmp/request/snmp_request.h"
#include "support/mib_fixture.h"
#include "support/snmpd_fixture.h"

// Walks compared with snmpwalk go as far as it does: no probe's bounds.
constexpr SnmpWalkBounds kWalkAsSnmpwalk{SIZE_MAX, SIZE_MAX, std::chrono::hours(1)};

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<bool()>& work, bool* ok) {
  auto start = Clock::now();
  *ok = work() && *ok;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time (user + system, ms) of the last program runQuiet ran.
double lastChildCpuMs = 0;

// Runs a program with its output thrown away; true when it exits with `expected`.
bool runQuiet(const std::vector<std::string>& argv, int expected = 0) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* null = std::fopen("/dev/null", "w");
    if (null) {
      dup2(fileno(null), STDOUT_FILENO);
      dup2(fileno(null), STDERR_FILENO);
    }
    setenv("SNMPCONFPATH", "/nonexistent", 1);
    setenv("MIBS", "", 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  lastChildCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

std::string programBeside(const char* self, const char* name) {
  return (std::filesystem::path(self).parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const int gets = 1000;
  testsupport::SnmpdFixture agent;
  if (!agent.start()) {
    std::fprintf(stderr, "snmpd: %s\n", agent.error().c_str());
    return 1;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "oidscope-snmp-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  const std::string database = writeMibFixture(dir);
  {
    MibLockGuard guard(mib_lock());
    if (mib_open_file(database.c_str()) != MIB_OK) return 1;
  }

  const std::string peer = agent.peer();
  const std::string community = agent.readCommunity();
  const std::string ifTable = ".1.3.6.1.2.1.2.2";
  const std::string sysDescr = ".1.3.6.1.2.1.1.1.0";
  const std::string client = programBeside(argv[0], "snmp_bench_client");
  const std::vector<std::string> tool = {"-v1", "-c", community, "-m", "", "-On", peer};
  auto withTool = [&](const char* name, std::vector<std::string> extra) {
    std::vector<std::string> a = {name};
    a.insert(a.end(), tool.begin(), tool.end());
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };

  CSNMPObject probe;
  probe.m_strAgent = peer;
  probe.m_strReadCommunity = community;
  probe.m_strOid = ifTable;
  if (SnmpWalkCollect(probe, kWalkAsSnmpwalk) != 0) return 1;
  size_t rows = std::count(probe.m_strCollected.begin(), probe.m_strCollected.end(), '\n');

  std::string everything;
  testsupport::runProgram(withTool("snmpwalk", {".1"}), &everything, {"SNMPCONFPATH=/nonexistent", "MIBS="});
  size_t viewRows = std::count(everything.begin(), everything.end(), '\n');
  if (viewRows < 100) return 1;

  std::vector<double> walkOurs, walkOursProcess, walkTheirs, getsOurs, getOurProcess, getTheirs, viewTheirs,
      emptyTheirs, viewOurs, viewOursProcess, viewCpuTheirs, viewCpuOurs, walkCpuTheirs, walkCpuOurs;
  bool ok = true;
  for (int round = 0; round < rounds; ++round) {
    walkTheirs.push_back(millisecondsOf([&] { return runQuiet(withTool("snmpwalk", {ifTable})); }, &ok));
    walkCpuTheirs.push_back(lastChildCpuMs);
    walkOursProcess.push_back(
        millisecondsOf([&] { return runQuiet({client, "walk", peer, community, ifTable, database}); }, &ok));
    walkCpuOurs.push_back(lastChildCpuMs);
    walkOurs.push_back(millisecondsOf([&] {
      CSNMPObject r;
      r.m_strAgent = peer;
      r.m_strReadCommunity = community;
      r.m_strOid = ifTable;
      return SnmpWalkCollect(r, kWalkAsSnmpwalk) == 0;
    }, &ok));
    getTheirs.push_back(millisecondsOf([&] { return runQuiet(withTool("snmpget", {sysDescr})); }, &ok));
    viewTheirs.push_back(millisecondsOf([&] { return runQuiet(withTool("snmpwalk", {".1"})); }, &ok));
    viewCpuTheirs.push_back(lastChildCpuMs);
    viewOursProcess.push_back(millisecondsOf([&] { return runQuiet({client, "walk", peer, community, ".1", database}); }, &ok));
    viewCpuOurs.push_back(lastChildCpuMs);
    viewOurs.push_back(millisecondsOf([&] {
      CSNMPObject r;
      r.m_strAgent = peer;
      r.m_strReadCommunity = community;
      r.m_strOid = ".1";
      return SnmpWalkCollect(r, kWalkAsSnmpwalk) == 0;
    }, &ok));
    emptyTheirs.push_back(millisecondsOf([&] { return runQuiet(withTool("snmpwalk", {".1.3.6.1.2.1.1.99"})); }, &ok));
    getOurProcess.push_back(
        millisecondsOf([&] { return runQuiet({client, "get", peer, community, sysDescr, "1", database}); }, &ok));
    getsOurs.push_back(millisecondsOf([&] {
      CSNMPObject r;
      r.m_strAgent = peer;
      r.m_strReadCommunity = community;
      r.m_strOid = sysDescr;
      for (int i = 0; i < gets; ++i) {
        if (SnmpRequest(r, SNMP_KIND_GET) != 0) return false;
      }
      return true;
    }, &ok));
  }
  if (!ok) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }

  double wt = median(walkTheirs), wp = median(walkOursProcess), wo = median(walkOurs);
  double gt = median(getTheirs), gp = median(getOurProcess);
  double vt = median(viewTheirs), et = median(emptyTheirs);
  double perGetTheirs = (vt - et) / static_cast<double>(viewRows);
  double perGetOurs = median(getsOurs) / gets;
  std::printf("agent %s, %d rounds, interfaces table %zu rows, medians in ms\n", peer.c_str(), rounds, rows);
  std::printf("walk  snmpwalk -v1 process          %8.3f\n", wt);
  std::printf("walk  our client process            %8.3f   ratio %.2f\n", wp, wp / wt);
  std::printf("walk  client CPU: snmpwalk %.3f, ours %.3f   ratio %.2f\n", median(walkCpuTheirs),
              median(walkCpuOurs), median(walkCpuOurs) / median(walkCpuTheirs));
  std::printf("walk  SnmpWalkCollect in-process    %8.3f   ratio %.2f\n", wo, wo / wt);
  std::printf("get   snmpget -v1 process           %8.3f\n", gt);
  std::printf("get   our client process, one get   %8.3f   ratio %.2f\n", gp, gp / gt);
  std::printf("gets  %d SnmpRequest in-process   %8.3f\n", gets, median(getsOurs));
  std::printf("view  snmpwalk -v1 of .1, %zu rows   %8.3f\n", viewRows, vt);
  std::printf("view  SnmpWalkCollect of .1 in-process %8.3f   ratio %.2f\n", median(viewOurs),
              median(viewOurs) / vt);
  std::printf("view  our client process of .1        %8.3f   ratio %.2f\n", median(viewOursProcess),
              median(viewOursProcess) / vt);
  std::printf("view  client CPU: snmpwalk %.3f, ours %.3f   ratio %.2f\n", median(viewCpuTheirs),
              median(viewCpuOurs), median(viewCpuOurs) / median(viewCpuTheirs));
  std::printf("view  snmpwalk -v1 of an empty subtree %8.3f\n", et);
  std::printf("per request: ours %.4f, net-snmp %.4f   ratio %.2f\n", perGetOurs, perGetTheirs,
              perGetOurs / perGetTheirs);
  std::printf("%d gets: ours %.1f, net-snmp %.1f (1000 x per request) or %.1f (1000 snmpget processes)\n",
              gets, median(getsOurs), perGetTheirs * gets, gt * gets);
  return 0;
}
