// The engine against a real agent: net-snmp's snmpd on 127.0.0.1, compared
// with what net-snmp's own tools read from it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/engine_fixture.h"
#include "engine/variable_listing.h"
#include "mibdb/interp/interp_settings.h"
#include "support/snmpd_fixture.h"

namespace {

using testsupport::runProgram;
using testsupport::SnmpdFixture;

// Tests run against the shared snmpd fixture. A test that cannot reach it stops in SetUp, so no
// case below runs without an agent.
class AgentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Stops here and prints the agent's own error, instead of letting every request fail later
    // with a timeout.
    ASSERT_TRUE(agent().running()) << agent().error();
  }
  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }
  // Returns the agent, port and community prefix. Callers put it in front of a command so that the
  // same line first picks the target and then sends the request.
  static std::string readAgent() { return agentAt(agent().port(), agent().readCommunity()); }
  static std::string writeAgent() { return agentAt(agent().port(), agent().writeCommunity()); }
};

// The zuzavi tool run as a whole process (numeric identifiers), standard output.
std::string runTool(const std::string& line) {
  std::string out;
  // EXPECT rather than ASSERT: on a nonzero exit the line is reported, but the output is still
  // returned and compared.
  EXPECT_EQ(runProgram({ZUZAVI_PROGRAM, "-n", line}, &out), 0) << line;
  return out;
}

// Each case sends the same OIDs through a net-snmp tool and through zuzavi, then compares the two
// parsed variable listings.
TEST_F(AgentTest, RequestsMatchNetSnmpTools) {
  struct Case {
    const char* tool;
    const char* command;
    std::vector<std::string> oids;
  };
  const std::vector<Case> cases = {
      {"snmpget", "get", {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.5.0", ".1.3.6.1.2.1.1.3.0"}},
      {"snmpget", "query", {".1.3.6.1.2.1.2.2.1.2.1"}},
      {"snmpgetnext", "getnext", {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.2.2.1.10"}},
      {"snmpgetnext", "qnext", {".1.3.6.1.2.1.1.9"}},
      {"snmpwalk", "walk", {".1.3.6.1.2.1.1"}},
      {"snmpwalk", "walk", {".1.3.6.1.2.1.2.2"}},
      {"snmpwalk", "mquery", {".1.3.6.1.2.1.2.1"}},
  };
  for (const Case& c : cases) {
    std::string oids;
    for (const auto& o : c.oids) oids += " " + o;
    SCOPED_TRACE(std::string(c.command) + oids);
    // -v1 matches the SNMP version zuzavi uses by default, and -On makes the tool print numeric
    // OIDs, so both listings name variables the same way.
    std::vector<std::string> argv = {c.tool, "-v1", "-On", "-m", "", "-c", agent().readCommunity(), agent().peer()};
    argv.insert(argv.end(), c.oids.begin(), c.oids.end());
    std::string theirs;
    ASSERT_EQ(runProgram(argv, &theirs), 0);
    // The OIDs handed to the tool follow the command, so both sides ask the agent for the same
    // variables.
    const std::string ours = runTool(readAgent() + "print decimal type; " + c.command + oids);
    expectSameVariables(parseNetSnmpListing(theirs), parseZuzaviListing(ours));
  }
}

TEST_F(AgentTest, NamesEnumerationsAndFormats) {
  struct Case {
    const char* settings;
    const char* request;
    const char* pattern;  // every printed line, as one regular expression
  };
  const std::vector<Case> cases = {
      {"", "get ifType.1 ifMtu.1 ifIndex.1",
       "ifType\\.1 \tsoftwareLoopback\\(24\\)\nifMtu\\.1 \t65536 \nifIndex\\.1 \t1 \n"},
      {"shortnames off; ", "get ifType.1",
       "\\.iso\\.org\\.dod\\.internet\\.mgmt\\.mib-2\\.interfaces\\.ifTable\\.ifEntry\\.ifType\\.1 "
       "\tsoftwareLoopback\\(24\\)\n"},
      {"print hex type; ", "get ifMtu.1 sysUpTime.0",
       "ifMtu\\.1 \t\\(integer\\) 0x10000\nsysUpTime\\.0 \t\\(time ticks\\) 0x[0-9a-f]+ \\([0-9:.]+\\)\n"},
      {"timestamp decimal; ", "get ifMtu.1", "[0-9]+ ifMtu\\.1 \t65536 \n"},
      {"timestamp on; ", "getnext ifMtu", "[0-9]{2}/[0-9]{2}/[0-9]{2} [ 0-9][0-9]:[0-9]{2}:[0-9]{2} ifMtu\\.1 \t65536 \n"},
      {"dump hex; ", "get ifMtu.1",
       "Sent [0-9]+ byte packet to 127\\.0\\.0\\.1\n(    [0-9A-F ]{48} .*\n)+"
       "Received [0-9]+ byte packet from 127\\.0\\.0\\.1\n(    [0-9A-F ]{48} .*\n)+ifMtu\\.1 \t65536 \n"},
      {"dump pretty; ", "get ifMtu.1",
       "Sent [0-9]+ byte packet to 127\\.0\\.0\\.1\nPretty dump not implemented yet\\.\n"
       "Received [0-9]+ byte packet from 127\\.0\\.0\\.1\nPretty dump not implemented yet\\.\nifMtu\\.1 \t65536 \n"},
      {"checktype on; ", "get sysDescr.0 sysUpTime.0 ifType.1 ifSpeed.1",
       "sysDescr\\.0 \t\".*\"\nsysUpTime\\.0 \t.*\nifType\\.1 \t.*\nifSpeed\\.1 \t10000000 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + c.request);
    warnings_.clear();
    // Settings carry over from one run call to the next within a test, and SetUp resets them only
    // once, so every case starts again from this baseline before applying its own settings.
    run("dump off; print decimal; timestamp off; shortnames on; checktype off");
    const std::string out = run(readAgent() + c.settings + c.request);
    // regex_match must cover the whole output, so an extra or missing line fails the case.
    EXPECT_TRUE(std::regex_match(out, std::regex(c.pattern))) << out;
    // The streamed warnings_[0] is only evaluated when the expectation fails, which is exactly
    // when the vector is not empty.
    EXPECT_TRUE(warnings_.empty()) << warnings_[0].text;
  }
}

TEST_F(AgentTest, TypeCheckAndStatusFigures) {
  // sysORID.1 lies below system, which is a group and not a variable here.
  const std::string out = run(readAgent() + "checktype on; get sysDescr.0 .1.3.6.1.2.1.1.9.1.2.1");
  // Both variables still print a line. The failed type check only adds warning 19.
  EXPECT_EQ(lines(out).size(), 2u) << out;
  EXPECT_EQ(warnings_, (std::vector<EngineWarning>{{19, "Type check error: not in MIB database"}}));

  run(readAgent() + "walk .1.3.6.1.2.1.2.2.1.1");
  const std::string status = run("status");
  std::smatch m;
  // status describes the last query. Its message count is captured to check that the walk took
  // several replies.
  ASSERT_TRUE(std::regex_search(status, m, std::regex("Last SNMP query stats   ([0-9]+) messages received, total time [0-9]+\\.[0-9]{6}\n")))
      << status;
  // One answer per interface row and one for the end of the column.
  EXPECT_GT(std::stoi(m[1]), 1);
}

// The cases share the agent's state and run in order. Refused sets must leave the values
// untouched, so the final read-back sees the last accepted writes: "ops" from the hex case and
// "$rack 7" from the doubled-dollar case.
TEST_F(AgentTest, SetReadBackAndRefusal) {
  struct Case {
    const char* what;
    bool write;
    const char* command;
    std::string input;
    const char* printed;  // "" when nothing is printed
    std::vector<EngineWarning> warnings;
  };
  const std::vector<Case> cases = {
      {"type from the MIB", true, "set sysContact.0", "noc@example.net", "sysContact.0 \t\"noc@example.net\"\n", {}},
      {"named type, doubled dollar", true, "set -string sysLocation.0", "$$rack 7", "sysLocation.0 \t\"$rack 7\"\n", {}},
      {"octets in hex", true, "set -str sysContact.0", "$x6f 70 73", "sysContact.0 \t\"ops\"\n", {}},
      {"read-only community", false, "set -str sysContact.0", "intruder", "",
       {{8, "Error returned from agent: no such variable"}, {8, "Variable in error: sysContact.0"}}},
      {"read-only object", true, "set -str sysDescr.0", "x", "",
       {{8, "Error returned from agent: no such variable"}, {8, "Variable in error: sysDescr.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings_.clear();
    // set reads its value from the line reader, so the case's input line becomes that value.
    setInput({c.input});
    // The write flag picks the community. The read-only community case proves that a refusal comes
    // from the agent and not from the tool.
    EXPECT_EQ(run((c.write ? writeAgent() : readAgent()) + c.command), c.printed);
    EXPECT_EQ(warnings_, c.warnings);
  }
  EXPECT_EQ(run(readAgent() + "get sysContact.0 sysLocation.0"),
            "sysContact.0 \t\"ops\"\nsysLocation.0 \t\"$rack 7\"\n");
}

TEST_F(AgentTest, SetWithoutAUsableValueSendsNothing) {
  // Every command goes to this port, which never answers. At the end its datagram count shows that
  // none of these sets reached the network.
  testsupport::SilentUdpPort silent;
  const std::string log = dir_ + "/set.log";
  // Clears any log left by an earlier run in the shared directory, so the text read at the end
  // comes from this test alone.
  std::filesystem::remove(log);
  struct Case {
    const char* command;
    std::vector<std::string> input;
    std::vector<EngineWarning> warnings;
  };
  const std::vector<Case> cases = {
      {"set -int sysServices.0", {"seventy"}, {}},
      {"set -int sysServices.0", {}, {}},
      {"set -ipaddress sysContact.0", {"no.such.host.invalid"}, {}},
      {"set ifTable", {"1"}, {{6, "Cannot set a variable of this type."}}},
      {"set .1.3.6.1.2.1.1.9.1.2.1 sysContact.0",
       {"1", "x"},
       {{6, "Cannot find type for variable '.1.3.6.1.2.1.1.9.1.2.1' in MIB database."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    warnings_.clear();
    setInput(c.input);
    EXPECT_EQ(run(agentAt(silent.port(), "private") + "logfile " + log + "; log on; " + c.command + "; log off"), "");
    EXPECT_EQ(warnings_, c.warnings);
  }
  // No datagram arrived at the port, for any of the five cases.
  EXPECT_EQ(silent.drain(), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Only the first three cases (a bad integer, a missing value and an unresolvable address) write
  // a syntax-error line. The last two report warning 6 instead.
  EXPECT_EQ(text.str(),
            "Syntax error in value for set.\nSyntax error in value for set.\nSyntax error in value for set.\n");
}

// With timeout 1, each attempt waits at least a second. For example, retry 1 means two sends, at
// least 2 s of waiting, one "retrying" log line and then warning 7.
TEST_F(AgentTest, SilentAgentTimesOutAfterTheRetries) {
  for (int retry : {0, 1}) {
    SCOPED_TRACE(retry);
    // A new silent port for each iteration, so drain counts only this iteration's datagrams.
    testsupport::SilentUdpPort silent;
    const std::string log = dir_ + "/timeout.log";
    std::filesystem::remove(log);
    warnings_.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(agentAt(silent.port(), "public") + "timeout 1; retry " + std::to_string(retry) + "; logfile " + log +
                  "; log on; get .1.3.6.1.2.1.1.1.0; log off"),
              "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(retry + 1));
    EXPECT_EQ(warnings_, (std::vector<EngineWarning>{{7, "Receive timeout, giving up."}}));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), retry ? "Receive timeout, retrying.\n" : "");
    EXPECT_EQ(silent.drain(), retry + 1);
  }
}

// Each line is refused before anything is sent. There is no agent (13), bulk requests are refused
// under the default version (17), or the port is out of range (6).
TEST_F(AgentTest, RequestsThatCannotBeSent) {
  struct Case {
    const char* line;
    std::vector<EngineWarning> warnings;
  };
  const std::vector<Case> cases = {
      {"get sysDescr.0", {{13, "A valid agent name has not been specified."}}},
      {"walk system", {{13, "A valid agent name has not been specified."}}},
      {"agent 127.0.0.1; bulk system", {{17, "Bulk only available with SNMP version 2."}}},
      {"agent 127.0.0.1; getbulk sysDescr.0", {{17, "Bulk only available with SNMP version 2."}}},
      // A port no datagram can go to is refused as it is given, so no request goes to it.
      {"agent 127.0.0.1; port 70000", {{6, "Port must be between 1 and 65535."}}},
      {"agent 127.0.0.1; port 0", {{6, "Port must be between 1 and 65535."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    warnings_.clear();
    // None of these lines prints anything; the warning is their only result.
    EXPECT_EQ(run(c.line), "");
    EXPECT_EQ(warnings_, c.warnings);
  }
}

}  // namespace
