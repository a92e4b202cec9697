// The private agent of the tests: it comes up on loopback, answers the
// net-snmp tools with both communities, and is gone after stop.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/snmpd_fixture.h"

namespace {

using testsupport::runProgram;
using testsupport::SnmpdFixture;

// The fixture starts the agent itself, so each test gets a fresh agent on its own port.
TEST(SnmpdFixture, AnswersOnLoopbackAndStopsByPid) {
  SnmpdFixture agent;
  // error() is printed only when start() fails, and the ASSERT ends the test so nothing later
  // talks to an agent that never came up.
  ASSERT_TRUE(agent.start()) << agent.error();
  EXPECT_NE(agent.port(), 0);
  std::string out;
  ASSERT_EQ(runProgram({"snmpget", "-v1", "-On", "-c", agent.readCommunity(), agent.peer(),
                        ".1.3.6.1.2.1.1.5.0"},
                       &out),
            0);
  EXPECT_NE(out.find(".1.3.6.1.2.1.1.5.0 = STRING:"), std::string::npos) << out;

  // sysContact stays writable with the write community.
  ASSERT_EQ(runProgram({"snmpset", "-v1", "-On", "-c", agent.writeCommunity(), agent.peer(),
                        ".1.3.6.1.2.1.1.4.0", "s", "fixture@example"},
                       &out),
            0);
  ASSERT_EQ(runProgram({"snmpget", "-v1", "-On", "-c", agent.readCommunity(), agent.peer(),
                        ".1.3.6.1.2.1.1.4.0"},
                       &out),
            0);
  EXPECT_NE(out.find("fixture@example"), std::string::npos) << out;

  // The pid and directory are copied before stop(), because the checks that follow need them after
  // the fixture has let the agent go.
  const pid_t pid = agent.pid();
  const std::string dir = agent.directory();
  agent.stop();
  // Signal 0 delivers nothing and only asks whether the pid can still be signalled, so a nonzero
  // result means the agent has gone.
  EXPECT_NE(kill(pid, 0), 0) << "snmpd still running";
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(SnmpdFixture, SilentPortNeverAnswers) {
  testsupport::SilentUdpPort silent;
  ASSERT_NE(silent.port(), 0);
  std::string out;
  // With -t 0.2 and -r 0, snmpget sends one request, waits 0.2 seconds for a reply that never
  // comes and exits nonzero.
  EXPECT_NE(runProgram({"snmpget", "-v1", "-On", "-t", "0.2", "-r", "0", "-c", "public",
                        "127.0.0.1:" + std::to_string(silent.port()), ".1.3.6.1.2.1.1.5.0"},
                       &out),
            0);
  // drain() must give 1, matching the single request that -r 0 allows.
  EXPECT_EQ(silent.drain(), 1);
}

}  // namespace
