// The Browser page walking the whole view of a private snmpd against
// net-snmp's tools on the same agent, in one run whose rounds alternate
// between the four: `snmpwalk -v1 -On`, the page walking in version 1,
// `snmpbulkwalk -v2c -Cr50 -On`, the page walking with getbulks (the agent's
// version set to 2c in the version memory):
//   wall      Start pressed to the page Idle again, against the tool's
//             process from start to exit (target: at most 1.2 times, for
//             either version);
//   CPU       the tool's user and system time against the page process's
//             during the walk (every thread), for where the wall time goes;
//   stall     the longest the GUI thread's event loop did not run during
//             the walk, seen by a 1 ms timer (target: none over 50 ms);
//   memory    heap in use after the walk minus before it (the list emptied
//             first), per 1,000 listed rows; and the growth of the
//             resident set in the first round.
// For where the time goes, each round also times WalkAgent in-process
// without the page: bare (the exchanges only) and building the page's rows
// (names, access and value texts from the MIB database) as each answer
// comes, in either version: the serial cost of the rows, which the page
// hides by building them while it waits for the next answer.
// The page runs offscreen over the installed everyday database (user.bin of
// the program directory), walking from .1.3 as with nothing selected.
// Prints each round and the medians.
//   walk_page_bench [ROUNDS]
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/process_timing.h"
#include "browser/walk/walk_agent.h"
#include "browser/walk/walk_row_builder.h"
#include "snmp/request/agent_versions.h"
#include "browser/walk/walk_page.h"
#include "mibdb/db/mib.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_types.h"
#include "platform/messages/message_service.h"
#include "support/snmpd_fixture.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/snmp_setting_doc.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs a program with its output thrown away; its wall time in ms, or -1.
// CPU time (user and system) of a rusage, in ms.
double cpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// CPU time of this process so far (every thread), in ms.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return cpuMs(u);
}

double lastProgramCpuMs = 0;  // the CPU time of the last program timeProgram ran

// The wall time of the reference tool in milliseconds (it exits the
// benchmark when the tool fails).
double timeProgram(const std::vector<std::string>& argv) {
  const benchsupport::Sample s = benchsupport::timeProcess(argv, "/dev/null");
  lastProgramCpuMs = s.cpu * 1000;
  return s.wall * 1000;
}

size_t heapInUse() { return mallinfo2().uordblks; }

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A sink that counts rows, and optionally builds each row's texts as the
// page's walk thread does.
class TimingSink : public WalkRowSink {
 public:
  explicit TimingSink(bool buildRows) : buildRows_(buildRows) {}
  int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) override {
    if (buildRows_) {
      WalkRowBuilder::Batch batch(builder_);  // as the page's walk thread builds an answer's rows
      const WalkRow row = builder_.Build(oid, QString::fromLatin1(oidText), value);
      bytes_ += size_t(row.fullName.size() + row.access.size() + row.value.size() + row.valueTip.size());
    }
    bytes_ += std::strlen(oidText);
    ++rows;
    return 1;
  }
  bool StopRequested() override { return false; }
  int rows = 0;

 private:
  bool buildRows_;
  WalkRowBuilder builder_;
  size_t bytes_ = 0;
};

// The version the walks of the agent at 127.0.0.1 use from now on.
void walkWithVersion(int version) { CAgentVersions::Instance().Force("127.0.0.1", version); }

double timeWalkAgent(const testsupport::SnmpdFixture& agent, bool buildRows) {
  CSNMPObject record;
  record.m_strOid = ".1.3";
  record.m_strAgent = "127.0.0.1";
  record.m_strReadCommunity = agent.readCommunity();
  TimingSink sink(buildRows);
  const auto start = Clock::now();
  if (WalkAgent(record, sink) != WALK_RESULT_OK) return -1;
  return msSince(start);
}

std::string findDatabase(const char* argv0) {
  if (const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR")) return std::string(dir) + "/user.bin";
  // bench/walk_page_bench beside bin/ in the build tree.
  return (std::filesystem::path(argv0).parent_path().parent_path() / "bin" / "user.bin").string();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("OIDSCOPE_LOCAL_HOST", "127.0.0.1", 1);
  const std::string database = findDatabase(argv[0]);
  QApplication app(argc, argv);

  testsupport::SnmpdFixture agent;
  if (!agent.start()) {
    std::fprintf(stderr, "snmpd: %s\n", agent.error().c_str());
    return 1;
  }
  {
    MibLockGuard lock(mib_lock());
    if (mib_open_file(database.c_str()) != MIB_OK) {
      std::fprintf(stderr, "cannot load %s\n", database.c_str());
      return 1;
    }
  }
  MessageService::instance().setPresenter([](const OperatorMessage& m) {
    std::fprintf(stderr, "message: %s\n", m.text.c_str());
    return MessageAnswer::Ok;
  });
  SnmpSessionSettings sessions;
  sessions.defaultPort = agent.port();
  SnmpMgrSetSessionSettings(sessions);
  CSNMPAgent defaultAgent;
  defaultAgent.m_strHostName = "localhost";
  defaultAgent.m_strIPAddress = "127.0.0.1";
  defaultAgent.m_strReadCommunity = agent.readCommunity();
  defaultAgent.m_strWriteCommunity = agent.writeCommunity();
  SetDefaultAgent(defaultAgent);
  MibSession session;  // nothing selected: the whole MIB

  SettingDoc().SetDefaults();
  CWalkPage page(session);
  page.resize(900, 600);
  page.SetUp();
  page.show();

  // The event loop's pulse: the longest gap between two ticks of a 1 ms timer.
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  pulse.setInterval(1);
  Clock::time_point lastTick = Clock::now();
  double longestGap = 0;
  QObject::connect(&pulse, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
  });

  const std::vector<std::string> snmpwalk = {"snmpwalk", "-v1", "-On", "-m", "", "-M", "/nonexistent", "-c",
                                             agent.readCommunity(), agent.peer(), ".1.3"};
  const std::vector<std::string> snmpbulkwalk = {"snmpbulkwalk", "-v2c", "-Cr50", "-On", "-m", "", "-M",
                                                 "/nonexistent", "-c", agent.readCommunity(), agent.peer(), ".1.3"};
  ::setenv("SNMPCONFPATH", "/nonexistent", 1);
  ::setenv("MIBS", "", 1);

  // The version memory in a folder of the run's own; the version of each
  // walk is set before it.
  char memoryDir[] = "/tmp/walk_page_bench.XXXXXX";
  if (!::mkdtemp(memoryDir)) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const std::string memoryFile = std::string(memoryDir) + "/" + CAgentVersions::kFileName;
  CAgentVersions::Instance().Load(memoryFile);

  double lastPageCpuMs = 0;  // CPU time of the last page walk (all threads, the 1 ms pulse included)
  // One walk of the page: its wall time; the rows, the longest stall and
  // the heap growth per 1,000 rows (KB) into the arguments.
  auto pageWalk = [&](int* rows, double* stall, double* heapKbPerThousand, double* rssKbPerThousand) {
    page.findChild<QPushButton*>(QStringLiteral("removeButton"))
        ->click();  // the list of the round before is released first
    app.processEvents();
    const size_t heapBefore = heapInUse();
    const size_t rssBefore = residentBytes();
    QEventLoop loop;
    QObject::connect(&page, &CWalkPage::walkFinished, &loop, &QEventLoop::quit);
    longestGap = 0;
    lastTick = Clock::now();
    pulse.start();
    const auto start = Clock::now();
    const double cpuBefore = processCpuMs();
    page.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    loop.exec();
    const double o = msSince(start);
    lastPageCpuMs = processCpuMs() - cpuBefore;
    pulse.stop();
    *rows = page.WalkRowCount();
    *stall = longestGap;
    *heapKbPerThousand = (double(heapInUse()) - double(heapBefore)) / *rows * 1000.0 / 1024.0;
    *rssKbPerThousand = (double(residentBytes()) - double(rssBefore)) / *rows * 1000.0 / 1024.0;
    return o;
  };

  struct Series {
    std::vector<double> theirs, ours, ratios, stalls, perThousand, theirCpu, ourCpu;
    double firstRssPerThousand = 0;
    int rows = 0;
  } v1, v2c;
  std::vector<double> bare, built, bareBulk, builtBulk;
  std::printf("round  version  tool ms  page ms  ratio  longest stall ms  heap KB/1000 rows\n");
  for (int round = 0; round < rounds; ++round) {
    for (int version : {SNMP_VERSION_1, SNMP_VERSION_2C}) {
      Series& series = version == SNMP_VERSION_1 ? v1 : v2c;
      const double t = timeProgram(version == SNMP_VERSION_1 ? snmpwalk : snmpbulkwalk);
      if (t < 0) {
        std::fprintf(stderr, "%s failed\n", version == SNMP_VERSION_1 ? "snmpwalk" : "snmpbulkwalk");
        return 1;
      }
      walkWithVersion(version);
      if (version == SNMP_VERSION_1) {
        bare.push_back(timeWalkAgent(agent, false));
        built.push_back(timeWalkAgent(agent, true));
      } else {
        bareBulk.push_back(timeWalkAgent(agent, false));
        builtBulk.push_back(timeWalkAgent(agent, true));
      }
      double stall = 0, heap = 0, rss = 0;
      const double o = pageWalk(&series.rows, &stall, &heap, &rss);
      if (round == 0) series.firstRssPerThousand = rss;
      series.theirCpu.push_back(lastProgramCpuMs);
      series.ourCpu.push_back(lastPageCpuMs);
      series.theirs.push_back(t);
      series.ours.push_back(o);
      series.ratios.push_back(o / t);
      series.stalls.push_back(stall);
      series.perThousand.push_back(heap);
      std::printf("%5d  %7s  %7.1f  %7.1f  %5.2f  %16.1f  %17.1f\n", round + 1,
                  version == SNMP_VERSION_1 ? "1" : "2c", t, o, o / t, stall, heap);
    }
  }
  auto report = [](const char* what, const char* tool, const Series& s) {
    std::printf("%s: %d rows per walk\n", what, s.rows);
    std::printf("  median: %s %.1f ms, page %.1f ms, ratio %.2f (target <= 1.20)\n", tool, median(s.theirs),
                median(s.ours), median(s.ratios));
    std::printf("  median client CPU: %s %.1f ms, page %.1f ms (walk and GUI threads)\n", tool, median(s.theirCpu),
                median(s.ourCpu));
    std::printf("  median longest GUI stall: %.1f ms (target <= 50), worst %.1f ms\n", median(s.stalls),
                *std::max_element(s.stalls.begin(), s.stalls.end()));
    std::printf("  median heap growth: %.1f KB per 1,000 rows; resident set growth of the first walk: %.1f KB per "
                "1,000 rows\n",
                median(s.perThousand), s.firstRssPerThousand);
  };
  report("version 1", "snmpwalk -v1", v1);
  report("version 2c", "snmpbulkwalk -v2c -Cr50", v2c);
  std::printf("median WalkAgent alone: version 1 %.1f ms bare, %.1f ms building the rows; getbulks %.1f ms bare, "
              "%.1f ms building the rows\n",
              median(bare), median(built), median(bareBulk), median(builtBulk));
  CAgentVersions::Instance().Reset();
  std::filesystem::remove_all(memoryDir);
  page.ShutDown();
  return 0;
}
