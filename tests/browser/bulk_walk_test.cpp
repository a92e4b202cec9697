// WalkAgent with agents that speak version 2c: getbulks list the rows a
// version-1 walk and snmpbulkwalk list, a version-1 agent is found and walked
// with get-next, and a stop inside a getbulk's rows ends the walk there.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "browser/walk/walk_agent.h"
#include "recording_sink.h"
#include "reference_walk.h"
#include "scripted_walks.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/request/agent_versions.h"
#include "snmp/request/subtree_walk.h"
#include "support/scripted_agent.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

using namespace std::chrono_literals;
using testsupport::SnmpdFixture;

using browsertest::RecordingSink;
using browsertest::Row;

class BulkWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CAgentVersions::Instance().Reset();
    ASSERT_TRUE(dir_.isValid());
    // Version finding on, as the program has it after start-up.
    ASSERT_TRUE(CAgentVersions::Instance().Load(dir_.filePath(CAgentVersions::kFileName).toStdString()));
  }
  void TearDown() override { CAgentVersions::Instance().Reset(); }

  testsupport::SessionTransports sessions_;

  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }
  static CSNMPObject recordFor(const std::string& agentText, const std::string& oid) {
    CSNMPObject r;
    r.m_strAgent = agentText;
    r.m_strReadCommunity = "public";
    r.m_strOid = oid;
    return r;
  }
  static std::optional<int> versionOf(const std::string& agentText) {
    const auto entry = CAgentVersions::Instance().Find(agentText);
    return entry ? std::optional<int>(entry->version) : std::nullopt;
  }

  QTemporaryDir dir_;
};

std::vector<Row> withoutVolatileSubtrees(const std::vector<Row>& rows) {
  std::vector<Row> kept;
  for (const Row& row : rows)
    if (!browsertest::InVolatileSubtree(row.oid)) kept.push_back(row);
  return kept;
}

// snmpd speaks version 2c: the walk finds that, goes on with getbulks, and
// lists exactly snmpbulkwalk's rows; without the 64-bit counters, which
// version 1 cannot carry, they are the rows of the version-1 walk, in the
// same order.
TEST_F(BulkWalkTest, ListsTheRowsOfSnmpbulkwalkAndOfTheVersion1Walk) {
  ASSERT_TRUE(agent().running()) << agent().error();
  const char* roots[] = {".1.3.6.1.2.1.1",   ".1.3.6.1.2.1.1.1",   ".1.3.6.1.2.1.2.2",
                         ".1.3.6.1.2.1.31.1.1", ".1.3.6.1.2.1.1.99", ".1.3"};
  for (const char* root : roots) {
    SCOPED_TRACE(root);
    CAgentVersions::Instance().Forget(agent().peer());
    sessions_.reset();
    RecordingSink bulk;
    CSNMPObject r = recordFor(agent().peer(), root);
    ASSERT_EQ(WalkAgent(r, bulk), WALK_RESULT_OK);
    EXPECT_EQ(versionOf(agent().peer()), SNMP_VERSION_2C);
    const uint64_t bulkDatagrams = sessions_.datagramsSent();

    std::vector<browsertest::ReferenceRow> theirs;
    ASSERT_TRUE(browsertest::ReferenceBulkWalk(agent().peer(), "public", root, &theirs));
    std::vector<Row> theirRows;
    for (const auto& row : theirs) theirRows.push_back({row.oid, row.type, row.value});
    const std::vector<Row> ours = withoutVolatileSubtrees(bulk.rows);
    const std::vector<Row> theirsKept = withoutVolatileSubtrees(theirRows);
    ASSERT_EQ(ours.size(), theirsKept.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i].oid, theirsKept[i].oid) << "row " << i;
      EXPECT_EQ(ours[i].type, theirsKept[i].type) << ours[i].oid;
      if (std::string(root) != ".1.3" && !browsertest::IsVolatileType(theirsKept[i].type)) {
        EXPECT_TRUE(browsertest::SameValue(theirs[i], ours[i].value))
            << ours[i].oid << ": " << theirs[i].value << " / " << ours[i].value;
      }
    }

    // The version-1 walk of the same subtree.
    CAgentVersions::Instance().Force(agent().peer(), SNMP_VERSION_1);
    sessions_.reset();
    RecordingSink v1;
    CSNMPObject again = recordFor(agent().peer(), root);
    ASSERT_EQ(WalkAgent(again, v1), WALK_RESULT_OK);
    const uint64_t v1Datagrams = sessions_.datagramsSent();
    std::vector<std::string> bulkOids, v1Oids;
    for (const Row& row : ours)
      if (row.type != ASN_COUNTER64) bulkOids.push_back(row.oid);
    for (const Row& row : withoutVolatileSubtrees(v1.rows)) v1Oids.push_back(row.oid);
    EXPECT_EQ(bulkOids, v1Oids);

    // One get-next finds the version, then a getbulk per 50 rows; the
    // version-1 walk asks once per row and once past the end.
    EXPECT_EQ(v1Datagrams, v1.rows.size() + 1);
    EXPECT_LE(bulkDatagrams, 2 + bulk.rows.size() / CSubtreeWalk::kBulkRepetitions + 1);
    if (std::string(root) == ".1.3") { EXPECT_GT(ours.size(), 1000u) << "the whole view of snmpd"; }
    if (std::string(root) == ".1.3.6.1.2.1.31.1.1") {
      EXPECT_NE(bulkOids.size(), ours.size()) << "ifXTable's 64-bit counters are listed in version 2c only";
    }
    if (std::string(root) == ".1.3.6.1.2.1.1.1") { EXPECT_EQ(bulk.rows.size(), 1u) << "sysDescr.0 alone"; }
    if (std::string(root) == ".1.3.6.1.2.1.1.99") { EXPECT_TRUE(bulk.rows.empty()); }
  }
}

// The version an agent speaks decides how it is walked: a version-1 agent
// ignores the first version-2c request and is walked with get-next from
// then on; a version-2c agent gets getbulks of 50 after the first get-next.
// A known version is used from the first request.
TEST_F(BulkWalkTest, TheAgentsVersionIsFoundAndKept) {
  sessions_.setTryTimeout(40);
  const struct {
    const char* what;
    int32_t speaks;
    int found;
    uint64_t datagrams;  // of the first walk: one more for the unanswered 2c request
    ber::PduType later;  // the PDU of the requests after the first
  } cases[] = {
      {"version-1 agent", ber::kVersion1, SNMP_VERSION_1, 5, ber::PduType::GetNext},
      {"version-2c agent", ber::kVersion2c, SNMP_VERSION_2C, 4, ber::PduType::GetBulk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedAgent scripted(browsertest::RowsBelowRoot(3), c.speaks);
    for (int walk = 0; walk < 2; ++walk) {
      sessions_.reset();
      sessions_.setTryTimeout(40);
      RecordingSink sink;
      CSNMPObject r = recordFor(scripted.agentText(), ".1.3.6.1.4.1.99998");
      ASSERT_EQ(WalkAgent(r, sink), WALK_RESULT_OK) << "walk " << walk;
      ASSERT_EQ(sink.rows.size(), 3u);
      EXPECT_EQ(sink.rows[2].oid, ".1.3.6.1.4.1.99998.1.3");
      EXPECT_EQ(sink.rows[2].value, "row 3");
      EXPECT_EQ(versionOf(scripted.agentText()), c.found);
      EXPECT_EQ(sessions_.datagramsSent(), walk == 0 ? c.datagrams : 4u) << "walk " << walk;
    }
    const auto requests = scripted.requests();
    ASSERT_EQ(requests.size(), 8u);
    for (size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].version, c.speaks) << "request " << i;
      // Each walk's first request is a get-next (with the version unknown it
      // is the one that finds it); the rest are getbulks in version 2c.
      const bool first = i % 4 == 0;
      EXPECT_EQ(requests[i].type, first ? ber::PduType::GetNext : c.later) << "request " << i;
      if (requests[i].type == ber::PduType::GetBulk) {
        EXPECT_EQ(requests[i].nonRepeaters(), 0);
        EXPECT_EQ(requests[i].maxRepetitions(), CSubtreeWalk::kBulkRepetitions);
      }
    }
  }
}

// A stop seen among the rows of one getbulk answer adds none of the rest and
// asks nothing more. (A stop while a getbulk waits: WalkStopTest.)
TEST_F(BulkWalkTest, AStopAmongTheRowsOfOneAnswerAsksNothingMore) {
  // snmpd answers 50 rows at a time: a stop at the 75th row ends the walk
  // inside the second getbulk's answer.
  ASSERT_TRUE(agent().running()) << agent().error();
  RecordingSink refusing;
  refusing.stopAfterRows = 75;
  CSNMPObject whole = recordFor(agent().peer(), ".1.3");
  EXPECT_EQ(WalkAgent(whole, refusing), WALK_RESULT_OK);
  EXPECT_EQ(refusing.rows.size(), 75u);
  EXPECT_EQ(sessions_.datagramsSent(), 3u) << "a get-next and two getbulks";
}

}  // namespace
