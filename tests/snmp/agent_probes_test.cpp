/*
 * Runs the agent probes and the network-performance computation against the shared snmpd fixture,
 * checking them against net-snmp's snmpget and snmpwalk on the same objects. Counters that move
 * between calls are bracketed by reference reads taken before and after the probe. Silent UDP
 * ports serve as agents that never answer. The session try timeout is shortened so those cases end
 * quickly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "workspace/workspace_lists.h"
#include "snmp/netsnmp_tools.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/probes/network_performance.h"
#include "snmp/snmp_test_mib.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

using testsupport::SnmpdFixture;

// Interface index used in every per-interface OID below; the tests need interface 1 to report a
// non-zero speed.
const std::string kIfIndex = "1";

class AgentProbesTest : public ::testing::Test {
 protected:
  // The test MIB is loaded once, before any test of the suite runs.
  static void SetUpTestSuite() { loadSnmpTestMib(); }
  void SetUp() override { ASSERT_TRUE(agent().running()) << agent().error(); }

  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }

  static CSNMPAgent agentRecord() {
    CSNMPAgent a;
    a.m_strIPAddress = agent().peer();
    a.m_strReadCommunity = agent().readCommunity();
    return a;
  }

  // Reads the OIDs with snmpget and returns their values in request order with net-snmp's quoting
  // removed, so they compare directly with what the probes store.
  static std::vector<std::string> reference(const std::vector<std::string>& oids) {
    std::vector<std::pair<std::string, std::string>> lines;
    EXPECT_TRUE(netsnmp::run("snmpget", agent().peer(), agent().readCommunity(), oids, &lines));
    std::vector<std::string> values;
    for (const auto& [oid, value] : lines) values.push_back(netsnmp::unquote(value));
    return values;
  }

  // Takes the single value as an unsigned number; std::stoul throws on a non-numeric answer, which
  // fails the test.
  static uint32_t referenceCounter(const std::string& oid) {
    return static_cast<uint32_t>(std::stoul(reference({oid}).at(0)));
  }

  testsupport::SessionTransports sessions_;
};

TEST_F(AgentProbesTest, SysObjectIdProbeAnswersWhetherAnAgentIsThere) {
  testsupport::SilentUdpPort silent;
  std::string silentAgent = "127.0.0.1:" + std::to_string(silent.port());
  // Short tries keep the silent cases quick; the silent port counts each request it receives, so
  // the retry counts can be checked afterwards.
  sessions_.setTryTimeout(100);
  struct Case {
    std::string address;
    std::string community;
    bool fast;
    int expected;
  } cases[] = {
      {agent().peer(), agent().readCommunity(), true, 1},
      {agent().peer(), agent().readCommunity(), false, 1},
      {agent().peer(), "not-the-community", true, 0},
      {silentAgent, "public", true, 0},
      {silentAgent, "public", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProbeSysObjectId(c.address, c.community, c.fast), c.expected) << c.address << " " << c.community;
  }
  // Only the two silent cases reach that port: the fast probe sends two requests and the thorough
  // one four.
  EXPECT_EQ(silent.drain(), 2 + 4) << "fast: one retry; thorough: three";
}

TEST_F(AgentProbesTest, SystemGroupGivesContactLocationAndDescription) {
  CSNMPObject r;
  r.m_strAgent = agent().peer();
  r.m_strReadCommunity = agent().readCommunity();
  r.m_nType = 6;
  // A stale entry in the OID list must not show in the result: the values must be exactly the
  // contact, location and description, in that order.
  r.m_arrOids = {"left over"};
  ASSERT_EQ(GetSystemGroup(r), 1);
  EXPECT_EQ(r.m_arrValues, reference({".1.3.6.1.2.1.1.4.0", ".1.3.6.1.2.1.1.6.0", ".1.3.6.1.2.1.1.1.0"}));

  sessions_.setTryTimeout(100);
  r.m_strReadCommunity = "not-the-community";
  EXPECT_EQ(GetSystemGroup(r), 0);
}

TEST_F(AgentProbesTest, InterfaceDescriptionsFillTheTextAndThePendingAgent) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Builds the expected text as one "index - description" line per interface, the index being the
  // last sub-identifier of each walked OID. For example, .1.3.6.1.2.1.2.2.1.2.1 with value "lo"
  // gives "1 - lo".
  ASSERT_TRUE(netsnmp::run("snmpwalk", agent().peer(), "public", {".1.3.6.1.2.1.2.2.1.2"}, &lines));
  std::string expected;
  for (const auto& [oid, value] : lines) expected += oid.substr(oid.rfind('.') + 1) + " - " + netsnmp::unquote(value) + "\n";

  CSNMPAgent a = agentRecord();
  a.m_strReadCommunity.clear();  // an empty read community means "public"
  std::string text = "before";
  ASSERT_EQ(GetInterfaceDescriptions(a, text), 1);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(PendingAgent().Get().m_strIfDescr, expected);

  testsupport::SilentUdpPort silent;
  sessions_.setTryTimeout(50);
  // A marker in the pending agent shows that a failed read leaves both it and the caller's text as
  // they were.
  PendingAgent().SetInterfaceDescriptions("pending");
  a.m_strIPAddress = "127.0.0.1:" + std::to_string(silent.port());
  text = "unchanged";
  EXPECT_EQ(GetInterfaceDescriptions(a, text), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(PendingAgent().Get().m_strIfDescr, "pending");
}

TEST_F(AgentProbesTest, TrafficCountersAskTheSpeedOnlyUntilItIsKnown) {
  const uint32_t speed = referenceCounter(".1.3.6.1.2.1.2.2.1.5." + kIfIndex);
  ASSERT_GT(speed, 0u) << "the loopback interface reports a speed";
  const uint32_t inBefore = referenceCounter(".1.3.6.1.2.1.2.2.1.10." + kIfIndex);

  CMibData sample;
  sample.m_nCurTime = 0;
  CSNMPObject r;
  ASSERT_EQ(GetTrafficCounters(r, agentRecord(), sample, kIfIndex), 1);
  // The first call knows no speed yet, so it asks for the speed after the two octet counters. The
  // values are taken into the sample, and m_arrValues is left empty.
  EXPECT_EQ(r.m_arrOids, (std::vector<std::string>{".1.3.6.1.2.1.2.2.1.10.1", ".1.3.6.1.2.1.2.2.1.16.1",
                                                   ".1.3.6.1.2.1.2.2.1.5.1"}));
  EXPECT_TRUE(r.m_arrValues.empty());
  EXPECT_EQ(r.m_strAgent, agent().peer());
  EXPECT_EQ(r.m_nType, 6);
  EXPECT_EQ(sample.m_nCurSpeed, speed);
  EXPECT_GE(sample.m_nCurInOctets, inBefore);
  EXPECT_LE(sample.m_nCurInOctets, referenceCounter(".1.3.6.1.2.1.2.2.1.10." + kIfIndex));
  EXPECT_NE(sample.m_nCurTime, 0);

  // m_nCurSpeed was set by the first call, so the speed is no longer requested.
  ASSERT_EQ(GetTrafficCounters(r, agentRecord(), sample, kIfIndex), 1);
  EXPECT_EQ(r.m_arrOids.size(), 2u) << "the speed is known now";
}

TEST_F(AgentProbesTest, ErrorCountersReadTheSixCountersInOrder) {
  // Interface-table columns in the order GetErrorCounters requests them and stores them in
  // m_arrCurErrors.
  const char* columns[] = {"14", "20", "11", "12", "17", "18"};
  std::vector<std::string> oids;
  for (const char* c : columns) oids.push_back(std::string(".1.3.6.1.2.1.2.2.1.") + c + "." + kIfIndex);
  std::vector<std::string> before = reference(oids);

  CMibData sample;
  CSNMPObject r;
  ASSERT_EQ(GetErrorCounters(r, agentRecord(), sample, kIfIndex), 1);
  EXPECT_EQ(r.m_arrOids, oids);
  std::vector<std::string> after = reference(oids);
  // Each stored counter must lie between the reference reads taken before and after the probe.
  for (size_t i = 0; i < oids.size(); ++i) {
    EXPECT_GE(sample.m_arrCurErrors[i], std::stoul(before[i])) << oids[i];
    EXPECT_LE(sample.m_arrCurErrors[i], std::stoul(after[i])) << oids[i];
  }
}

TEST_F(AgentProbesTest, NetworkPerformanceAgainstTheAgent) {
  CSNMPObject r;
  r.m_strAgent = agent().peer();
  r.m_strReadCommunity = agent().readCommunity();
  CMibData sample;
  // The first call only seeds the sample: the speed becomes known and the previous in-octets equal
  // the current ones. Upper case here shows that the metric name is matched without regard to
  // case.
  ComputeNetworkPerformance(r, "UTILIZATION", kIfIndex, sample, 10);
  EXPECT_GT(sample.m_nCurSpeed, 0u) << "the metric name is compared without regard to case";
  EXPECT_EQ(sample.m_nPrevInOctets, sample.m_nCurInOctets);
  uint32_t figure = ComputeNetworkPerformance(r, "Utilization", kIfIndex, sample, 10);
  EXPECT_LE(figure, 100u);
  EXPECT_EQ(figure, sample.m_nUtilization);

  ComputeNetworkPerformance(r, "error RATIO", kIfIndex, sample, 10);
  EXPECT_EQ(sample.m_arrPrevErrors, sample.m_arrCurErrors);

  CMibData untouched;
  untouched.Reset(7);
  // For this name on a reset sample nothing changes: the previous time keeps the value given to
  // Reset and the speed stays zero.
  EXPECT_EQ(ComputeNetworkPerformance(r, "Throughput", kIfIndex, untouched, 10), 0u);
  EXPECT_EQ(untouched.m_nPrevTime, 7);
  EXPECT_EQ(untouched.m_nCurSpeed, 0u);

  // An agent that stops answering freezes the counters and marks them.
  testsupport::SilentUdpPort silent;
  // Against a silent agent, the call returns the previous utilization and sets the restart mark.
  // The current in-octets keep their last value.
  sessions_.setTryTimeout(30);
  r.m_strAgent = "127.0.0.1:" + std::to_string(silent.port());
  uint32_t in = sample.m_nCurInOctets;
  EXPECT_EQ(ComputeNetworkPerformance(r, "Utilization", kIfIndex, sample, 10), sample.m_nPrevUtilization);
  EXPECT_EQ(sample.m_nRestartInOctets, 1u);
  EXPECT_EQ(sample.m_nCurInOctets, in);
}

}  // namespace
