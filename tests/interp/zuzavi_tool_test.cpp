// The zuzavi command-line tool as its user runs it: options, exit status,
// output order, standard-input mode and the interactive shell escape.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <filesystem>

#include "interp/process_runner.h"
#include "mibdb/db/mib_writer.h"
#include "oidscope_version.h"
#include "support/mib_fixture.h"

namespace {

class ZuzaviToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    db_ = writeMibFixture(dir_);
    std::filesystem::create_directories(dir_ + "/home/etc");
    std::filesystem::copy_file(db_, dir_ + "/home/etc/mib.bin");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  // The tool with the fixture database and a clean environment.
  static ProcessResult zuzavi(std::vector<std::string> args, const std::string& input = "",
                              std::vector<std::string> env = {}) {
    args.insert(args.begin(), ZUZAVI_PROGRAM);
    env.insert(env.begin(), {"SNMP_VARIABLES_FILE", "NMS_HOME"});
    return runProcess(args, input, env);
  }

  static std::string dir_;
  static std::string db_;
};

std::string ZuzaviToolTest::dir_;
std::string ZuzaviToolTest::db_;

TEST_F(ZuzaviToolTest, OneCommandLineFromArguments) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-f", db_, "lookup", "ifInOctets.3"}, {}, 0, ".1.3.6.1.2.1.2.2.1.10.3 ifInOctets.3\n", ""},
      {{"-f" + db_, "lookup ifInOctets.3"}, {}, 0, ".1.3.6.1.2.1.2.2.1.10.3 ifInOctets.3\n", ""},
      {{"lookup", "sysName.0"}, {"SNMP_VARIABLES_FILE=" + db_}, 0, ".1.3.6.1.2.1.1.5.0 sysName.0\n", ""},
      {{"list", "interfaces"}, {"NMS_HOME=" + dir_ + "/home"}, 0,
       "Children of the OID 'interfaces' are:\n\tifNumber(1)\n\tifTable(2)\n", ""},
      {{"list", "interfaces"}, {"NMS_HOME=" + dir_}, 1, "", "zuzavi: Unknown or invalid variable 'interfaces'.\n"},
      // Output and warnings in the order the commands ran; any warning gives 1.
      {{"-f", db_, "lookup sysName.0; lookup bogus.0; list system.sysName"},
       {},
       1,
       ".1.3.6.1.2.1.1.5.0 sysName.0\nNo children of the OID 'sysName' found.\n",
       "zuzavi: Unknown or invalid variable 'bogus.0'.\n"},
      {{"-f", db_, "-n", "lookup", "1.3.6.1.2.1.1.5.0"}, {}, 1, "", "zuzavi: Command not available when using -n option.\n"},
      {{"-n", "-f", db_, "describe", "1.3.6.1.2.1.1.5.0", "sysName.0"},
       {},
       1,
       "",
       "zuzavi: Unknown or invalid variable 'sysName.0'.\n"},
      {{"-f", dir_ + "/missing.bin", "lookup", "sysName.0"},
       {},
       1,
       "",
       "zuzavi: Unable to open file '" + dir_ + "/missing.bin'\nzuzavi: Unknown or invalid variable 'sysName.0'.\n"},
      {{"-f", db_, "tclist"}, {}, 0, "DisplayString\nPhysAddress\nTruthValue\n", ""},
      {{"-f", db_, "!echo", "from-shell"}, {}, 1, "", "zuzavi: Unknown command '!echo'\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = zuzavi(c.args, "", c.env);
    std::string label = c.args.back();
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.err, c.err) << label;
  }
}

TEST_F(ZuzaviToolTest, OptionsAndUsage) {
  ProcessResult help = zuzavi({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zuzavi [-f MIBFILE] [-n] [COMMAND LINE ...]\n", 0), 0u);
  EXPECT_NE(help.out.find("See zuzavi(1).\n"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  ProcessResult version = zuzavi({"--version", "status"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zuzavi " OIDSCOPE_VERSION "\n");
  EXPECT_EQ(version.err, "");
  for (std::vector<std::string> bad : {std::vector<std::string>{"-x", "status"}, {"-f"}, {"--verbose"}}) {
    ProcessResult r = zuzavi(bad);
    EXPECT_EQ(r.status, 2) << bad[0];
    EXPECT_EQ(r.out, "") << bad[0];
    EXPECT_NE(r.err.find("usage: zuzavi"), std::string::npos) << bad[0];
  }
}

// Without -f the tool takes the program directory's user.bin ($OIDSCOPE_HOME
// here) and says where it looked when there is none; the older variables
// still name a database when OIDSCOPE_HOME is not set.
TEST_F(ZuzaviToolTest, DefaultDatabaseIsTheProgramDirectorysOne) {
  const std::string home = dir_ + "/progdir";
  const std::string empty = dir_ + "/emptydir";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(empty);
  std::filesystem::copy_file(db_, home + "/user.bin", std::filesystem::copy_options::overwrite_existing);
  struct Case {
    std::vector<std::string> env;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"OIDSCOPE_HOME=" + home}, 0, ".1.3.6.1.2.1.1.5.0 sysName.0\n", ""},
      {{"OIDSCOPE_HOME=" + home, "SNMP_VARIABLES_FILE=" + empty + "/none.bin"}, 0, ".1.3.6.1.2.1.1.5.0 sysName.0\n", ""},
      {{"OIDSCOPE_HOME=" + empty}, 1, "",
       "zuzavi: no MIB database found (looked in " + empty + "/user.bin)\n"
       "zuzavi: Unknown or invalid variable 'sysName.0'.\n"},
      {{"OIDSCOPE_HOME", "SNMP_VARIABLES_FILE=" + db_}, 0, ".1.3.6.1.2.1.1.5.0 sysName.0\n", ""},
  };
  for (const Case& c : cases) {
    ProcessResult r = zuzavi({"lookup", "sysName.0"}, "", c.env);
    EXPECT_EQ(r.status, c.status) << c.env[0];
    EXPECT_EQ(r.out, c.out) << c.env[0];
    EXPECT_EQ(r.err, c.err) << c.env[0];
  }
}

TEST_F(ZuzaviToolTest, StandardInputModeRunsLinesUntilExit) {
  ProcessResult r = zuzavi({"-f", db_}, "lookup sysName.0\n\ndescribe system; lookup sysDescr.0\nquit\nlookup ifIndex.1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            ".1.3.6.1.2.1.1.5.0 sysName.0\n"
            "-- .1.3.6.1.2.1.1\n-- From MIB module RFC1213-MIB\nsystem OBJECT IDENTIFIER ::= { mib-2 1 }\n\n"
            ".1.3.6.1.2.1.1.1.0 sysDescr.0\n");
  EXPECT_EQ(r.err, "");

  // Up to the end of input, without a last line feed; no prompt off a terminal,
  // and no shell either.
  r = zuzavi({"-f", db_}, "!echo from-shell\nlookup bogus\nlookup ifIndex.1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ".1.3.6.1.2.1.2.2.1.1.1 ifIndex.1\n");
  EXPECT_EQ(r.err, "zuzavi: Unknown command '!echo'\nzuzavi: Unknown or invalid variable 'bogus'.\n");
}

TEST_F(ZuzaviToolTest, TerminalUserGetsPromptAndShellEscape) {
  ProcessResult r = runOnTerminal({ZUZAVI_PROGRAM, "-f", db_},
                                  "lookup sysName.0\n!echo shell-$((40+2))\nexit\n",
                                  {"SNMP_VARIABLES_FILE", "NMS_HOME"});
  EXPECT_EQ(r.status, 0) << r.out;
  size_t prompt = r.out.find("zuzavi> ");
  size_t lookup = r.out.find(".1.3.6.1.2.1.1.5.0 sysName.0");
  size_t shell = r.out.find("shell-42");  // only the shell turns the input into this
  ASSERT_NE(prompt, std::string::npos) << r.out;
  ASSERT_NE(lookup, std::string::npos) << r.out;
  ASSERT_NE(shell, std::string::npos) << r.out;
  EXPECT_LT(prompt, lookup);
  EXPECT_LT(lookup, shell);
}

TEST_F(ZuzaviToolTest, UnresolvableAgentInIsolatedNetwork) {
  // A name lookup may ask a name server; in a network namespace of its own
  // the query cannot leave the machine.
  if (runProcess({"unshare", "-rn", "true"}).status != 0) GTEST_SKIP() << "no user network namespaces";
  for (const char* text : {"no-such-host.invalid", "999.1.1.1.1"}) {
    ProcessResult r = runProcess({"unshare", "-rn", ZUZAVI_PROGRAM, "agent", text, ";", "status"});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_EQ(r.err, std::string("zuzavi: Unable to resolve address of '") + text + "'\n");
    EXPECT_NE(r.out.find("     Agent                   none\n"), std::string::npos) << r.out;
  }
}

// 20,000 and 40,000 optional letters as alternatives took gigabytes to
// compile; refused before compiling. The tool runs with 1 GB of address
// space, so that without the bound the compiler fails instead of the machine
// (not under the address sanitizer, whose shadow memory alone reserves
// terabytes of address space).
TEST_F(ZuzaviToolTest, FindBoundsThePatternsMemory) {
#if defined(__SANITIZE_ADDRESS__)
  const char* const limit = "";
#else
  const char* const limit = "ulimit -v 1048576; ";
#endif
  for (int alternatives : {20000, 40000}) {
    std::string pattern = "a?";
    for (int i = 1; i < alternatives; ++i) pattern += "|a?";
    ProcessResult r = runProcess({"sh", "-c", std::string(limit) + "exec \"$0\" \"$@\"", ZUZAVI_PROGRAM, "-f", db_,
                                  "find", pattern},
                                 "", {"SNMP_VARIABLES_FILE", "NMS_HOME"});
    EXPECT_EQ(r.status, 1) << alternatives;
    EXPECT_EQ(r.out, "") << alternatives;
    EXPECT_EQ(r.err, "zuzavi: Error in find regular expression: pattern too complex\n") << alternatives;
  }
}

// Two databases copied over one file in a loop, as an operator's cp does it
// (truncated, then written), while the tool reads it: no run dies of a
// signal; each answers from one of the files or says it cannot.
TEST_F(ZuzaviToolTest, DatabaseCopiedOverWhileReadingKillsNoRun) {
  MibDatabaseWriter larger;
  addMibFixture(larger);
  const auto enterprises = larger.addPath({1, 3, 6, 1, 4, 1}, "enterprises");
  for (uint32_t v = 0; v < 400; ++v) {
    const auto vendor = larger.addNode(enterprises, 3000 + v, "vendor" + std::to_string(v));
    for (uint32_t c = 1; c <= 30; ++c) larger.addNode(vendor, c, "vendor" + std::to_string(v) + "Column" + std::to_string(c));
  }
  const std::string images[2] = {larger.serialize(), [&] {
                                   std::ifstream in(db_, std::ios::binary);
                                   return std::string(std::istreambuf_iterator<char>(in), {});
                                 }()};
  const std::string path = dir_ + "/rewritten.bin";
  std::ofstream(path, std::ios::binary) << images[0];
  std::atomic<bool> stop{false};
  std::thread copier([&] {
    for (int i = 0; !stop; ++i) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) continue;
      const std::string& bytes = images[i % 2];
      for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, std::min<size_t>(8192, bytes.size() - done));
        if (n <= 0) break;
        done += size_t(n);
      }
      ::close(fd);
    }
  });
  int died = 0;
  for (int run = 0; run < 300; ++run) {
    ProcessResult r = zuzavi({"-f", path, "lookup vendor140Column29; lookup sysName.0; find column2$"});
    if (r.status != 0 && r.status != 1) ++died;
  }
  stop = true;
  copier.join();
  EXPECT_EQ(died, 0);
}

TEST_F(ZuzaviToolTest, TrapListenRefusedToOrdinaryUsers) {
  std::vector<std::string> args = {ZUZAVI_PROGRAM, "traplisten 162"};
  if (geteuid() == 0) {
    if (runProcess({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ZUZAVI_PROGRAM, "--help"}).status != 0)
      GTEST_SKIP() << "cannot run the tool as an ordinary user";
    args.insert(args.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  ProcessResult r = runProcess(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zuzavi: Must be root user to use this command. Port 162 is below 1024; a port above 1023 (such as traplisten 10162) works without privileges.\n");
}

TEST_F(ZuzaviToolTest, InterruptEndsAReceiveWait) {
  // A silent "agent" on loopback: the request reaches it and is never answered.
  int silent = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t len = sizeof at;
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &len), 0);
  const std::string line = "agent 127.0.0.1; community public; port " + std::to_string(ntohs(at.sin_port)) +
                           "; timeout 60; retry 3; get sysName.0";
  std::vector<std::string> args = {ZUZAVI_PROGRAM, "-f", db_, line};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, ZUZAVI_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);

  // Interrupt once the tool waits for the answer (its request has arrived).
  pollfd p{silent, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << "no request reached the silent agent";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGINT);
  // Without the interrupt the wait lasts 60 s per try; it must end now.
  int status = 0;
  pid_t done = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(silent);
  ASSERT_EQ(done, pid) << "the tool kept waiting after Ctrl-C";
  EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
