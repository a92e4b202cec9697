// The zuzavi tool speaking version 2c as a whole process, against net-snmp's
// agent and tools: a bulk walk of the whole agent lists what snmpbulkwalk
// lists, Counter64 values, exceptions, getbulk, the version command, and
// version-2c traps and informs on a port that needs no superuser.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/tool_process.h"
#include "engine/variable_listing.h"
#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::runProgram;
using testsupport::SnmpdFixture;

struct ToolResult {
  int status = -1;
  std::string out, err;
};

class V2cToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(agent().running()) << agent().error();
    std::string pattern = (fs::temp_directory_path() / "zuzavi-v2c-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ + "/conf");
    fs::permissions(dir_, fs::perms::all);  // the listener may run as an ordinary user
  }
  void TearDown() override { fs::remove_all(dir_); }

  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }
  std::string agentLine() const {
    return "agent 127.0.0.1; port " + std::to_string(agent().port()) + "; community " + agent().readCommunity() + "; ";
  }
  // The tool with numeric identifiers; standard error apart.
  ToolResult zuzavi(const std::string& line) const {
    ToolResult r;
    const std::string out = dir_ + "/out.txt", err = dir_ + "/err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fdOut, STDOUT_FILENO);
      dup2(fdErr, STDERR_FILENO);
      execl(ZUZAVI_PROGRAM, ZUZAVI_PROGRAM, "-n", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.out = o.str();
    r.err = e.str();
    return r;
  }
  // A net-snmp tool with no MIBs and no configuration of the machine's.
  std::string netsnmp(std::vector<std::string> argv) const {
    argv.insert(argv.begin() + 1, {"-On", "-m", "", "-M", dir_ + "/conf", "-c", agent().readCommunity()});
    std::string out;
    EXPECT_EQ(runProgram(argv, &out, {"SNMPCONFPATH=" + dir_ + "/conf"}), 0) << argv[0];
    return out;
  }
  std::string dir_;
};

// Tables whose rows depend on the client asking (its UDP socket, its process).
bool clientDependent(const std::string& oid) {
  for (const char* prefix : {".1.3.6.1.2.1.7.5.", ".1.3.6.1.2.1.7.7.", ".1.3.6.1.2.1.25.4.", ".1.3.6.1.2.1.25.5."})
    if (oid.rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<ListedVariable> withoutClientRows(std::vector<ListedVariable> vars) {
  std::erase_if(vars, [](const ListedVariable& v) { return clientDependent(v.oid) || v.type == "No more variables left in this MIB View (It is past the end of the MIB tree)"; });
  return vars;
}

TEST_F(V2cToolTest, BulkWalkOfTheWholeAgentListsWhatSnmpbulkwalkLists) {
  const std::vector<std::string> walk = {"snmpbulkwalk", "-v2c", "-Cr50", agent().peer(), ".1"};
  const auto before = withoutClientRows(parseNetSnmpListing(netsnmp(walk)));
  const ToolResult ours = zuzavi(agentLine() + "version 2c; print decimal type; bulk .1");
  const auto after = withoutClientRows(parseNetSnmpListing(netsnmp(walk)));
  ASSERT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.err, "");
  const auto listed = withoutClientRows(parseZuzaviListing(ours.out));
  ASSERT_GT(listed.size(), 1000u);
  ASSERT_EQ(listed.size(), before.size());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(before[i].oid);
    ASSERT_EQ(listed[i].oid, before[i].oid);
    ASSERT_EQ(after[i].oid, before[i].oid);
    // Opaque values wrap floats that net-snmp unpacks and zuzavi shows as octets.
    if (before[i].type == "Opaque") continue;
    EXPECT_EQ(listed[i].type, before[i].type);
    // A value that stood still while both reference walks ran must be ours;
    // a counter that moved must lie between them.
    if (before[i].value == after[i].value) {
      EXPECT_EQ(listed[i].value, before[i].value);
    } else if (before[i].type == "counter" || before[i].type == "counter64" || before[i].type == "time ticks") {
      const auto v = std::strtoull(listed[i].value.c_str(), nullptr, 10);
      EXPECT_LE(std::strtoull(before[i].value.c_str(), nullptr, 10), v);
      EXPECT_LE(v, std::strtoull(after[i].value.c_str(), nullptr, 10));
    }
  }
}

TEST_F(V2cToolTest, Counter64ExceptionsAndGetbulk) {
  // ifHCInOctets of the loopback interface: traffic of our own requests, so
  // it may only grow from one reading to the next.
  const std::string hcIn = ".1.3.6.1.2.1.31.1.1.1.6.1";
  const auto first = parseNetSnmpListing(netsnmp({"snmpget", "-v2c", agent().peer(), hcIn}));
  const ToolResult ours = zuzavi(agentLine() + "version 2c; print decimal type; get " + hcIn);
  const auto last = parseNetSnmpListing(netsnmp({"snmpget", "-v2c", agent().peer(), hcIn}));
  ASSERT_EQ(ours.status, 0) << ours.err;
  const auto listed = parseZuzaviListing(ours.out);
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(listed[0].type, "counter64");
  const auto v = std::strtoull(listed[0].value.c_str(), nullptr, 10);
  EXPECT_LE(std::strtoull(first[0].value.c_str(), nullptr, 10), v);
  EXPECT_LE(v, std::strtoull(last[0].value.c_str(), nullptr, 10));

  struct Case {
    std::string line, out, err;
  };
  const std::vector<Case> cases = {
      {"version 2c; get .1.3.6.1.2.1.1.1.5", ".1.3.6.1.2.1.1.1.5 \tSNMP error value -- no such instance\n", ""},
      {"version 2c; get .1.3.6.1.2.1.99.1.0", ".1.3.6.1.2.1.99.1.0 \tSNMP error value -- no such object\n", ""},
      {"version 2c; getnext .1.3.6.1.6.3.16.1.5.2.1.6.6.95.110.111.110.101.95.1.2",
       ".1.3.6.1.6.3.16.1.5.2.1.6.6.95.110.111.110.101.95.1.2 \tSNMP error value -- end of MIB view\n", ""},
      // Version 1 has no exceptions: the agent reports the variable in error.
      {"version 1; get .1.3.6.1.2.1.1.1.5", "",
       "zuzavi: Error returned from agent: no such variable\nzuzavi: Variable in error: .1.3.6.1.2.1.1.1.5\n"},
      // getbulk of three repetitions: the three variables after ifIndex.1... in order.
      {"version 2c; getbulk .1.3.6.1.2.1.1.9.1.2.1", "", ""},
      {"version 4", "", "zuzavi: Syntax error, syntax is: VERsion [1 | 2c | 3]\t\t\n"},
      {"version 2c; version", "     SNMP version            2c\n", ""},
      {"version 2c; version 1; bulk .1.3.6.1.2.1.1", "", "zuzavi: Bulk only available with SNMP version 2.\n"},
      // A trap port is a UDP port; nothing listens on a wrong one.
      {"traplisten 0", "", "zuzavi: Syntax error, syntax is: TRAPlisten [<trap port number>]\t\n"},
      {"traplisten 65536", "", "zuzavi: Syntax error, syntax is: TRAPlisten [<trap port number>]\t\n"},
      {"traplisten port", "", "zuzavi: Syntax error, syntax is: TRAPlisten [<trap port number>]\t\n"},
      {"traplisten 1162 1163", "", "zuzavi: Syntax error, syntax is: TRAPlisten [<trap port number>]\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ToolResult r = zuzavi(agentLine() + c.line);
    EXPECT_EQ(r.err, c.err);
    if (c.line.find("getbulk") == std::string::npos) {
      EXPECT_EQ(r.out, c.out);
      continue;
    }
    // The getbulk answer: max-repetitions 50 rows from the variable asked,
    // in the agent's order, as snmpbulkget lists them.
    const auto theirs = parseNetSnmpListing(
        netsnmp({"snmpbulkget", "-v2c", "-Cn0", "-Cr50", agent().peer(), ".1.3.6.1.2.1.1.9.1.2.1"}));
    const auto mine = parseZuzaviListing(zuzavi(agentLine() + "version 2c; print decimal type; getbulk "
                                                               ".1.3.6.1.2.1.1.9.1.2.1").out);
    ASSERT_EQ(mine.size(), theirs.size());
    ASSERT_EQ(mine.size(), 50u);
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i].oid, theirs[i].oid);
  }
  const ToolResult status = zuzavi("version 2c; status");
  EXPECT_NE(status.out.find("     SNMP destination port   161\n     SNMP version            2c\n"), std::string::npos);
}

using Listener = enginetest::ToolProcess;

TEST_F(V2cToolTest, Version2cTrapsAndInformsOnAnOrdinaryPort) {
  const uint16_t port = testsupport::freeUdpPort();
  ASSERT_GT(port, 1023);
  std::vector<std::string> argv = {ZUZAVI_PROGRAM, "-n", "traplisten " + std::to_string(port)};
  // Above 1023 no superuser is needed: run it as nobody where we can.
  if (geteuid() == 0 &&
      runProgram({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ZUZAVI_PROGRAM, "--help"}, nullptr) == 0)
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  Listener tool(argv, dir_ + "/traps.txt");
  const std::string to = "127.0.0.1:" + std::to_string(port);
  const std::vector<std::string> env = {"SNMPCONFPATH=" + dir_ + "/conf"};

  // The listener may still be binding: the trap goes again until it is seen.
  std::string ignored;
  for (int i = 0; i < 50 && !tool.waitForLines(1, 100ms); ++i) {
    ASSERT_EQ(runProgram({"snmptrap", "-v2c", "-On", "-m", "", "-M", dir_ + "/conf", "-c", "public", to, "4242",
                          ".1.3.6.1.6.3.1.1.5.1", ".1.3.6.1.2.1.1.5.0", "s", "trap-test"},
                         &ignored, env),
              0);
  }
  ASSERT_TRUE(tool.waitForLines(4, 5000ms)) << tool.output();
  // An inform is printed and answered: snmpinform waits for the answer (no
  // retries, one second) and fails without it.
  std::string out;
  const std::string before = tool.output();
  const size_t lines = static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  EXPECT_EQ(runProgram({"snmpinform", "-v2c", "-On", "-m", "", "-M", dir_ + "/conf", "-c", "public", "-r", "0",
                        "-t", "1", to, "77", ".1.3.6.1.4.1.8072.2.3.0.1", ".1.3.6.1.6.3.1.1.4.3.0", "o",
                        ".1.3.6.1.4.1.8072"},
                       &out, env),
            0);
  ASSERT_TRUE(tool.waitForLines(lines + 4, 5000ms)) << tool.output();

  std::vector<std::string> printed;
  std::istringstream in(tool.output());
  for (std::string l; std::getline(in, l);) printed.push_back(l);
  const std::string stamp = "[0-9]{2}/[0-9]{2}/[0-9]{2} [ 0-9][0-9]:[0-9]{2}:[0-9]{2} ";
  const std::string sender = "127\\.0\\.0\\.1  ([^ ]{8,}|[^ ]{0,7} +) ";
  // The first trap's four lines: the line, then sysUpTime.0, snmpTrapOID.0, sysName.0.
  EXPECT_TRUE(std::regex_match(printed[0], std::regex(stamp + "\\.1\\.3\\.6\\.1\\.6\\.3\\.1\\.1\\.5\\.1  4242            " +
                                                      sender + "\\.1\\.3\\.6\\.1\\.6\\.3\\.1\\.1\\.5")))
      << printed[0];
  EXPECT_EQ(printed[1], "     .1.3.6.1.2.1.1.3.0 \t4242 (0:00:42.42)");
  EXPECT_EQ(printed[2], "     .1.3.6.1.6.3.1.1.4.1.0 \t.1.3.6.1.6.3.1.1.5.1");
  EXPECT_EQ(printed[3], "     .1.3.6.1.2.1.1.5.0 \t\"trap-test\"");
  // The inform: its enterprise from snmpTrapEnterprise.0.
  ASSERT_GE(printed.size(), lines + 4);
  EXPECT_TRUE(std::regex_match(printed[lines], std::regex(stamp + "\\.1\\.3\\.6\\.1\\.4\\.1\\.8072\\.2\\.3\\.0\\.1 77 +" +
                                                          sender + "\\.1\\.3\\.6\\.1\\.4\\.1\\.8072")))
      << printed[lines];

  // The same port over IPv6: an inform from ::1 is printed with its source and answered there.
  const size_t lines6 = printed.size();
  EXPECT_EQ(runProgram({"snmpinform", "-v2c", "-On", "-m", "", "-M", dir_ + "/conf", "-c", "public", "-r", "0",
                        "-t", "1", "udp6:[::1]:" + std::to_string(port), "78", ".1.3.6.1.4.1.8072.2.3.0.1",
                        ".1.3.6.1.6.3.1.1.4.3.0", "o", ".1.3.6.1.4.1.8072"},
                       &out, env),
            0)
      << out;
  ASSERT_TRUE(tool.waitForLines(lines6 + 4, 5000ms)) << tool.output();
  printed.clear();
  std::istringstream in6(tool.output());
  for (std::string l; std::getline(in6, l);) printed.push_back(l);
  EXPECT_TRUE(std::regex_match(printed[lines6], std::regex(stamp + "\\.1\\.3\\.6\\.1\\.4\\.1\\.8072\\.2\\.3\\.0\\.1 78 +"
                                                           "::1 +([^ ]+ )?\\.1\\.3\\.6\\.1\\.4\\.1\\.8072")))
      << printed[lines6];
}

// An agent on udp6:[::1]:PORT: the whole walk lists what snmpbulkwalk lists
// of it, and each way of naming an IPv6 agent reaches it.
TEST_F(V2cToolTest, Ipv6AgentWalksAsSnmpbulkwalkDoes) {
  SnmpdFixture agent6;
  SnmpdFixture::Options options;
  options.ipv6 = true;
  ASSERT_TRUE(agent6.start(options)) << agent6.error();
  const std::string port = std::to_string(agent6.port());
  const auto theirs =
      withoutClientRows(parseNetSnmpListing(netsnmp({"snmpbulkwalk", "-v2c", "-Cr50", agent6.peer(), ".1.3.6.1.2.1.1"})));
  ASSERT_GT(theirs.size(), 5u);
  for (const std::string& agentText : std::vector<std::string>{"udp6:[::1]:" + port, "[::1]:" + port, "::1; port " + port,
                                      "udp6:::1; port " + port}) {
    SCOPED_TRACE(agentText);
    const ToolResult ours =
        zuzavi("agent " + agentText + "; community public; version 2c; print decimal type; bulk .1.3.6.1.2.1.1");
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.err, "");
    const auto listed = withoutClientRows(parseZuzaviListing(ours.out));
    ASSERT_EQ(listed.size(), theirs.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(listed[i].oid, theirs[i].oid);
      // sysUpTime moves between the two walks.
      if (theirs[i].oid != ".1.3.6.1.2.1.1.3.0") {
        EXPECT_EQ(listed[i].value, theirs[i].value) << theirs[i].oid;
      }
    }
  }
  const ToolResult status = zuzavi("agent [::1]:" + port + "; status");
  EXPECT_NE(status.out.find("     Agent                   ::1 ("), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("     SNMP destination port   " + port + "\n"), std::string::npos) << status.out;
}

}  // namespace
