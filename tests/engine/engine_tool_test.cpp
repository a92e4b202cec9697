// The zuzavi tool as a whole process: the trap listener receiving traps that
// net-snmp's snmptrap sends to 127.0.0.1:162, and Ctrl-C ending a trap
// listener or a repeating request cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/tool_process.h"
#include "support/mib_fixture.h"
#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using enginetest::ToolProcess;

// True once a UDP socket is bound to the port (from /proc/net/udp).
bool udpPortBound(int port, std::chrono::milliseconds limit) {
  char needle[16];
  // Ports appear in the file as four uppercase hex digits after a colon, so 162 is searched as
  // ":00A2 ". The file lists IPv4 sockets only.
  std::snprintf(needle, sizeof needle, ":%04X ", port);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in("/proc/net/udp");
    std::string line;
    // This first read skips the header line.
    std::getline(in, line);
    while (std::getline(in, line))
      if (line.substr(0, 40).find(needle) != std::string::npos) return true;
    // The file is re-read every 20 ms until the limit passes.
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class ToolTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, giving each test its own new directory. TearDown removes
  // it whatever the outcome.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuzavi-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(ToolTest, TrapListenerPrintsTrapsUntilCtrlC) {
  // Port 162 is below 1024, so binding it needs the superuser.
  if (geteuid() != 0) GTEST_SKIP() << "the trap port needs the superuser";
  const std::string db = writeMibFixture(dir_);
  ToolProcess tool({ZUZAVI_PROGRAM, "-f", db, "traplisten"}, dir_ + "/out.txt");
  // A trap sent before the listener has bound its port would be lost, so the test waits for the
  // port first.
  ASSERT_TRUE(udpPortBound(162, 5000ms)) << tool.output();

  std::string ignored;
  // This is a version-1 vendor trap with no MIBs loaded: enterprise .8072.2.3, generic 6, specific
  // 17, uptime 4242 and two bindings. It should print the trap line plus one line per binding,
  // three in all.
  ASSERT_EQ(testsupport::runProgram({"snmptrap", "-v1", "-m", "", "-c", "public", "127.0.0.1:162",
                                     ".1.3.6.1.4.1.8072.2.3", "127.0.0.1", "6", "17", "4242", ".1.3.6.1.2.1.1.5.0",
                                     "s", "trap-test", ".1.3.6.1.2.1.2.2.1.1.1", "i", "1"},
                                    &ignored),
            0);
  ASSERT_TRUE(tool.waitForLines(3, 5000ms)) << tool.output();
  // This is a cold start with no bindings, adding exactly one line for a total of four.
  ASSERT_EQ(testsupport::runProgram({"snmptrap", "-v1", "-m", "", "-c", "public", "127.0.0.1:162",
                                     ".1.3.6.1.4.1.99998", "127.0.0.1", "0", "0", "77"},
                                    &ignored),
            0);
  ASSERT_TRUE(tool.waitForLines(4, 5000ms)) << tool.output();
  // The interrupted listener must exit with status 0 within three seconds.
  EXPECT_EQ(tool.interrupt(3000ms), 0);

  std::vector<std::string> lines;
  std::istringstream in(tool.output());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u) << tool.output();
  // The hour may be padded with a space, matching the trap line format.
  const std::string stamp = "[0-9]{2}/[0-9]{2}/[0-9]{2} [ 0-9][0-9]:[0-9]{2}:[0-9]{2} ";
  // Sender's host name: whatever the resolver says for 127.0.0.1, padded to 8.
  const std::string sender = "127\\.0\\.0\\.1  ([^ ]{8,}|[^ ]{0,7} +) ";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "Vendor specific #17   4242            " + sender +
                                                    "\\.1\\.3\\.6\\.1\\.4\\.1\\.8072\\.2\\.3")))
      << lines[0];
  // Bindings are printed with names because the tool runs with the fixture database and without
  // -n.
  EXPECT_EQ(lines[1], "     sysName.0 \t\"trap-test\"");
  EXPECT_EQ(lines[2], "     ifIndex.1 \t1 ");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex(stamp + "Cold start            77              " + sender +
                                                    "\\.1\\.3\\.6\\.1\\.4\\.1\\.99998")))
      << lines[3];
}

TEST_F(ToolTest, CtrlCEndsARepeatingRequest) {
  testsupport::SnmpdFixture& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  ToolProcess tool({ZUZAVI_PROGRAM, "-n",
                    "agent 127.0.0.1; port " + std::to_string(agent.port()) +
                        "; community public; repeat 1; repeatsep ----; get .1.3.6.1.2.1.2.2.1.1.1"},
                   dir_ + "/out.txt");
  // Three lines mean at least one full round and its separator have been printed, so the request
  // has repeated before it is interrupted.
  ASSERT_TRUE(tool.waitForLines(3, 5000ms)) << tool.output();
  EXPECT_EQ(tool.interrupt(3000ms), 0);
  const std::string out = tool.output();
  // The output must consist only of whole rounds, each followed by the separator. At most one
  // trailing value may lack its separator, which covers an interrupt that lands between the value
  // and the separator.
  EXPECT_TRUE(std::regex_match(out, std::regex("(\\.1\\.3\\.6\\.1\\.2\\.1\\.2\\.2\\.1\\.1\\.1 \t1 \n----\n)+"
                                               "(\\.1\\.3\\.6\\.1\\.2\\.1\\.2\\.2\\.1\\.1\\.1 \t1 \n)?")))
      << out;
}

// A set whose value does not parse sends nothing; the tool says so on
// standard error and exits with 1 instead of looking like a set that was sent.
TEST_F(ToolTest, SetValueThatDoesNotParseFailsTheTool) {
  testsupport::SilentUdpPort silent;
  const std::string in = dir_ + "/in.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
  // The set line gives no value, and standard input holds "seventy", which cannot be read as an
  // integer.
  std::ofstream(in) << "seventy\n";
  // The child redirects all three standard streams to files before exec. _exit(127) ends it if
  // exec fails, without running the test framework's exit handlers.
  pid_t pid = fork();
  if (pid == 0) {
    int fdIn = open(in.c_str(), O_RDONLY), fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fdIn, STDIN_FILENO);
    dup2(fdOut, STDOUT_FILENO);
    dup2(fdErr, STDERR_FILENO);
    const std::string line = "agent 127.0.0.1; port " + std::to_string(silent.port()) + "; set -int .1.3.6.1.2.1.1.7.0";
    execl(ZUZAVI_PROGRAM, ZUZAVI_PROGRAM, "-n", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A signal or crash would fail here instead of being read as an exit status.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::stringstream errText;
  errText << std::ifstream(err).rdbuf();
  EXPECT_EQ(errText.str(), "zuzavi: Syntax error in value for set.\n");
  // Nothing may have reached the port, so no set was sent.
  EXPECT_EQ(silent.drain(), 0);
}

}  // namespace
