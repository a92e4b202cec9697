// WalkAgent, the Browser page's get-next walk, against net-snmp's snmpd and
// against scripted agents: what it lists, how it ends, and how a stop
// abandons the request it is waiting for (get-next and getbulk alike).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "browser/walk/walk_agent.h"
#include "recording_sink.h"
#include "reference_walk.h"
#include "scripted_walks.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/request/agent_versions.h"
#include "support/scripted_agent.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

using namespace std::chrono_literals;
using testsupport::SnmpdFixture;

using browsertest::RecordingSink;
using browsertest::Row;

class WalkAgentTest : public ::testing::Test {
 protected:
  testsupport::SessionTransports sessions_;

  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }
  static CSNMPObject recordFor(const std::string& agentText, const std::string& oid) {
    CSNMPObject r;
    r.m_strAgent = agentText;
    r.m_strReadCommunity = "public";
    r.m_strOid = oid;
    return r;
  }
};

// Identifiers, types and (where they hold still) values as snmpwalk lists
// them, for subtrees, a leaf object, an empty subtree and the whole view.
TEST_F(WalkAgentTest, ListsWhatSnmpwalkListsForTheSameSubtree) {
  ASSERT_TRUE(agent().running()) << agent().error();
  const char* roots[] = {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.1.1", ".1.3.6.1.2.1.2.2", ".1.3.6.1.2.1.1.99", ".1.3"};
  for (const char* root : roots) {
    std::vector<browsertest::ReferenceRow> theirs;
    ASSERT_TRUE(browsertest::ReferenceWalk(agent().peer(), "public", root, &theirs)) << root;
    RecordingSink sink;
    CSNMPObject r = recordFor(agent().peer(), root);
    ASSERT_EQ(WalkAgent(r, sink), WALK_RESULT_OK) << root;

    std::vector<browsertest::ReferenceRow> theirsKept;
    std::vector<Row> oursKept;
    for (const auto& row : theirs)
      if (!browsertest::InVolatileSubtree(row.oid)) theirsKept.push_back(row);
    for (const auto& row : sink.rows)
      if (!browsertest::InVolatileSubtree(row.oid)) oursKept.push_back(row);
    ASSERT_EQ(oursKept.size(), theirsKept.size()) << root;
    for (size_t i = 0; i < oursKept.size(); ++i) {
      ASSERT_EQ(oursKept[i].oid, theirsKept[i].oid) << root << " row " << i;
      EXPECT_EQ(oursKept[i].type, theirsKept[i].type) << theirsKept[i].oid;
      // Values of the whole view move (memory, load); the subtrees hold still.
      if (std::string(root) != ".1.3" && !browsertest::IsVolatileType(theirsKept[i].type)) {
        EXPECT_TRUE(browsertest::SameValue(theirsKept[i], oursKept[i].value))
            << theirsKept[i].oid << ": " << theirsKept[i].value << " / " << oursKept[i].value;
      }
    }
    if (std::string(root) == ".1.3") { EXPECT_GT(oursKept.size(), 1000u) << "the whole view of snmpd"; }
    if (std::string(root) == ".1.3.6.1.2.1.1.1") { EXPECT_EQ(sink.rows.size(), 1u) << "sysDescr.0 alone"; }
    if (std::string(root) == ".1.3.6.1.2.1.1.99") { EXPECT_TRUE(sink.rows.empty()); }
  }
}

// How a walk ends, by what the agent does; the rows before the end stay.
TEST_F(WalkAgentTest, ResultCodes) {
  using Behaviour = ScriptedAgent::Behaviour;
  auto withError = [](int32_t status) -> Behaviour {
    return [status](const ber::Message& request, int) {
      ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeNull(), status);
      return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
    };
  };
  // Answers each get-next with the name asked: the walk would never advance.
  Behaviour sameName = [](const ber::Message& request, int seen) {
    ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeInteger(seen));
    if (seen == 0) answer.bindings[0].oid.push_back(1);
    return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
  };
  struct Case {
    const char* what;
    Behaviour behaviour;  // empty: a port that never answers
    std::string oid;
    int closeFailures;
    int result;
    size_t rows;
    int requests;  // -1: not checked
  } cases[] = {
      {"subtree of three rows", browsertest::RowsBelowRoot(3), ".1.3.6.1.4.1.99998", 0, WALK_RESULT_OK, 3, 4},
      {"end of the view (noSuchName)", withError(2), ".1.3.6.1.4.1.99998", 0, WALK_RESULT_OK, 0, 1},
      {"genErr", withError(5), ".1.3.6.1.4.1.99998", 0, WALK_RESULT_NO_ANSWER, 0, 1},
      {"no advance", sameName, ".1.3.6.1.4.1.99998", 0, WALK_RESULT_NO_ANSWER, 1, 2},
      {"start text does not convert", browsertest::RowsBelowRoot(3), ".1.3.x", 0, WALK_RESULT_BAD_OID, 0, 0},
      {"close fails after a normal end", browsertest::RowsBelowRoot(2), ".1.3.6.1.4.1.99998", 1,
       WALK_RESULT_CLOSE_FAILED, 2, 3},
      {"silent agent: every retry", nullptr, ".1.3.6.1.4.1.99998", 0, WALK_RESULT_NO_ANSWER, 0, -1},
  };
  for (const auto& c : cases) {
    sessions_.reset();
    sessions_.setTryTimeout(40);
    sessions_.failNextCloses(c.closeFailures);
    std::unique_ptr<ScriptedAgent> scripted;
    std::unique_ptr<testsupport::SilentUdpPort> silent;
    std::string agentText;
    if (c.behaviour) {
      scripted = std::make_unique<ScriptedAgent>(c.behaviour);
      agentText = scripted->agentText();
    } else {
      silent = std::make_unique<testsupport::SilentUdpPort>();
      agentText = "127.0.0.1:" + std::to_string(silent->port());
    }
    RecordingSink sink;
    CSNMPObject r = recordFor(agentText, c.oid);
    EXPECT_EQ(WalkAgent(r, sink), c.result) << c.what;
    EXPECT_EQ(sink.rows.size(), c.rows) << c.what;
    if (c.requests >= 0) { EXPECT_EQ(scripted->requestsSeen(), c.requests) << c.what; }
    if (silent) {
      EXPECT_EQ(sessions_.datagramsSent(), uint64_t(kWalkRetries + 1)) << "one try and three retries";
    }
  }
  // An agent text that names no port gives no session at all.
  RecordingSink sink;
  CSNMPObject r = recordFor("127.0.0.1:0", ".1.3");
  EXPECT_EQ(WalkAgent(r, sink), WALK_RESULT_NO_SESSION);
}

// A stop while the walk waits for an answer abandons that request at once:
// no retries, no waiting out the four-second timeout. The same for the
// get-next walk of a version-1 agent and the getbulks of a version-2c one.
struct StopCase {
  const char* name;
  int32_t speaks;     // the agent's message version
  bool findVersions;  // version finding on, as the program has it after start-up
  ber::PduType pending;
};

class WalkStopTest : public WalkAgentTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    CAgentVersions::Instance().Reset();
    if (GetParam().findVersions) {
      ASSERT_TRUE(dir_.isValid());
      ASSERT_TRUE(CAgentVersions::Instance().Load(dir_.filePath(CAgentVersions::kFileName).toStdString()));
    }
  }
  void TearDown() override { CAgentVersions::Instance().Reset(); }

  QTemporaryDir dir_;
};

TEST_P(WalkStopTest, StopAbandonsThePendingRequest) {
  ScriptedAgent scripted(browsertest::RowsBelowRoot(-1, 0ms, /*silentAfter=*/3), GetParam().speaks);
  RecordingSink sink;
  CSNMPObject r = recordFor(scripted.agentText(), ".1.3.6.1.4.1.99998");
  // The stop comes once the fourth request, which goes unanswered, is there.
  std::thread stopper([&sink, &scripted] {
    while (scripted.requestsSeen() < 4) std::this_thread::sleep_for(5ms);
    sink.stop = true;
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(WalkAgent(r, sink), WALK_RESULT_OK) << "a stop is a normal end";
  const auto took = std::chrono::steady_clock::now() - begin;
  stopper.join();
  EXPECT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sessions_.datagramsSent(), 4u) << "the pending request is not sent again";
  EXPECT_EQ(scripted.requests().back().type, GetParam().pending);
  EXPECT_LT(took, 3s) << "far below the 16 s of one try and three retries";
  EXPECT_GT(sink.stopQuestions.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, WalkStopTest,
                         ::testing::Values(StopCase{"GetNextOfVersion1", ber::kVersion1, false, ber::PduType::GetNext},
                                           StopCase{"GetBulkOfVersion2c", ber::kVersion2c, true, ber::PduType::GetBulk}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sink that refuses a row ends the walk there, without another request.
TEST_F(WalkAgentTest, ASinkThatRefusesARowEndsTheWalkThere) {
  ScriptedAgent endless(browsertest::RowsBelowRoot(-1));
  RecordingSink refusing;
  refusing.stopAfterRows = 5;
  CSNMPObject again = recordFor(endless.agentText(), ".1.3.6.1.4.1.99998");
  EXPECT_EQ(WalkAgent(again, refusing), WALK_RESULT_OK);
  EXPECT_EQ(refusing.rows.size(), 5u);
  EXPECT_EQ(endless.requestsSeen(), 5);
}

}  // namespace
