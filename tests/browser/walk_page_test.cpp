// The Browser page driven as the operator drives it, against net-snmp's
// snmpd (with the installed MIB databases) and against scripted agents.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "browser/info/mib_info_pane.h"
#include "gui/painted_text.h"
#include "mibdb/db/mib.h"
#include "support/find_child.h"
#include "widgets/grid/grid_model.h"
#include "mibdb/interp/command_interpreter.h"
#include "reference_walk.h"
#include "scripted_walks.h"
#include "snmp/request/agent_versions.h"
#include "platform/messages/message_service.h"
#include "platform/snmpmgr/snmp_types.h"
#include "platform/worker/live_threads.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "walk_page_fixture.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/snmp_setting_doc.h"

namespace {

using namespace std::chrono_literals;
using testsupport::SnmpdFixture;

SnmpdFixture& snmpd() { return SnmpdFixture::shared(); }

// The value net-snmp's tools read for one identifier now.
std::string toolGet(const std::string& oid) {
  std::string output;
  testsupport::runProgram({"snmpget", "-v1", "-On", "-Oqv", "-m", "", "-M", "/nonexistent", "-c", "public",
                           snmpd().peer(), oid},
                          &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="});
  while (!output.empty() && (output.back() == '\n' || output.back() == '"')) output.pop_back();
  if (!output.empty() && output.front() == '"') output.erase(0, 1);
  return output;
}

bool toolSet(const std::string& oid, const std::string& text) {
  std::string output;
  return testsupport::runProgram({"snmpset", "-v1", "-m", "", "-M", "/nonexistent", "-c", "private", snmpd().peer(),
                                  oid, "s", text},
                                 &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}) == 0;
}

// Sets a value of the given snmpset type letter ("s" text, "x" hexadecimal bytes).
bool toolSetTyped(const std::string& oid, const std::string& type, const std::string& value) {
  std::string output;
  return testsupport::runProgram({"snmpset", "-v1", "-m", "", "-M", "/nonexistent", "-c", "private", snmpd().peer(),
                                  oid, type, value},
                                 &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}) == 0;
}

// The bytes the agent holds for an octet string, as upper-case hexadecimal
// digits without spaces.
std::string toolGetHex(const std::string& oid) {
  std::string output;
  testsupport::runProgram({"snmpget", "-v1", "-On", "-Oqv", "-Ox", "-m", "", "-M", "/nonexistent", "-c", "public",
                           snmpd().peer(), oid},
                          &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="});
  std::string hex;
  for (char c : output)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(c));
  return hex;
}

const char* const kSysDescr = ".1.3.6.1.2.1.1.1.0";
const char* const kSysContact = ".1.3.6.1.2.1.1.4.0";
const char* const kSysLocation = ".1.3.6.1.2.1.1.6.0";

// The walk of the tree's selection lists exactly what snmpwalk lists for
// that subtree; a leaf object lists its instance and ends without a word.
TEST_F(WalkPageTest, WalkOfTheTreeSelectionListsWhatSnmpwalkLists) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  const struct {
    const char* select;
    const char* oid;
    const char* firstName;
  } cases[] = {{"system", ".1.3.6.1.2.1.1", "mib-2.system.sysDescr.0"},
               {"sysDescr", ".1.3.6.1.2.1.1.1", "mib-2.system.sysDescr.0"},
               {"ifTable", ".1.3.6.1.2.1.2.2", "mib-2.interfaces.ifTable.ifEntry.ifIndex.1"}};
  for (const auto& c : cases) {
    selectInTree(c.select);
    ASSERT_EQ(session_.SelectedOid(), c.oid);
    ASSERT_TRUE(walk()) << c.select;
    std::vector<browsertest::ReferenceRow> theirs;
    ASSERT_TRUE(browsertest::ReferenceWalk(snmpd().peer(), "public", c.oid, &theirs));
    const auto ours = listedRows();
    ASSERT_EQ(ours.size(), theirs.size()) << c.select;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].oid, theirs[i].oid);
      EXPECT_EQ(ours[i].type, theirs[i].type) << theirs[i].oid;
      if (!browsertest::IsVolatileType(theirs[i].type)) {
        EXPECT_TRUE(browsertest::SameValue(theirs[i], ours[i].numericValue())) << theirs[i].oid << ": " << ours[i].value;
      }
    }
    // The rest of the grid is empty, and the list was not grown.
    EXPECT_EQ(grid()->RowCount(), CWalkPage::kGridRows);
    EXPECT_EQ(cell(CWalkGrid::kColOid, static_cast<int>(ours.size())), "");
    EXPECT_EQ(grid()->CurrentRow(), static_cast<int>(ours.size()) - 1) << "the grid follows the walk";
    // Concise names start at the tree's top item.
    ASSERT_EQ(tree_->TopItemText(), QStringLiteral("mib-2"));
    EXPECT_EQ(ours.at(0).name, c.firstName);
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// An agent at an IPv6 address (as the Agents page keeps one) is walked as
// one at an IPv4 address: the rows snmpwalk lists over IPv6, and the same
// identifiers and types as the IPv4 agent's.
TEST_F(WalkPageTest, AnIpv6AgentListsTheRowsOfAnIpv4One) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  SnmpdFixture six;
  SnmpdFixture::Options options;
  options.ipv6 = true;
  if (!six.start(options)) GTEST_SKIP() << "no snmpd on ::1: " << six.error();
  const struct {
    const char* select;
    const char* oid;
  } subtrees[] = {{"system", ".1.3.6.1.2.1.1"}, {"ifTable", ".1.3.6.1.2.1.2.2"}};
  for (const auto& subtree : subtrees) {
    SCOPED_TRACE(subtree.select);
    selectInTree(subtree.select);
    std::vector<std::vector<std::pair<std::string, int>>> listed;
    for (SnmpdFixture* agent : {&snmpd(), &six}) {
      useAgent(agent->port(), "localhost", "private", agent->host());
      ASSERT_TRUE(walk()) << agent->peer();
      std::vector<browsertest::ReferenceRow> theirs;
      ASSERT_TRUE(browsertest::ReferenceWalk(agent->peer(), "public", subtree.oid, &theirs));
      const auto ours = listedRows();
      ASSERT_EQ(ours.size(), theirs.size()) << agent->peer();
      listed.emplace_back();
      for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].oid, theirs[i].oid);
        EXPECT_EQ(ours[i].type, theirs[i].type) << theirs[i].oid;
        if (!browsertest::IsVolatileType(theirs[i].type)) {
          EXPECT_TRUE(browsertest::SameValue(theirs[i], ours[i].numericValue())) << theirs[i].oid << ": " << ours[i].value;
        }
        listed.back().emplace_back(ours[i].oid, ours[i].type);
      }
    }
    EXPECT_FALSE(listed[1].empty());
    EXPECT_EQ(listed[0], listed[1]);
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// Nothing selected: the whole view of the agent, each row with the access
// of its object in the database.
TEST_F(WalkPageTest, NothingSelectedWalksTheWholeViewWithTheAccessOfEachObject) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("rfc.bin")) GTEST_SKIP() << "no installed rfc.bin (prepare the program directory)";
  useAgent(snmpd().port());
  session_.SetSelectedOid("");
  ASSERT_TRUE(walk());
  std::vector<browsertest::ReferenceRow> theirs;
  ASSERT_TRUE(browsertest::ReferenceWalk(snmpd().peer(), "public", ".1.3", &theirs));
  std::vector<std::string> theirOids, ourOids;
  for (const auto& row : theirs)
    if (!browsertest::InVolatileSubtree(row.oid)) theirOids.push_back(row.oid);
  const auto ours = listedRows();
  for (const auto& row : ours)
    if (!browsertest::InVolatileSubtree(row.oid)) ourOids.push_back(row.oid);
  ASSERT_GT(ourOids.size(), 1000u);
  EXPECT_EQ(ourOids, theirOids);

  // The grid grew in blocks of 200, to the capacity plus one.
  const int count = page_->WalkRowCount();
  EXPECT_EQ(page_->WalkRowCapacity(), ((count - 1) / 200 + 1) * 200);
  EXPECT_EQ(grid()->RowCount(), page_->WalkRowCapacity() + 1);

  auto firstRowUnder = [&ours](const std::string& prefix) -> const ListedRow* {
    for (const auto& row : ours)
      if (row.oid.rfind(prefix, 0) == 0) return &row;
    return nullptr;
  };
  const struct {
    const char* prefix;
    const char* access;
  } cases[] = {
      {".1.3.6.1.2.1.1.1.0", "R"},             // sysDescr, read-only
      {".1.3.6.1.2.1.1.4.0", "R/W"},           // sysContact, read-write
      {".1.3.6.1.2.1.2.2.1.7.", "R/W"},        // ifAdminStatus
      {".1.3.6.1.6.3.16.1.2.1.3.", "R/C"},     // vacmGroupName, read-create
      {".1.3.6.1.4.1.2021.4.", "NF"},          // an object the database does not hold (UCD-SNMP-MIB's memory)
  };
  for (const auto& c : cases) {
    const ListedRow* row = firstRowUnder(c.prefix);
    ASSERT_NE(row, nullptr) << c.prefix;
    EXPECT_EQ(row->access, c.access) << row->oid;
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}


// The grid starts with 200 rows and grows by 200 when a row is to be added
// and the count has reached the capacity: the 201st answer makes 401 rows,
// the 401st 601.
TEST_F(WalkPageTest, TheGridGrowsInBlocksOf200) {
  const struct {
    int answers;
    int gridRows;
  } cases[] = {{200, 200}, {201, 401}, {400, 401}, {401, 601}};
  for (const auto& c : cases) {
    ScriptedAgent agent(browsertest::RowsBelowRoot(c.answers));
    useAgent(agent.port());
    ASSERT_TRUE(walk()) << c.answers;
    EXPECT_EQ(page_->WalkRowCount(), c.answers);
    EXPECT_EQ(grid()->RowCount(), c.gridRows) << c.answers << " answers";
    EXPECT_EQ(cell(CWalkGrid::kColGetValue, c.answers - 1), "row " + std::to_string(c.answers));
    EXPECT_EQ(cell(CWalkGrid::kColAccess, c.answers - 1), "NF") << "not in the database";
    EXPECT_EQ(cell(CWalkGrid::kColOid, c.answers), "");
    EXPECT_EQ(grid()->CurrentRow(), c.answers - 1);
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// Stop during a long walk: Idle at once, nothing added after, no message,
// and the walk's thread ends without waiting out its request; the next walk
// runs and is stopped the same way. The same for the get-next walk of a
// version-1 agent and the getbulks of a version-2c one.
struct StopCase {
  const char* name;
  int32_t speaks;     // the agent's message version
  bool findVersions;  // version finding on, as the program has it after start-up
  ber::PduType pending;
};

class WalkPageStopTest : public WalkPageTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    WalkPageTest::SetUp();
    if (GetParam().findVersions) {
      ASSERT_TRUE(CAgentVersions::Instance().Load(dir_->file(CAgentVersions::kFileName)));
    }
  }
};

TEST_P(WalkPageStopTest, StopEndsTheWalkAtOnce) {
  ScriptedAgent agent(browsertest::RowsBelowRoot(-1, 20ms), GetParam().speaks);
  useAgent(agent.port());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    click(FindChild<QPushButton>(page_, "startButton"));
    EXPECT_FALSE(FindChild<QPushButton>(page_, "startButton")->isEnabled());
    EXPECT_TRUE(FindChild<QPushButton>(page_, "stopButton")->isEnabled());
    EXPECT_FALSE(FindChild<QPushButton>(page_, "removeButton")->isEnabled());
    EXPECT_FALSE(FindChild<QPushButton>(page_, "printButton")->isEnabled());
    EXPECT_TRUE(FindChild<CAnimateCtrl>(page_, "animation")->IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([this] { return page_->WalkRowCount() >= 5; }, 10000));

    click(FindChild<QPushButton>(page_, "stopButton"));
    const int rows = page_->WalkRowCount();
    EXPECT_TRUE(FindChild<QPushButton>(page_, "startButton")->isEnabled());
    EXPECT_FALSE(FindChild<QPushButton>(page_, "stopButton")->isEnabled());
    EXPECT_TRUE(FindChild<QPushButton>(page_, "removeButton")->isEnabled());
    EXPECT_TRUE(FindChild<QPushButton>(page_, "printButton")->isEnabled());
    EXPECT_FALSE(FindChild<CAnimateCtrl>(page_, "animation")->IsPlaying());
    // The agent's rows have no end: only the stop ends the thread.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page_->ThreadsRunning() == 0; }, 2000)) << "the thread ends soon";
    // Whatever the ended thread handed over is delivered now.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page_->WalkRowCount(), rows) << "no row after the stop";
    EXPECT_EQ(cell(CWalkGrid::kColOid, rows), "");
    EXPECT_EQ(agent.requests().back().type, GetParam().pending);
  }
  if (GetParam().findVersions) {
    const auto found = CAgentVersions::Instance().Find("127.0.0.1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->version, SNMP_VERSION_2C);
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, WalkPageStopTest,
                         ::testing::Values(StopCase{"GetNextOfVersion1", ber::kVersion1, false, ber::PduType::GetNext},
                                           StopCase{"GetBulkOfVersion2c", ber::kVersion2c, true, ber::PduType::GetBulk}),
                         [](const auto& info) { return std::string(info.param.name); });

// An agent that does not answer, or that answers but not so that the walk
// can go on (its identifiers do not advance, an error status): the page is
// Idle again when the Browser Warning names the agent, and the warning says
// what the agent answered.
TEST_F(WalkPageTest, AnAgentThatFailsEndsIdleWithTheBrowserWarning) {
  sessions_.setTryTimeout(30);
  // One row, then the name asked again: a walk that would never advance.
  ScriptedAgent::Behaviour sameName = [](const ber::Message& request, int seen) {
    ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeInteger(1));
    if (seen == 0) answer.bindings[0].oid.push_back(1);
    return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
  };
  // One row, then genErr for the next.
  ScriptedAgent::Behaviour genErr = [](const ber::Message& request, int seen) {
    ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeInteger(1), seen == 0 ? 0 : 5);
    if (seen == 0) answer.bindings[0].oid.push_back(1);
    if (seen > 0) answer.errorIndex = 1;
    return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
  };
  enum Agent { kSilent, kSameName, kGenErr };
  const struct {
    Agent agent;
    const char* host;
    const char* text;
  } cases[] = {
      {kSilent, "quiet", "Browser Warning: SNMP Agent from {Host: quiet } {IP Address: 127.0.0.1 } is not responding!"},
      {kSilent, "", "Browser Warning: SNMP Agent from {IP Address: 127.0.0.1 } is not responding!"},
      {kSameName, "",
       "Browser Warning: SNMP Agent from {IP Address: 127.0.0.1 } is not responding! The agent answered, but its "
       "identifiers did not advance: asked for the variable after .1.3.1, it answered .1.3.1. The walk stopped "
       "after 1 row, as it would never end."},
      {kGenErr, "",
       "Browser Warning: SNMP Agent from {IP Address: 127.0.0.1 } is not responding! The agent answered the request "
       "for the variable after .1.3.1 with error status genErr (5): the walk ended after 1 row."},
  };
  for (const auto& c : cases) {
    testsupport::SilentUdpPort silent;
    ScriptedAgent looping(sameName);
    ScriptedAgent failing(genErr);
    useAgent(c.agent == kSilent ? silent.port() : c.agent == kSameName ? looping.port() : failing.port(), c.host);
    bool idleWhenShown = false;
    MessageService::instance().setPresenter([&](const OperatorMessage&) {
      idleWhenShown = FindChild<QPushButton>(page_, "startButton")->isEnabled() &&
                      !FindChild<QPushButton>(page_, "stopButton")->isEnabled();
      return MessageAnswer::Ok;
    });
    MessageService::instance().clearHistory();
    ASSERT_TRUE(walk(10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dir_->messages().empty(); }, 1000));
    const auto messages = dir_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.text);
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(idleWhenShown) << "the page is Idle before the message";
    EXPECT_EQ(page_->WalkRowCount(), c.agent == kSilent ? 0 : 1) << "rows received before the failure stay";
  }
}

// An agent that keeps answering with ever larger identifiers (or ever more
// text) is walked up to the walk's bounds, not without end: the walk stops
// there by itself, keeps the rows up to the bound, and says why it stopped.
TEST_F(WalkPageTest, AnEndlessAgentIsWalkedUpToTheBoundsAndTheWalkSaysWhy) {
  ScriptedAgent endless(browsertest::RowsBelowRoot(-1));
  useAgent(endless.port());
  const struct {
    int64_t maxRows;
    int64_t maxTextBytes;
    const char* why;
  } cases[] = {
      {500, WalkLimits::kMaxTextBytes, "one walk lists at most 500 rows"},
      {WalkLimits::kMaxRows, 40 << 10, "the texts of one walk's rows take at most 40 KB"},
  };
  for (const auto& c : cases) {
    WalkLimits limits;
    limits.maxRows = c.maxRows;
    limits.maxTextBytes = c.maxTextBytes;
    page_->SetWalkLimits(limits);
    MessageService::instance().clearHistory();
    QSignalSpy status(page_.get(), &CWalkPage::statusMessage);
    ASSERT_TRUE(walk(30000)) << c.why << ": the walk ends by itself";
    const int rows = page_->WalkRowCount();
    if (c.maxRows == 500) {
      EXPECT_EQ(rows, 500);
    } else {
      // Each row's texts take some 30 characters (60 bytes) here.
      EXPECT_GT(rows, 100);
      EXPECT_LT(rows, (40 << 10) / 40);
    }
    EXPECT_EQ(cell(CWalkGrid::kColGetValue, rows - 1), "row " + std::to_string(rows)) << "the rows up to the bound";
    EXPECT_EQ(cell(CWalkGrid::kColOid, rows), "");
    const auto messages = dir_->messages();
    ASSERT_EQ(messages.size(), 1u) << c.why;
    EXPECT_EQ(messages[0].text, "The walk stopped after " + std::to_string(rows) + " rows: " + c.why +
                                    ", and the agent has more below .1.3. Select a smaller subtree in the MIB tree "
                                    "to walk the rest.");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString().toStdString(), messages[0].text);
  }
  // The bounds of the program leave room for the largest real agents.
  EXPECT_GE(WalkLimits::kMaxRows, 1'000'000);
  EXPECT_GE(WalkLimits::kMaxTextBytes, int64_t{256} << 20);
}

// Without a default agent nothing is sent: Get, Set and Start say so.
TEST_F(WalkPageTest, NoAgentSelectedSendsNothing) {
  useFixtureDatabase();
  selectInTree("sysContact");  // writable in the fixture database
  ScriptedAgent agent(browsertest::RowsBelowRoot(3));
  useAgent(agent.port(), "three");
  ASSERT_TRUE(walk());
  ASSERT_EQ(page_->WalkRowCount(), 3);
  ASSERT_EQ(cell(CWalkGrid::kColAccess, 0), "R/W");
  DefaultAgents().Select(-1);
  const int before = agent.requestsSeen();
  const uint64_t sentBefore = sessions_.datagramsSent();

  dir_->answer({MessageAnswer::Yes});
  EXPECT_EQ(rightClickCell(CWalkGrid::kColName, 0, "Get"), (QStringList{"Get", "Set", "Copy", "Export..."}));
  EXPECT_EQ(rightClickCell(CWalkGrid::kColName, 0, "Set"), (QStringList{"Get", "Set", "Copy", "Export..."}));
  click(FindChild<QPushButton>(page_, "startButton"));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(dir_->messageTexts(), (std::vector<std::string>{"No SNMP Agent is selected!", "Set to the new value?",
                                                           "No SNMP Agent is selected!",
                                                           "No SNMP Agent is selected!"}));
  for (const auto& m : dir_->messages())
    if (m.buttons == MessageButtons::Ok) { EXPECT_EQ(m.icon, MessageIcon::Stop); }
  EXPECT_EQ(cell(CWalkGrid::kColOid, 0), "") << "Start emptied the list";
  // No thread was started that could still send.
  EXPECT_EQ(page_->ThreadsRunning(), 0);
  EXPECT_EQ(sessions_.datagramsSent(), sentBefore);
  EXPECT_EQ(agent.requestsSeen(), before);
}

// Get reads the value the agent has now; Set writes the typed value, after
// the question, and only on Yes; a value that does not fit the row's type
// sends nothing and says so.
TEST_F(WalkPageTest, GetAndSetAgainstTheAgent) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  ASSERT_TRUE(toolSet(kSysContact, "before the walk"));
  selectInTree("mib-2");
  ASSERT_TRUE(walk());
  const int contact = rowOf(kSysContact);
  ASSERT_GE(contact, 0);
  EXPECT_EQ(cell(CWalkGrid::kColGetValue, contact), "before the walk");

  // Get shows what another manager wrote meanwhile.
  ASSERT_TRUE(toolSet(kSysContact, "changed by another manager"));
  rightClickCell(CWalkGrid::kColName, contact, "Get");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return cell(CWalkGrid::kColGetValue, contact) == "changed by another manager"; }, 5000));

  // Set, answered No, then Cancel: nothing is sent.
  ASSERT_TRUE(typeSetValue(contact, QStringLiteral("set from the page")));
  EXPECT_EQ(cell(CWalkGrid::kColSetValue, contact), "set from the page");
  sessions_.setRecording(true);
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel}) {
    dir_->answer({answer});
    rightClickCell(CWalkGrid::kColName, contact, "Set");
  }
  // No thread was started that could still open a session.
  EXPECT_EQ(page_->ThreadsRunning(), 0);
  EXPECT_TRUE(sessions_.recordedOpens().empty());
  EXPECT_EQ(toolGet(kSysContact), "changed by another manager");

  // Yes: the agent has the new value, read back into "Get Value", and the
  // status bar says so.
  QSignalSpy status(page_.get(), &CWalkPage::statusMessage);
  dir_->answer({MessageAnswer::Yes});
  rightClickCell(CWalkGrid::kColName, contact, "Set");
  ASSERT_TRUE(QTest::qWaitFor([] { return toolGet(kSysContact) == "set from the page"; }, 5000));
  ASSERT_TRUE(waitIdle());
  const auto opens = sessions_.recordedOpens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].community, "private") << "the write community";
  EXPECT_EQ(opens[0].timeoutMs, 4000);
  EXPECT_EQ(opens[0].retries, 3);
  EXPECT_EQ(opens[1].community, "public") << "read back with the read community";
  // The answer of the read-back reaches the page after its thread ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cell(CWalkGrid::kColGetValue, contact) == "set from the page"; }, 5000))
      << cell(CWalkGrid::kColGetValue, contact);
  ASSERT_EQ(status.size(), 1);
  EXPECT_EQ(status.at(0).at(0).toString(),
            QStringLiteral("mib-2.system.sysContact.0 was set; read back from the agent: set from the page"));
  EXPECT_EQ(dir_->messageTexts(), (std::vector<std::string>{"Set to the new value?", "Set to the new value?",
                                                           "Set to the new value?"}));

  // A text that is no INTEGER for a writable integer (ifAdminStatus).
  int admin = -1;
  for (int row = 0; row < page_->WalkRowCount() && admin < 0; ++row)
    if (cell(CWalkGrid::kColOid, row).rfind(".1.3.6.1.2.1.2.2.1.7.", 0) == 0) admin = row;
  ASSERT_GE(admin, 0);
  ASSERT_EQ(cell(CWalkGrid::kColAccess, admin), "R/W");
  ASSERT_TRUE(typeSetValue(admin, QStringLiteral("upward")));
  MessageService::instance().clearHistory();
  sessions_.reset();
  sessions_.setRecording(true);
  dir_->answer({MessageAnswer::Yes});
  rightClickCell(CWalkGrid::kColName, admin, "Set");
  ASSERT_TRUE(QTest::qWaitFor([this] { return dir_->messages().size() == 2; }, 5000));
  EXPECT_EQ(dir_->messages()[1].text,
            "Cannot set \"upward\": it is not a valid INTEGER value. Nothing was sent to the agent.");
  EXPECT_EQ(dir_->messages()[1].icon, MessageIcon::Stop);
  EXPECT_TRUE(sessions_.recordedOpens().empty()) << "no session, no datagram";

  // A Get that is not answered: the notice, and the value column shows what
  // the failed request left (nothing).
  testsupport::SilentUdpPort silent;
  useAgent(silent.port(), "mute");
  sessions_.setTryTimeout(100);
  MessageService::instance().clearHistory();
  rightClickCell(CWalkGrid::kColName, contact, "Get");
  // The request waits on its own thread: the page is back at once.
  EXPECT_TRUE(dir_->messages().empty());
  EXPECT_EQ(page_->ThreadsRunning(), 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dir_->messages().empty(); }, 5000));
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>{
                                      "Browser Warning: SNMP Agent from {Host: mute } {IP Address: 127.0.0.1 } is "
                                      "not responding!"});
  EXPECT_EQ(cell(CWalkGrid::kColGetValue, contact), "");
}

// Texts from the agent are shown as UTF-8 when their bytes are UTF-8, else
// one character per byte, in the walk and after a Get. A typed text beyond
// ASCII is sent as UTF-8 when the value it replaces was read as UTF-8, else
// one byte per character, so the agent keeps the encoding it uses.
TEST_F(WalkPageTest, AgentTextsShownAsUtf8OrLatin1AndSetInTheSameEncoding) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  const struct {
    const char* name;
    const char* setType;  // snmpset's type letter for the agent's bytes
    const char* setValue;
    QString shown;
    QString typed;
    const char* sentHex;  // the bytes the agent holds after the page's Set
  } cases[] = {
      {"UTF-8", "s", "Z\xc3\xbcrich \xe2\x98\x83", QStringLiteral("Z\u00fcrich \u2603"),
       QStringLiteral("Gen\u00e8ve \u20ac"), "47656EC3A8766520E282AC"},
      {"Latin-1", "x", "5AFC72696368", QStringLiteral("Z\u00fcrich"), QStringLiteral("Gen\u00e8ve"),
       "47656EE87665"},
      // ASCII is valid UTF-8 too.
      {"ASCII", "s", "plain", QStringLiteral("plain"), QStringLiteral("Gen\u00e8ve"), "47656EC3A87665"},
  };
  selectInTree("system");
  for (const auto& c : cases) {
    ASSERT_TRUE(toolSetTyped(kSysLocation, c.setType, c.setValue)) << c.name;
    ASSERT_TRUE(walk()) << c.name;
    const int row = rowOf(kSysLocation);
    ASSERT_GE(row, 0);
    ASSERT_EQ(cell(CWalkGrid::kColAccess, row), "R/W");
    EXPECT_EQ(grid()->CellText(CWalkGrid::kColGetValue, row), c.shown) << c.name;

    ASSERT_TRUE(typeSetValue(row, c.typed)) << c.name;
    EXPECT_EQ(grid()->CellText(CWalkGrid::kColSetValue, row), c.typed) << c.name;
    dir_->answer({MessageAnswer::Yes});
    rightClickCell(CWalkGrid::kColName, row, "Set");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolGetHex(kSysLocation) == c.sentHex; }, 5000))
        << c.name << ": the agent holds " << toolGetHex(kSysLocation);
    // Get shows the new bytes as the walk would.
    rightClickCell(CWalkGrid::kColName, row, "Get");
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid()->CellText(CWalkGrid::kColGetValue, row) == c.typed; }, 5000))
        << c.name << ": " << cell(CWalkGrid::kColGetValue, row);
  }
  // The other tests compare the agent's texts with snmpwalk's.
  EXPECT_TRUE(toolSetTyped(kSysLocation, "s", "Unknown"));
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>(3, "Set to the new value?"));
}

// Menus by column, area and access; the "Set Value" cell is edited only on
// writable rows; a click shows the row's definition in the pane.
TEST_F(WalkPageTest, MenusAndEditingFollowTheAccessOfTheRow) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("rfc.bin")) GTEST_SKIP() << "no installed rfc.bin (prepare the program directory)";
  useAgent(snmpd().port());
  session_.SetSelectedOid("");
  ASSERT_TRUE(walk());
  auto firstRowUnder = [this](const std::string& prefix) {
    for (int row = 0; row < page_->WalkRowCount(); ++row)
      if (cell(CWalkGrid::kColOid, row).rfind(prefix, 0) == 0) return row;
    return -1;
  };
  const QStringList getOnly{"Get", "Copy", "Export..."};
  const QStringList getAndSet{"Get", "Set", "Copy", "Export..."};
  const struct {
    const char* prefix;
    const char* access;
    QStringList menu;  // of the "MIB Variable" cell
    bool editable;     // the "Set Value" cell
  } cases[] = {
      {kSysDescr, "R", getOnly, false},
      {kSysContact, "R/W", getAndSet, true},
      {".1.3.6.1.6.3.16.1.2.1.3.", "R/C", {"Get", "Table View", "Copy", "Export..."}, false},
      {".1.3.6.1.4.1.2021.4.", "NF", getOnly, false},
  };
  for (const auto& c : cases) {
    const int row = firstRowUnder(c.prefix);
    ASSERT_GE(row, 0) << c.prefix;
    ASSERT_EQ(cell(CWalkGrid::kColAccess, row), c.access);
    EXPECT_EQ(rightClickCell(CWalkGrid::kColName, row), c.menu) << c.access;
    for (int column : {CWalkGrid::kColAccess, CWalkGrid::kColGetValue, CWalkGrid::kColSetValue})
      EXPECT_TRUE(rightClickCell(column, row).isEmpty()) << "column " << column << " " << c.access;

    clickCell(CWalkGrid::kColSetValue, row);
    EXPECT_EQ(isEditing(), c.editable) << c.access;
    if (isEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The whole definition of the clicked variable, as "definition" prints it.
    std::string expected = mib_run_command_text("definition " + cell(CWalkGrid::kColOid, row));
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
    EXPECT_EQ(pane_->Description(), expected) << c.access;
    if (row == rowOf(kSysDescr)) { EXPECT_NE(expected.find("sysDescr OBJECT-TYPE"), std::string::npos) << expected; }
  }

  EXPECT_EQ(rightClickHeading(CWalkGrid::kColName), (QStringList{"Short", "Long", "Concise", "Copy", "Export..."}));
  for (int column : {CWalkGrid::kColGetValue, CWalkGrid::kColSetValue})
    EXPECT_TRUE(rightClickHeading(column).isEmpty()) << column;
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// Short, Long and Concise rewrite the names of a list walked in another
// style; Short from the menu keeps only the last two parts, where the walk
// keeps every instance sub-identifier.
TEST_F(WalkPageTest, NameStylesRewriteTheListedNames) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  const std::string ifDescr1 = ".1.3.6.1.2.1.2.2.1.2.1";
  const std::string full = ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifDescr.1";

  rightClickHeading(CWalkGrid::kColName, "Long");
  EXPECT_EQ(page_->NameStyle(), 2);
  selectInTree("ifTable");
  ASSERT_TRUE(walk());
  const int row = rowOf(ifDescr1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(cell(CWalkGrid::kColName, row), full);
  EXPECT_EQ(cell(CWalkGrid::kColFullName, row), full);
  const struct {
    const char* item;
    int style;
    std::string name;
  } steps[] = {{"Short", 1, "ifDescr.1"}, {"Concise", 3, "mib-2.interfaces.ifTable.ifEntry.ifDescr.1"},
               {"Long", 2, full}};
  for (const auto& step : steps) {
    rightClickHeading(CWalkGrid::kColName, step.item);
    EXPECT_EQ(page_->NameStyle(), step.style);
    EXPECT_EQ(cell(CWalkGrid::kColName, row), step.name) << step.item;
    EXPECT_EQ(cell(CWalkGrid::kColName, page_->WalkRowCount()), "") << "empty rows stay empty";
  }

  // An instance of several sub-identifiers: the walk's short name keeps
  // them all, the menu's keeps the last two parts of the full name.
  rightClickHeading(CWalkGrid::kColName, "Short");
  selectInTree("ipRouteTable");
  ASSERT_TRUE(walk());
  ASSERT_GT(page_->WalkRowCount(), 0) << "snmpd lists its routes";
  const std::string first = cell(CWalkGrid::kColOid, 0);
  ASSERT_EQ(first.rfind(".1.3.6.1.2.1.4.21.1.1.", 0), 0u) << first;
  const std::string instance = first.substr(std::string(".1.3.6.1.2.1.4.21.1.1.").size());
  EXPECT_EQ(cell(CWalkGrid::kColName, 0), "ipRouteDest." + instance);
  rightClickHeading(CWalkGrid::kColName, "Short");
  EXPECT_EQ(cell(CWalkGrid::kColName, 0), instance.substr(instance.rfind('.', instance.rfind('.') - 1) + 1));

  // The page's style goes back to the settings when the page shuts down.
  page_->ShutDown();
  EXPECT_EQ(SettingDoc().BrowserNameStyle, 1);
}

// With the tree at Root, long and concise names all begin with
// .iso.org.dod.internet...: a name too long for its column keeps its end
// (the part that tells the rows apart) with "…" in the middle, and its tip
// is the whole name. The heading menu marks the style in use.
TEST_F(WalkPageTest, LongNamesKeepTheirEndAndShowTheWholeNameAsTheirTip) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  {
    MibLockGuard lock(mib_lock());
    tree_->RerootTree(mib_root());
  }
  ASSERT_EQ(tree_->TopItemText(), QStringLiteral("Root"));
  page_->resize(600, 500);  // a name column narrower than the long names

  QStringList checked;
  rightClickHeading(CWalkGrid::kColName, {}, &checked);
  EXPECT_EQ(checked, QStringList{"Concise"}) << "the style of the settings";
  checked.clear();
  rightClickHeading(CWalkGrid::kColName, "Long");
  rightClickHeading(CWalkGrid::kColName, {}, &checked);
  EXPECT_EQ(checked, QStringList{"Long"});

  selectInTree("system");
  ASSERT_TRUE(walk());
  const int descr = rowOf(kSysDescr);
  ASSERT_GE(descr, 0);
  const QString whole = QStringLiteral(".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0");
  ASSERT_EQ(grid()->CellText(CWalkGrid::kColName, descr), whole);
  QTableView* view = grid()->view();
  view->scrollToTop();
  const QStringList painted = PaintedTexts(view->viewport());
  QStringList names;
  for (const QString& text : painted)
    if (text.startsWith(QStringLiteral(".iso"))) names << text;
  ASSERT_FALSE(names.isEmpty()) << painted.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.contains(QChar(0x2026)); }))
      << "too long for the column: " << names.join(QLatin1Char('|')).toStdString();
  const auto shownDescr = std::find_if(names.begin(), names.end(), [](const QString& n) {
    return n.endsWith(QStringLiteral("sysDescr.0"));
  });
  ASSERT_NE(shownDescr, names.end()) << "the end of the name shows: " << names.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shownDescr->contains(QChar(0x2026))) << shownDescr->toStdString();
  for (const QString& name : names) EXPECT_FALSE(name.endsWith(QChar(0x2026))) << name.toStdString();

  // The tip over the name is the whole name, whatever the style shows.
  for (const char* style : {"Long", "Short"}) {
    rightClickHeading(CWalkGrid::kColName, style);
    const QModelIndex at = view->model()->index(descr, CGridModel::ModelColumn(CWalkGrid::kColName));
    view->scrollTo(at);
    const QPoint point = view->visualRect(at).center();
    QHelpEvent tip(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(view->viewport(), &tip);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::text() == whole; }, 2000))
        << style << ": " << QToolTip::text().toStdString();
    QToolTip::hideText();
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// A walk after a long one starts with its first row at the top, not
// scrolled to where the long list ended.
TEST_F(WalkPageTest, ANewWalkIsListedFromTheTop) {
  QScrollBar* scroll = grid()->view()->verticalScrollBar();
  {
    ScriptedAgent many(browsertest::RowsBelowRoot(3000));
    useAgent(many.port());
    ASSERT_TRUE(walk());
    ASSERT_EQ(page_->WalkRowCount(), 3000);
    QTest::qWait(5 * CGridList::kScrollInterval);
    ASSERT_GT(scroll->value(), 2900) << "the grid followed the walk down";
  }
  ScriptedAgent few(browsertest::RowsBelowRoot(5));
  useAgent(few.port());
  ASSERT_TRUE(walk());
  ASSERT_EQ(page_->WalkRowCount(), 5);
  // The grid's scrolling follows the walk a little behind it (at most every
  // kScrollInterval ms): the last scroll comes after the walk has ended.
  QTest::qWait(5 * CGridList::kScrollInterval);
  EXPECT_EQ(scroll->value(), 0);
  QTableView* view = grid()->view();
  const QRect first = view->visualRect(view->model()->index(0, CGridModel::ModelColumn(CWalkGrid::kColName)));
  EXPECT_TRUE(view->viewport()->rect().contains(first)) << "the first row shows";
}

// Print: the heading row with "Access" and the shown columns, the listed rows.
TEST_F(WalkPageTest, PrintsTheListToAPdfFile) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  ASSERT_TRUE(toolSet(kSysContact, "printed contact"));
  selectInTree("system");
  ASSERT_TRUE(walk());
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("walk.pdf"));
  grid()->SetPrintDialogRunner([&pdf](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  click(FindChild<QPushButton>(page_, "printButton"));
  std::string text;
  ASSERT_EQ(testsupport::runProgram({"pdftotext", "-layout", pdf.toStdString(), "-"}, &text), 0);
  for (const char* shown : {"Access", "MIB Variable", "Get Value", "Set Value", "mib-2.system.sysContact.0",
                            "printed contact", "R/W"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  for (const char* hidden : {"Full MIB Variable", ".1.3.6.1.2.1.1.4.0", ".iso.org"})
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;

  // Refused in the dialog: nothing is printed.
  QFile::remove(pdf);
  grid()->SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
  click(FindChild<QPushButton>(page_, "printButton"));
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// Remove empties the list; page shutdown during a walk stops it and waits
// for its thread, so the page can go away at once.
TEST_F(WalkPageTest, RemoveAndShutDownDuringAWalk) {
  ScriptedAgent agent(browsertest::RowsBelowRoot(-1, 30ms));
  useAgent(agent.port());
  click(FindChild<QPushButton>(page_, "startButton"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return page_->WalkRowCount() >= 3; }, 10000));
  click(FindChild<QPushButton>(page_, "stopButton"));
  ASSERT_TRUE(waitIdle(2000));
  click(FindChild<QPushButton>(page_, "removeButton"));
  EXPECT_EQ(cell(CWalkGrid::kColOid, 0), "");
  EXPECT_EQ(grid()->RowCount(), CWalkPage::kGridRows);

  click(FindChild<QPushButton>(page_, "startButton"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return page_->WalkRowCount() >= 3; }, 10000));
  page_->ShutDown();
  EXPECT_EQ(page_->ThreadsRunning(), 0);
  EXPECT_EQ(cell(CWalkGrid::kColOid, 0), "");
  page_.reset();
  QCoreApplication::sendPostedEvents();  // anything the walk handed over died with the page
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// A Get waiting on a silent agent when the page goes away (shut down by the
// tab host first, or destroyed at once) is abandoned: the page is gone long
// before the request's timeouts, its thread has ended (joined, not left
// behind), and nothing is said about the agent.
TEST_F(WalkPageTest, PageGoneWhileAGetWaitsOnASilentAgentEndsTheGetAtOnce) {
  for (bool shutDownFirst : {true, false}) {
    if (!page_) {
      page_ = std::make_unique<CWalkPage>(session_, pane_.get());
      page_->resize(900, 600);
      page_->SetUp();
      page_->show();
    }
    ScriptedAgent rows(browsertest::RowsBelowRoot(3));
    useAgent(rows.port());
    ASSERT_TRUE(walk());
    ScriptedAgent mute([](const ber::Message&, int) { return std::vector<ScriptedAgent::Reply>{}; });
    useAgent(mute.port(), "mute");
    // Three tries of 2 s each: waited out, the Get outlasts the page's bound.
    sessions_.setTryTimeout(2000);
    rightClickCell(CWalkGrid::kColName, 0, "Get");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mute.requestsSeen() > 0; }, 5000));
    ASSERT_EQ(page_->ThreadsRunning(), 1);

    QElapsedTimer clock;
    clock.start();
    if (shutDownFirst) page_->ShutDown();
    page_.reset();
    const qint64 goneMs = clock.elapsed();
    EXPECT_LT(goneMs, CWalkPage::kShutdownWait.count() / 2) << "shut down first: " << shutDownFirst;
    EXPECT_EQ(worker::LiveThreads(), 0) << "shut down first: " << shutDownFirst;
    QCoreApplication::sendPostedEvents();  // nothing late reaches the page that is gone
    EXPECT_TRUE(dir_->messageTexts().empty());
    sessions_.reset();
  }
}

}  // namespace
