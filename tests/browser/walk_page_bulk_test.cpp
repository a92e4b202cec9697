// The Browser page walking agents that speak version 2c, with version
// finding on as the program has it after start-up: the rows of the
// version-1 walk, a version-1 agent found and walked, the warning as with
// version 1. (Stop during a bulk walk: WalkPageStopTest.)
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "platform/messages/message_service.h"
#include "platform/snmpmgr/snmp_types.h"
#include "reference_walk.h"
#include "scripted_walks.h"
#include "snmp/request/agent_versions.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "walk_page_fixture.h"
#include "widgets/animation/animate_ctrl.h"

namespace {

using namespace std::chrono_literals;
using testsupport::SnmpdFixture;

SnmpdFixture& snmpd() { return SnmpdFixture::shared(); }

class WalkPageBulkTest : public WalkPageTest {
 protected:
  void SetUp() override {
    WalkPageTest::SetUp();
    ASSERT_TRUE(CAgentVersions::Instance().Load(dir_->file(CAgentVersions::kFileName)));
  }
  static std::optional<int> versionOf(const std::string& agent) {
    const auto entry = CAgentVersions::Instance().Find(agent);
    return entry ? std::optional<int>(entry->version) : std::nullopt;
  }
};

// The whole view of snmpd walked with getbulks lists the rows, names and
// access of the version-1 walk in the same order (beside the 64-bit counters
// only version 2c carries), and exactly snmpbulkwalk's identifiers; the grid
// grows by the same blocks of 200.
TEST_F(WalkPageBulkTest, BulkWalkListsTheRowsOfTheVersion1Walk) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("rfc.bin")) GTEST_SKIP() << "no installed rfc.bin (prepare the program directory)";
  useAgent(snmpd().port());
  session_.SetSelectedOid("");

  ASSERT_TRUE(walk());
  EXPECT_EQ(versionOf("127.0.0.1"), SNMP_VERSION_2C) << "found at the walk's first request";
  const uint64_t bulkDatagrams = sessions_.datagramsSent();
  const auto bulk = listedRows();
  const int bulkCount = page_->WalkRowCount();
  EXPECT_EQ(page_->WalkRowCapacity(), ((bulkCount - 1) / 200 + 1) * 200);
  EXPECT_EQ(grid()->RowCount(), page_->WalkRowCapacity() + 1);
  EXPECT_EQ(grid()->CurrentRow(), bulkCount - 1) << "the grid follows the walk";
  EXPECT_LT(bulkDatagrams, static_cast<uint64_t>(bulkCount) / 40) << "getbulks of 50 rows";

  std::vector<browsertest::ReferenceRow> theirs;
  ASSERT_TRUE(browsertest::ReferenceBulkWalk(snmpd().peer(), "public", ".1.3", &theirs));
  std::vector<std::string> theirOids, bulkOids;
  for (const auto& row : theirs)
    if (!browsertest::InVolatileSubtree(row.oid)) theirOids.push_back(row.oid);
  for (const auto& row : bulk)
    if (!browsertest::InVolatileSubtree(row.oid)) bulkOids.push_back(row.oid);
  ASSERT_GT(bulkOids.size(), 1000u);
  EXPECT_EQ(bulkOids, theirOids);

  CAgentVersions::Instance().Force("127.0.0.1", SNMP_VERSION_1);
  ASSERT_TRUE(walk());
  const auto v1 = listedRows();
  std::vector<ListedRow> bulkKept, v1Kept;
  for (const auto& row : bulk)
    if (!browsertest::InVolatileSubtree(row.oid) && row.type != ASN_COUNTER64) bulkKept.push_back(row);
  for (const auto& row : v1)
    if (!browsertest::InVolatileSubtree(row.oid)) v1Kept.push_back(row);
  ASSERT_EQ(bulkKept.size(), v1Kept.size());
  for (size_t i = 0; i < bulkKept.size(); ++i) {
    ASSERT_EQ(bulkKept[i].oid, v1Kept[i].oid) << "row " << i;
    EXPECT_EQ(bulkKept[i].type, v1Kept[i].type) << v1Kept[i].oid;
    EXPECT_EQ(bulkKept[i].name, v1Kept[i].name) << v1Kept[i].oid;
    EXPECT_EQ(bulkKept[i].access, v1Kept[i].access) << v1Kept[i].oid;
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// A version-1 agent is found at the first request and walked with get-next;
// an agent that answers neither version gets the Browser Warning, once the
// version-2c try and the version-1 tries are spent, and no version is kept.
TEST_F(WalkPageBulkTest, AVersion1AgentIsWalkedAndASilentOneWarned) {
  sessions_.setTryTimeout(30);
  const char* const kWarning = "Browser Warning: SNMP Agent from {Host: localhost } {IP Address: 127.0.0.1 } "
                               "is not responding!";
  {
    ScriptedAgent v1only(browsertest::RowsBelowRoot(3), ber::kVersion1);
    useAgent(v1only.port());
    ASSERT_TRUE(walk(10000));
    EXPECT_EQ(page_->WalkRowCount(), 3);
    EXPECT_EQ(cell(CWalkGrid::kColGetValue, 2), "row 3");
    EXPECT_EQ(versionOf("127.0.0.1"), SNMP_VERSION_1);
    for (const auto& request : v1only.requests()) EXPECT_EQ(request.type, ber::PduType::GetNext);
    EXPECT_TRUE(dir_->messageTexts().empty());
  }
  CAgentVersions::Instance().Forget("127.0.0.1");
  sessions_.reset();
  sessions_.setTryTimeout(30);
  testsupport::SilentUdpPort silent;
  useAgent(silent.port());
  ASSERT_TRUE(walk(10000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dir_->messages().empty(); }, 1000));
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>{kWarning});
  EXPECT_EQ(sessions_.datagramsSent(), 5u) << "one version-2c try, then one try and three retries";
  EXPECT_FALSE(versionOf("127.0.0.1").has_value());
  EXPECT_EQ(page_->WalkRowCount(), 0);
}

}  // namespace

namespace {

// The 64-bit counters that only version 2c lists: walked with their type,
// and read again with Get from the row's menu, the new reading not below the
// walked one.
TEST_F(WalkPageBulkTest, A64BitCounterRowIsListedAndReadAgain) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("rfc.bin")) GTEST_SKIP() << "no installed rfc.bin (prepare the program directory)";
  useAgent(snmpd().port());
  selectInTree("ifHCInOctets");
  ASSERT_EQ(session_.SelectedOid(), ".1.3.6.1.2.1.31.1.1.1.6");
  ASSERT_TRUE(walk());
  const auto rows = listedRows();
  ASSERT_FALSE(rows.empty()) << "snmpd has at least the loopback interface";
  EXPECT_EQ(rows[0].oid, ".1.3.6.1.2.1.31.1.1.1.6.1");
  EXPECT_EQ(rows[0].type, ASN_COUNTER64);
  EXPECT_EQ(rows[0].access, "R");
  const unsigned long long walked = std::stoull(rows[0].value);

  sessions_.reset();
  rightClickCell(CWalkGrid::kColName, 0, "Get");
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return sessions_.datagramsSent() >= 1 && page_->ThreadsRunning() == 0; }, 5000));
  QCoreApplication::sendPostedEvents();  // the answer's hand-over to the page
  EXPECT_EQ(sessions_.datagramsSent(), 1u) << "asked in version 2c at once";
  const std::string read = cell(CWalkGrid::kColGetValue, 0);
  ASSERT_FALSE(read.empty());
  EXPECT_GE(std::stoull(read), walked) << read;
  EXPECT_TRUE(dir_->messageTexts().empty());
}

}  // namespace

namespace {

// Stop while the first request waits to learn the agent's version: the page
// is Idle at once and says nothing, the thread ends without waiting out the
// timeouts, and no version is kept for an agent that never answered.
TEST_F(WalkPageBulkTest, StopWhileTheVersionIsBeingFound) {
  testsupport::SilentUdpPort silent;
  useAgent(silent.port());
  click(FindChild<QPushButton>(page_, "startButton"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return sessions_.datagramsSent() >= 1; }, 5000));
  click(FindChild<QPushButton>(page_, "stopButton"));
  EXPECT_TRUE(FindChild<QPushButton>(page_, "startButton")->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([this] { return page_->ThreadsRunning() == 0; }, 2000)) << "not the 20 s of both tries";
  QCoreApplication::sendPostedEvents();  // whatever the ended thread handed over
  EXPECT_TRUE(dir_->messageTexts().empty());
  EXPECT_FALSE(versionOf("127.0.0.1").has_value());
  EXPECT_EQ(page_->WalkRowCount(), 0);
}

}  // namespace

namespace {

// A Set the agent refuses is reported as refused, with the error status the
// agent gave (in the version it speaks) and the variable, not as an agent
// that does not respond; the row keeps the value it showed.
TEST_F(WalkPageBulkTest, ARefusedSetSaysWhyAndNamesTheVariable) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  const std::string kRefused = "Browser Warning: SNMP Agent from {Host: localhost } {IP Address: 127.0.0.1 } "
                               "refused to set mib-2.system.sysContact.0 (.1.3.6.1.2.1.1.4.0): ";
  const QString tooLong(300, QLatin1Char('x'));  // sysContact holds at most 255 characters
  const struct {
    int version;
    const char* writeCommunity;
    QString value;
    const char* status;
  } cases[] = {
      // The read community for writing: outside the agent's write view.
      {SNMP_VERSION_2C, "public", QStringLiteral("by the read community"), "noAccess (error status 6)."},
      {SNMP_VERSION_1, "public", QStringLiteral("by the read community"), "noSuchName (error status 2)."},
      {SNMP_VERSION_2C, "private", tooLong, "wrongLength (error status 8)."},
      {SNMP_VERSION_1, "private", tooLong, "badValue (error status 3)."},
  };
  selectInTree("system");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.writeCommunity) + " version " + std::to_string(c.version));
    CAgentVersions::Instance().Force("127.0.0.1", c.version);
    useAgent(snmpd().port(), "localhost", c.writeCommunity);
    ASSERT_TRUE(walk());
    const int contact = [this] {
      for (int row = 0; row < page_->WalkRowCount(); ++row)
        if (cell(CWalkGrid::kColOid, row) == ".1.3.6.1.2.1.1.4.0") return row;
      return -1;
    }();
    ASSERT_GE(contact, 0);
    const std::string before = cell(CWalkGrid::kColGetValue, contact);
    ASSERT_TRUE(typeSetValue(contact, c.value));
    MessageService::instance().clearHistory();
    QSignalSpy status(page_.get(), &CWalkPage::statusMessage);
    dir_->answer({MessageAnswer::Yes});
    rightClickCell(CWalkGrid::kColName, contact, "Set");
    ASSERT_TRUE(QTest::qWaitFor([this] { return dir_->messages().size() == 2; }, 5000));
    EXPECT_EQ(dir_->messages()[1].text, kRefused + c.status);
    EXPECT_EQ(dir_->messages()[1].icon, MessageIcon::Exclamation);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(cell(CWalkGrid::kColGetValue, contact), before);
    EXPECT_EQ(status.size(), 0);
  }
}

}  // namespace
