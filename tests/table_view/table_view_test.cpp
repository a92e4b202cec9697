/*
 * Tests the table browser from index decoding up to the window. DecodeTableIndex is checked
 * against hand-made sub-identifier lists, and FindTableShape/FindTableIndex against the rfc.bin
 * database and a database built in the test. CTableReader is checked against ScriptedAgent
 * instances answering from maps or odd scripts, in both protocol versions. CTableViewWindow is
 * checked against the shared snmpd, with SessionTransports sending sessions to its port and
 * snmptable's output as the reference for the rows. The message presenter answers Ok to every
 * message, so refusals land in the history rather than blocking.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QHeaderView>
#include <QTableView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "browser/table/table_grid.h"
#include "browser/table/table_reader.h"
#include "browser/table/table_shape.h"
#include "browser/table/table_view_window.h"
#include "gui/painted_text.h"
#include "support/find_child.h"
#include "widgets/grid/grid_model.h"
#include "mibdb/db/mib.h"
#include "mibdb/db/mib_writer.h"
#include "mibdb/defs/definition_file.h"
#include "mibdb/tables/table_index.h"
#include "platform/messages/message_service.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/request/agent_versions.h"
#include "support/scripted_agent.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"

namespace {

using Kind = CTableIndexPart::Kind;

// Every part made here is named "x" and has no enumeration labels; only the kind, IMPLIED and
// fixed length vary.
CTableIndexPart part(Kind kind, bool implied = false, size_t fixed = 0) { return {"x", kind, implied, fixed, {}}; }

// Examples: a non-IMPLIED string carries its length first, so {2,'a','b',0} is "ab" followed by an
// empty string. A fixed length of 6 has no length and shows as hex pairs. An enumeration shows its
// label only when the value is named. When decoding fails, the text still holds the identifiers as
// plain numbers: 300 is no byte, three numbers make no IP address, and identifiers left over after
// the last part also fail.
TEST(TableIndexTest, DecodesEachKindOfIndex) {
  struct Case {
    std::vector<CTableIndexPart> parts;
    std::vector<uint32_t> ids;
    bool ok;
    const char* text;
  } cases[] = {
      {{part(Kind::kInteger)}, {7}, true, "7"},
      {{part(Kind::kIpAddress), part(Kind::kInteger)}, {127, 0, 0, 1, 161}, true, "127.0.0.1.161"},
      {{part(Kind::kInteger), part(Kind::kString)}, {2, 5, 'c', 'o', 'm', 'm', '1'}, true, "2.\"comm1\""},
      {{part(Kind::kString), part(Kind::kString)}, {2, 'a', 'b', 0}, true, "\"ab\".\"\""},
      {{part(Kind::kString, true)}, {'t', 'g', 't'}, true, "\"tgt\""},
      {{part(Kind::kString, false, 6)}, {0, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, true, "00:1a:2b:3c:4d:5e"},
      {{part(Kind::kObjectIdentifier)}, {3, 1, 3, 6}, true, ".1.3.6"},
      {{{"level", Kind::kInteger, false, 0, {{1, "noAuthNoPriv"}, {3, "authPriv"}}}}, {3}, true, "authPriv"},
      {{{"level", Kind::kInteger, false, 0, {{1, "noAuthNoPriv"}}}}, {2}, true, "2"},
      {{part(Kind::kObjectIdentifier, true)}, {1, 3, 6, 1}, true, ".1.3.6.1"},
      {{part(Kind::kString, true)}, {}, true, "\"\""},
      // Identifiers that do not fit the clause show as plain numbers.
      {{part(Kind::kString)}, {9, 'a'}, false, "9.97"},
      {{part(Kind::kIpAddress)}, {10, 0, 0}, false, "10.0.0"},
      {{part(Kind::kIpAddress)}, {10, 0, 0, 256}, false, "10.0.0.256"},
      {{part(Kind::kInteger)}, {1, 2}, false, "1.2"},
      {{part(Kind::kInteger), part(Kind::kInteger)}, {1}, false, "1"},
      {{part(Kind::kString)}, {2, 300, 1}, false, "2.300.1"},
      {{}, {4, 5}, false, "4.5"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(DecodeTableIndex(c.parts, c.ids.data(), c.ids.size(), &text), c.ok) << c.text;
    EXPECT_EQ(text, c.text);
  }

  // As net-snmp's tools write instances: an IMPLIED string in single
  // quotes, an InetAddress by the address type before it.
  CTableIndexPart type{"ipAddressAddrType", Kind::kInteger, false, 0, {{1, "ipv4"}, {2, "ipv6"}, {16, "dns"}}};
  CTableIndexPart address = part(Kind::kString);
  address.inetAddress = true;
  const Case walkCases[] = {
      {{part(Kind::kString, true)}, {'t', 'g', 't'}, true, "'tgt'"},
      {{part(Kind::kString), part(Kind::kString, true)}, {2, 'o', 'w', 'l', 'n'}, true, "\"ow\".'ln'"},
      {{type, address}, {1, 4, 127, 0, 0, 1}, true, "ipv4.\"127.0.0.1\""},
      {{type, address},
       {2, 16, 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       true,
       "ipv6.\"fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01\""},
      // Another type, or a length that does not fit it: the string's own form.
      {{type, address}, {16, 2, 'a', 'b'}, true, "dns.\"ab\""},
      {{type, address}, {1, 3, 10, 0, 1}, true, "ipv4.0a:00:01"},
  };
  for (const auto& c : walkCases) {
    std::string text;
    EXPECT_EQ(DecodeTableIndex(c.parts, c.ids.data(), c.ids.size(), &text, IndexTextStyle::kSnmpwalk), c.ok) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

// Either way the result ends in '/', so callers append file names directly.
std::string programDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) + "/" : std::string("bin/");
}

class TableViewTest : public ::testing::Test {
 protected:
  // Runs once per suite: short names match snmptable's brief headings, and rfc.bin is opened under
  // the MIB lock.
  static void SetUpTestSuite() {
    ProgramEnv().SetProgramDir(programDir());
    SettingDoc().BrowserNameStyle = 1;  // short names, as snmptable's headings
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((programDir() + "rfc.bin").c_str()), MIB_OK);
  }
  // The shared agent starts on the first SetUp. The default agent record carries only the address,
  // so the port comes from sessions_. The versions store is reset per test; useVersion() loads it
  // from the per-test temporary folder.
  void SetUp() override {
    auto& agent = testsupport::SnmpdFixture::shared();
    ASSERT_TRUE(agent.running()) << agent.error();
    sessions_.setDefaultPort(agent.port());
    CSNMPAgent record;
    record.m_strIPAddress = "127.0.0.1";
    record.m_strReadCommunity = agent.readCommunity();
    DefaultAgents().Clear();
    SetDefaultAgent(record);
    ASSERT_TRUE(versionsDir_.isValid());
    CAgentVersions::Instance().Reset();
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
    MessageService::instance().clearHistory();
  }
  // Clearing the presenter keeps the auto-Ok answer from reaching other suites.
  void TearDown() override {
    CAgentVersions::Instance().Reset();
    MessageService::instance().setPresenter({});
  }

  void useVersion(int version) {
    CAgentVersions::Instance().Load(versionsDir_.filePath("AgentVersions.Dat").toStdString());
    CAgentVersions::Instance().Force("127.0.0.1", version);
  }

  // snmptable's rows of the table: index text to the cells by heading; of
  // the shared agent unless another agent is named (as net-snmp's tools name it).
  static std::map<std::string, std::map<std::string, std::string>> reference(const std::string& table,
                                                                            const std::string& peer = {}) {
    // -Cb gives brief headings, -Ci adds the index as the first column, and -Cf "|" separates
    // fields. SNMPCONFPATH points at a missing folder so no user configuration changes the output.
    auto& agent = testsupport::SnmpdFixture::shared();
    std::string output;
    EXPECT_EQ(testsupport::runProgram({"snmptable", "-v2c", "-c", agent.readCommunity(), "-Cb", "-Ci", "-Cf", "|",
                                       "-m", "ALL", "-M", programDir() + "Mib Files",
                                       peer.empty() ? agent.peer() : peer, table},
                                      &output, {"SNMPCONFPATH=/nonexistent"}),
              0);
    std::istringstream lines(output);
    std::string line;
    std::vector<std::string> headings;
    std::map<std::string, std::map<std::string, std::string>> rows;
    // getline drops an empty last field, so a trailing '|' adds one by hand: "a|b|" gives "a",
    // "b", "".
    auto split = [](const std::string& l) {
      std::vector<std::string> parts;
      std::stringstream s(l);
      std::string p;
      while (std::getline(s, p, '|')) parts.push_back(p);
      if (!l.empty() && l.back() == '|') parts.push_back("");
      return parts;
    };
    // Lines without '|' are skipped; the first line with one gives the headings, and each later
    // line gives a row keyed by its first field.
    while (std::getline(lines, line)) {
      if (line.find('|') == std::string::npos) continue;
      auto parts = split(line);
      if (headings.empty()) {
        headings = parts;
        continue;
      }
      for (size_t i = 1; i < parts.size() && i < headings.size(); ++i) rows[parts[0]][headings[i]] = parts[i];
    }
    return rows;
  }

  // The spy exists before show(), so a read that ends during show() is still caught. finished is
  // true only if the first readFinished within 20 s carries kTableReadComplete. The window is
  // returned either way so callers can print its status line.
  std::unique_ptr<CTableViewWindow> open(const std::string& oid, bool* finished) {
    CTableShape shape;
    EXPECT_TRUE(FindTableShape(oid, &shape)) << oid;
    CSNMPAgent agent;
    GetDefaultAgent(agent);
    auto window = std::make_unique<CTableViewWindow>(shape, agent);
    QSignalSpy spy(window.get(), &CTableViewWindow::readFinished);
    window->show();
    *finished = spy.wait(20000) && spy.at(0).at(0).toInt() == kTableReadComplete;
    return window;
  }

  // The window's rows: index text to the cells by short column name.
  static std::map<std::string, std::map<std::string, std::string>> shown(CTableViewWindow& w, size_t prefix) {
    // Column -1 is the index cell. substr drops the shared prefix, so with prefix 2 "ifMtu"
    // becomes "Mtu", matching snmptable's -Cb headings.
    std::map<std::string, std::map<std::string, std::string>> rows;
    CGridList* grid = FindChild<CTableGrid>(&w, "grid");
    for (int r = 0; r < grid->RowCount(); ++r) {
      auto& row = rows[grid->CellText(-1, r).toStdString()];
      for (int c = 0; c < grid->ColumnCount(); ++c)
        row[grid->ColumnCaption(c).toStdString().substr(prefix)] = grid->CellText(c, r).toStdString();
    }
    return rows;
  }

  // Built anew for each test, so its port and timeout changes end with the test and the session
  // settings go back.
  testsupport::SessionTransports sessions_;
  QTemporaryDir versionsDir_;
};

// Tables with integer, address and string indexes, in both versions, against snmptable.
TEST_F(TableViewTest, TablesMatchSnmptable) {
  struct Case {
    const char* table;
    const char* referenceTable;  // as snmptable is asked
    const char* prefix;          // dropped from the column names as snmptable -Cb does
    std::vector<const char*> columns;  // compared text for text
  } cases[] = {
      {".1.3.6.1.2.1.2.2.1.2.1", "ifTable", "if", {"Index", "Mtu", "Speed"}},  // from an instance of ifDescr
      {"udpTable", "udpTable", "udpLocal", {"Address", "Port"}},
      {"vacmSecurityToGroupEntry", "vacmSecurityToGroupTable", "vacm", {"GroupName"}},
      {"vacmAccessReadViewName", "vacmAccessTable", "vacmAccess", {"ReadViewName", "WriteViewName", "NotifyViewName"}},
  };
  // The same four tables are read once through version 1 and once through version 2c; only the
  // listed columns are compared, after the row counts and every reference index match.
  for (int version : {SNMP_VERSION_1, SNMP_VERSION_2C}) {
    useVersion(version);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.table) + (version ? " v2c" : " v1"));
      bool finished = false;
      auto window = open(c.table, &finished);
      // The status line is printed on failure because it tells why the read did not complete.
      ASSERT_TRUE(finished) << FindChild<QLabel>(window, "statusLine")->text().toStdString();
      EXPECT_TRUE(window->IndexKnown());
      auto expected = reference(c.referenceTable);
      auto got = shown(*window, std::strlen(c.prefix));
      ASSERT_FALSE(expected.empty());
      ASSERT_EQ(got.size(), expected.size());
      for (const auto& [index, cells] : expected) {
        ASSERT_TRUE(got.count(index)) << "index " << index;
        for (const char* column : c.columns) EXPECT_EQ(got[index][column], cells.at(column)) << index << " " << column;
      }
    }
  }
}

// Cells read as the Browser page shows values: identifier values by name
// with the number as their tip, enumerations also through their textual
// convention (RowStatus).
TEST_F(TableViewTest, CellsShowIdentifiersByNameAndConventionLabels) {
  useVersion(SNMP_VERSION_2C);
  const struct {
    const char* table;
    const char* column;
    const char* shown;  // every cell begins so
    const char* tip;    // and its tip (empty: none)
  } cases[] = {
      {"hrStorageTable", "hrStorageType", "HOST-RESOURCES-TYPES::hrStorage", ".1.3.6.1.2.1.25.2.1."},
      {"vacmViewTreeFamilyTable", "vacmViewTreeFamilyStatus", "active (1)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    bool finished = false;
    auto window = open(c.table, &finished);
    ASSERT_TRUE(finished) << FindChild<QLabel>(window, "statusLine")->text().toStdString();
    CGridList* grid = FindChild<CTableGrid>(window, "grid");
    int column = -1;
    // The last column whose caption matches is used; -1 stays if none does.
    for (int i = 0; i < grid->ColumnCount(); ++i)
      if (grid->ColumnCaption(i) == QLatin1String(c.column)) column = i;
    ASSERT_GE(column, 0) << c.column;
    ASSERT_GT(grid->RowCount(), 0);
    for (int r = 0; r < grid->RowCount(); ++r)
      EXPECT_TRUE(grid->CellText(column, r).startsWith(QLatin1String(c.shown)))
          << grid->CellText(-1, r).toStdString() << ": " << grid->CellText(column, r).toStdString();
    // The tip over the first row's cell, as the operator's mouse asks for it.
    QTableView* view = grid->view();
    // Grid columns and model columns are numbered differently, so ModelColumn converts before
    // asking the view.
    const QModelIndex at = view->model()->index(0, CGridModel::ModelColumn(column));
    view->scrollTo(at);
    const QPoint point = view->visualRect(at).center();
    // Hiding any earlier tip keeps a leftover tip from satisfying the wait below.
    QToolTip::hideText();
    QHelpEvent tip(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(view->viewport(), &tip);
    // When no tip is expected, both the grid's CellTip and the model's tooltip role must be empty.
    if (*c.tip) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::text().startsWith(QLatin1String(c.tip)); }, 2000))
          << QToolTip::text().toStdString();
    } else {
      EXPECT_TRUE(FindChild<CTableGrid>(window, "grid")->CellTip(column, 0).isEmpty());
      EXPECT_FALSE(at.data(Qt::ToolTipRole).isValid());
    }
    QToolTip::hideText();
  }
}

// The columns of a table share all but the end of their long names: in every
// name style of the Browser page, a column is headed by its short name, with
// the whole name as the heading's tip, and each heading shows whole. The
// Index column is as wide as its indexes (here strings and names).
TEST_F(TableViewTest, HeadingsAreShortNamesAndIndexesShowWhole) {
  CTableShape shape;
  ASSERT_TRUE(FindTableShape("vacmAccessTable", &shape));
  // Every name style still yields short captions, since a caption is checked against the shape's
  // shortName.
  for (int style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    SettingDoc().BrowserNameStyle = style;
    bool finished = false;
    auto window = open("vacmAccessTable", &finished);
    ASSERT_TRUE(finished) << FindChild<QLabel>(window, "statusLine")->text().toStdString();
    CGridList* grid = FindChild<CTableGrid>(window, "grid");
    QTableView* view = grid->findChild<QTableView*>();
    QHeaderView* heading = view->horizontalHeader();
    ASSERT_EQ(grid->ColumnCount(), static_cast<int>(shape.columns.size()));
    ASSERT_GT(grid->ColumnCount(), 3);

    const QStringList headings = PaintedTexts(heading->viewport());
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      const QString shortName = QString::fromStdString(shape.columns[c].shortName);
      EXPECT_EQ(grid->ColumnCaption(c), shortName);
      const int section = CGridModel::ModelColumn(c);
      const int left = heading->sectionViewportPosition(section);
      // A section that runs past the viewport's right edge is not fully painted, so its text and
      // tip are skipped.
      if (left + heading->sectionSize(section) > heading->viewport()->width()) continue;  // not all shown
      EXPECT_TRUE(headings.contains(shortName)) << shortName.toStdString() << " in "
                                                << headings.join(QLatin1Char('|')).toStdString();
      const QPoint at(left + heading->sectionSize(section) / 2, heading->height() / 2);
      QHelpEvent tip(QEvent::ToolTip, at, heading->viewport()->mapToGlobal(at));
      QApplication::sendEvent(heading->viewport(), &tip);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return QToolTip::text() == QString::fromStdString(shape.columns[c].fullName); }, 2000))
          << shortName.toStdString() << ": " << QToolTip::text().toStdString();
      QToolTip::hideText();
    }

    ASSERT_GT(grid->RowCount(), 0);
    const QStringList cells = PaintedTexts(view->viewport());
    for (int r = 0; r < grid->RowCount(); ++r) {
      // PaintedTexts covers only what is drawn, so the check ends at the first row not wholly
      // inside the viewport.
      if (!view->viewport()->rect().contains(view->visualRect(view->model()->index(r, 0)))) break;
      EXPECT_TRUE(cells.contains(grid->CellText(-1, r))) << grid->CellText(-1, r).toStdString() << " in "
                                                          << cells.join(QLatin1Char('|')).toStdString();
    }
  }
  // Restores the style set by SetUpTestSuite, so later tests see short names again.
  SettingDoc().BrowserNameStyle = 1;
}

TEST_F(TableViewTest, StopEndsTheReadAndRefreshReadsAgain) {
  useVersion(SNMP_VERSION_1);
  bool finished = false;
  auto window = open("ifTable", &finished);
  ASSERT_TRUE(finished);
  const int rows = window->TableRowCount();
  ASSERT_GT(rows, 0);
  EXPECT_FALSE(FindChild<QPushButton>(window, "stopButton")->isEnabled());
  // This spy is created after the first read, so it sees only the reads the clicks start.
  QSignalSpy spy(window.get(), &CTableViewWindow::readFinished);
  QTest::mouseClick(FindChild<QPushButton>(window, "refreshButton"), Qt::LeftButton);
  EXPECT_TRUE(window->IsReading());
  EXPECT_FALSE(FindChild<QPushButton>(window, "refreshButton")->isEnabled());
  QTest::mouseClick(FindChild<QPushButton>(window, "stopButton"), Qt::LeftButton);
  ASSERT_TRUE(spy.wait(5000));
  const int result = spy.at(0).at(0).toInt();
  // A small table may be read whole before the click lands.
  EXPECT_TRUE(result == kTableReadStopped || result == kTableReadComplete) << result;
  EXPECT_TRUE(FindChild<QPushButton>(window, "refreshButton")->isEnabled());
  QTest::mouseClick(FindChild<QPushButton>(window, "refreshButton"), Qt::LeftButton);
  // wait() waits for a signal after the one already held, so this is the second read's end.
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_EQ(window->TableRowCount(), rows);
  EXPECT_EQ(FindChild<CTableGrid>(window, "grid")->RowCount(), rows);
}

// The row menu: Refresh and Stop of the view, Copy and Export of the grid list.
TEST_F(TableViewTest, RowMenuRefreshesAndCopies) {
  useVersion(SNMP_VERSION_2C);
  bool finished = false;
  auto window = open("udpTable", &finished);
  ASSERT_TRUE(finished);
  CTableGrid* grid = FindChild<CTableGrid>(window, "grid");
  QStringList items;
  QString choose = "Copy";
  // The runner stands in for showing the menu: it collects the text of every item that is not a
  // separator and returns the enabled one named by choose, or null.
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    items.clear();
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      items << action->text();
      if (action->text() == choose && action->isEnabled()) chosen = action;
    }
    return chosen;
  });
  QTableView* view = grid->view();
  // The left click selects row 0 first, so Copy has a row to copy; the context menu request is
  // then sent straight to the viewport.
  auto rightClick = [&] {
    const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &request);
  };
  rightClick();
  EXPECT_EQ(items, (QStringList{"Refresh", "Stop", "Copy", "Export..."}));
  const QString copied = QApplication::clipboard()->text();
  // The copied text starts with the index cell and a tab, then holds the first column's cell.
  EXPECT_TRUE(copied.startsWith(grid->CellText(-1, 0) + "\t")) << copied.toStdString();
  EXPECT_TRUE(copied.contains(grid->CellText(0, 0))) << copied.toStdString();
  QSignalSpy spy(window.get(), &CTableViewWindow::readFinished);
  choose = "Refresh";
  rightClick();
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_EQ(spy.at(0).at(0).toInt(), kTableReadComplete);
  // Unhooked so the grid's own menu handling is back before the window is destroyed.
  grid->SetMenuRunner(nullptr);
}

// An agent at an IPv6 address (as the Agents page keeps one) gives its
// table as snmptable reads it over IPv6.
TEST_F(TableViewTest, AnIpv6AgentsTableMatchesSnmptable) {
  // A second agent of its own on ::1; the test is skipped where snmpd cannot serve IPv6. It is
  // stopped when six goes out of scope.
  testsupport::SnmpdFixture six;
  testsupport::SnmpdFixture::Options options;
  options.ipv6 = true;
  if (!six.start(options)) GTEST_SKIP() << "no snmpd on ::1: " << six.error();
  sessions_.setDefaultPort(six.port());
  CSNMPAgent record;
  record.m_strIPAddress = six.host();
  record.m_strReadCommunity = six.readCommunity();
  DefaultAgents().Clear();
  SetDefaultAgent(record);
  bool finished = false;
  auto window = open("ifTable", &finished);
  ASSERT_TRUE(finished) << FindChild<QLabel>(window, "statusLine")->text().toStdString();
  EXPECT_TRUE(FindChild<QLabel>(window, "statusLine")->text().startsWith(QStringLiteral("::1 - ")));
  const auto expected = reference("ifTable", six.peer());
  auto got = shown(*window, std::strlen("if"));
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [index, cells] : expected) {
    ASSERT_TRUE(got.count(index)) << "index " << index;
    for (const char* column : {"Index", "Mtu", "Speed"})
      EXPECT_EQ(got[index][column], cells.at(column)) << index << " " << column;
  }
  // An empty history means the read raised no operator message.
  EXPECT_TRUE(MessageService::instance().history().empty());
}

// A scalar instance is refused as not a table. A table with no default agent is refused for the
// missing agent. Each refusal leaves exactly one message, in that order.
TEST_F(TableViewTest, ObjectsOutsideTablesAndMissingAgentsAreRefused) {
  EXPECT_EQ(CTableViewWindow::Open(".1.3.6.1.2.1.1.1.0"), nullptr);
  DefaultAgents().Clear();
  EXPECT_EQ(CTableViewWindow::Open("ifTable"), nullptr);
  auto history = MessageService::instance().history();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].text, CTableViewWindow::kNotATableText);
  EXPECT_EQ(history[1].text, CTableViewWindow::kNoAgentText);
}

// A plain test outside the fixture, so it opens rfc.bin itself.
TEST(TableShapeTest, IndexClausesFromTheDefinitionsFile) {
  ProgramEnv().SetProgramDir(programDir());
  {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((programDir() + "rfc.bin").c_str()), MIB_OK);
  }
  struct Case {
    const char* object;
    std::vector<std::pair<std::string, Kind>> parts;
    bool lastImplied;
  } cases[] = {
      {"ifTable", {{"ifIndex", Kind::kInteger}}, false},
      {"udpLocalPort", {{"udpLocalAddress", Kind::kIpAddress}, {"udpLocalPort", Kind::kInteger}}, false},
      {"vacmGroupName", {{"vacmSecurityModel", Kind::kInteger}, {"vacmSecurityName", Kind::kString}}, false},
      {"snmpTargetAddrTable", {{"snmpTargetAddrName", Kind::kString}}, true},
      // ifXEntry AUGMENTS ifEntry.
      {"ifName", {{"ifIndex", Kind::kInteger}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    CTableShape shape;
    ASSERT_TRUE(FindTableShape(c.object, &shape));
    std::vector<CTableIndexPart> parts;
    ASSERT_TRUE(FindTableIndex(shape.moduleName, shape.entryName, &parts));
    ASSERT_EQ(parts.size(), c.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].name, c.parts[i].first);
      EXPECT_EQ(parts[i].kind, c.parts[i].second);
    }
    // IMPLIED is checked on the last part only.
    EXPECT_EQ(parts.back().implied, c.lastImplied);
  }
}

}  // namespace

namespace {

// A table of an agent of the test's own: getnext and getbulk answered from a
// sorted map, as a sound agent does.
using AgentTable = std::map<ber::Oid, ber::Value>;

// upper_bound gives the first identifier strictly after the one asked for, which is getnext. At
// the end, the binding echoes the asked identifier with endOfMibView. Every getbulk binding is
// treated as a repeater, advancing its own cursor. A round is added only if it keeps the answer at
// 60 bindings or fewer: with 3 columns, at most 20 rounds. For version 1, running off the end
// answers noSuchName (2) with the request's bindings and a 1-based error index.
std::vector<ScriptedAgent::Reply> answerFromTable(const AgentTable& table, const ber::Message& request) {
  ber::Message answer = ScriptedAgent::responseTo(request);
  answer.bindings.clear();
  auto next = [&](const ber::Oid& after, ber::VarBind* b) {
    auto it = table.upper_bound(after);
    if (it == table.end()) {
      b->oid = after;
      b->value = ber::Value::makeNull(ber::ValueType::EndOfMibView);
      return false;
    }
    b->oid = it->first;
    b->value = it->second;
    return true;
  };
  if (request.type == ber::PduType::GetBulk) {
    std::vector<ber::Oid> cursors;
    for (const auto& b : request.bindings) cursors.push_back(b.oid);
    for (int r = 0; r < request.maxRepetitions() && answer.bindings.size() + cursors.size() <= 60; ++r) {
      for (auto& cursor : cursors) {
        ber::VarBind b;
        next(cursor, &b);
        cursor = b.oid;
        answer.bindings.push_back(b);
      }
    }
  } else {
    for (size_t i = 0; i < request.bindings.size(); ++i) {
      ber::VarBind b;
      if (!next(request.bindings[i].oid, &b) && request.version == ber::kVersion1) {
        answer.bindings = request.bindings;
        answer.errorStatus = 2;
        answer.errorIndex = int32_t(i + 1);
        break;
      }
      answer.bindings.push_back(b);
    }
  }
  // Exactly one reply per request.
  return {{ScriptedAgent::encode(answer)}};
}

const ber::Oid kEntry = {1, 3, 6, 1, 4, 1, 99999, 1, 1};

// The row number is the only index sub-identifier, matching the single integer part that read()
// declares.
ber::Oid cellOid(uint32_t column, uint32_t row) {
  ber::Oid oid = kEntry;
  oid.push_back(column);
  oid.push_back(row);
  return oid;
}

class TableReaderTest : public ::testing::TestWithParam<int> {
 protected:
  // The versions store is reset around each test so a forced version does not carry over.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    CAgentVersions::Instance().Reset();
  }
  void TearDown() override { CAgentVersions::Instance().Reset(); }

  // Reads columns 1 to 3 of the table from an agent answering by `behaviour`.
  int read(const ScriptedAgent::Behaviour& behaviour, std::vector<CTableRowData>* rows, size_t maxRows = 200000) {
    // The agent accepts any version. For 2c the version is forced for this agent's own text. A 300
    // ms timeout with no retries keeps a silent agent cheap, and the stop_token never asks to
    // stop.
    ScriptedAgent agent(behaviour, ber::kAnyVersion);
    if (GetParam() == SNMP_VERSION_2C) {
      CAgentVersions::Instance().Load(dir_.filePath("AgentVersions.Dat").toStdString());
      CAgentVersions::Instance().Force(agent.agentText(), SNMP_VERSION_2C);
    }
    CTableReadRequest request;
    request.agent = agent.agentText();
    request.community = "public";
    request.timeoutMs = 300;
    request.retries = 0;
    request.maxRows = maxRows;
    for (uint32_t c = 1; c <= 3; ++c) {
      ber::Oid column = kEntry;
      column.push_back(c);
      request.columns.push_back(column);
    }
    request.index = {{"row", CTableIndexPart::kInteger, false, 0, {}}};
    return CTableReader::Read(request, std::stop_token(), [&](std::vector<CTableRowData> block) {
      for (auto& r : block) rows->push_back(std::move(r));
    });
  }

  QTemporaryDir dir_;
};

// Columns with holes and a row only one column has: every index gets one
// row, in order, its missing cells empty.
TEST_P(TableReaderTest, SparseColumnsMakeWholeRowsInIndexOrder) {
  // Column 1 has rows 1 to 5, column 2 the odd rows, and column 3 rows 2 and 6. The object after
  // the table ends column 3's walk. Row 6 exists only through column 3, so its first two cells are
  // empty.
  AgentTable table;
  for (uint32_t r : {1u, 2u, 3u, 4u, 5u}) table[cellOid(1, r)] = ber::Value::makeInteger(int32_t(r));
  for (uint32_t r : {1u, 3u, 5u}) table[cellOid(2, r)] = ber::Value::makeOctets(ber::ValueType::OctetString, "c2");
  for (uint32_t r : {2u, 6u}) table[cellOid(3, r)] = ber::Value::makeInteger(int32_t(30 + r));
  table[{1, 3, 6, 1, 4, 1, 99999, 2, 0}] = ber::Value::makeInteger(0);  // after the table
  std::vector<CTableRowData> rows;
  ASSERT_EQ(read([&](const ber::Message& m, int) { return answerFromTable(table, m); }, &rows), kTableReadComplete);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "1", "c2", ""}, {"2", "2", "", "32"}, {"3", "3", "c2", ""},
      {"4", "4", "", ""},   {"5", "5", "c2", ""}, {"6", "", "", "36"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> got = {rows[i].indexText};
    got.insert(got.end(), rows[i].cells.begin(), rows[i].cells.end());
    EXPECT_EQ(got, expected[i]) << i;
  }
}

// An agent that answers the same identifier again and again ends the read
// instead of keeping it going; one that answers with an error ends it too.
TEST_P(TableReaderTest, AgentsThatDoNotAdvanceOrFailEndTheRead) {
  // Every answer names row 1 of the column asked about, whatever was asked. The column number is
  // the sub-identifier just past kEntry, so after the first answer the walk stands still, and
  // exactly one row results.
  std::vector<CTableRowData> rows;
  const int result = read(
      [](const ber::Message& m, int) {
        ber::Message answer = ScriptedAgent::responseTo(m);
        for (auto& b : answer.bindings) {
          b.oid = cellOid(b.oid[kEntry.size()], 1);
          b.value = ber::Value::makeInteger(1);
        }
        return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
      },
      &rows);
  EXPECT_EQ(result, kTableReadComplete);
  EXPECT_EQ(rows.size(), 1u);
  rows.clear();
  EXPECT_EQ(read(
                [](const ber::Message& m, int) {
                  return std::vector<ScriptedAgent::Reply>{
                      {ScriptedAgent::encode(ScriptedAgent::answerTo(m, ber::Value::makeNull(), 5))}};
                },
                &rows),
            kTableReadError);
  // An agent that never replies gives kTableReadNoAnswer once the 300 ms try runs out.
  EXPECT_EQ(read([](const ber::Message&, int) { return std::vector<ScriptedAgent::Reply>{}; }, &rows),
            kTableReadNoAnswer);
}

// An agent whose table never ends: the read stops at the row limit with the
// rows it has, whichever column runs ahead.
TEST_P(TableReaderTest, EndlessTablesStopAtTheRowLimit) {
  // Column 1 moves 7 rows per step while columns 2 and 3 move 1. The row limit of 100 must end the
  // read with rows still in strictly rising index order.
  std::vector<CTableRowData> rows;
  const int result = read(
      [](const ber::Message& m, int) {
        ber::Message answer = ScriptedAgent::responseTo(m);
        answer.bindings.clear();
        const int reps = m.type == ber::PduType::GetBulk ? m.maxRepetitions() : 1;
        std::vector<ber::Oid> cursors;
        for (const auto& b : m.bindings) cursors.push_back(b.oid);
        for (int r = 0; r < reps && answer.bindings.size() + cursors.size() <= 60; ++r) {
          for (auto& cursor : cursors) {
            const uint32_t column = cursor[kEntry.size()];
            // A cursor that is just the column's identifier has no row yet and starts from 0.
            const uint32_t row = cursor.size() > kEntry.size() + 1 ? cursor.back() : 0;
            // Column 1 strides ahead, column 2 creeps.
            cursor = cellOid(column, row + (column == 1 ? 7 : 1));
            answer.bindings.push_back({cursor, ber::Value::makeInteger(1)});
          }
        }
        return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
      },
      &rows, 100);
  EXPECT_EQ(result, kTableReadTooLarge);
  EXPECT_GT(rows.size(), 0u);
  EXPECT_LE(rows.size(), 100u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].index, rows[i].index);
}

// The parameter names give the instances the suffixes v1 and v2c.
INSTANTIATE_TEST_SUITE_P(Versions, TableReaderTest, ::testing::Values(SNMP_VERSION_1, SNMP_VERSION_2C),
                         [](const auto& info) { return info.param == SNMP_VERSION_1 ? "v1" : "v2c"; });

}  // namespace

namespace {

// A string index of a fixed size carries no length sub-identifier, whether
// the size is the object's own or its textual convention's (defined in
// another module, as MacAddress is).
TEST(TableIndexFixedSizeTest, FixedSizeFromTheObjectOrItsConvention) {
  // Builds its own database: two modules, TestMac in module 1, testMac written with TestMac, and
  // testTag as a plain octet string. A definitions file then carries the sizes and the index
  // clause for testEntry.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  // The database: the convention (of module 1) and the two index objects.
  MibDatabaseWriter w;
  w.addModule("TEST-TABLE-MIB");
  w.addModule("TEST-TC-MIB");
  MibWriterRecord tc;
  tc.kind = MIB_KIND_OCTET_STRING;
  tc.module = 1;
  w.addTextualConvention("TestMac", tc);
  MibWriterRecord macRecord;
  macRecord.kind = MIB_KIND_TC;
  macRecord.detail = "TestMac";
  w.setRecord(w.addPath({1, 3, 6, 1, 4, 1, 99999, 5, 1, 1}, "testMac"), macRecord);
  MibWriterRecord tagRecord;
  tagRecord.kind = MIB_KIND_OCTET_STRING;
  w.setRecord(w.addPath({1, 3, 6, 1, 4, 1, 99999, 5, 1, 2}, "testTag"), tagRecord);
  ASSERT_TRUE(w.writeFile(folder + "test.bin"));
  // Its definitions file, as the loader writes it: the convention's size
  // reaches the object that is written with it.
  DefinitionFile defs;
  defs.modules = {{"TEST-TABLE-MIB", "", "", true}, {"TEST-TC-MIB", "", "", true}};
  DefinitionEntry entry;
  entry.kind = DefinitionKind::kObjectType;
  entry.name = "testEntry";
  // The two index objects in order; neither is IMPLIED.
  entry.index = {{"testMac", false}, {"testTag", false}};
  DefinitionEntry macIndex;
  macIndex.kind = DefinitionKind::kObjectType;
  macIndex.name = "testMac";
  macIndex.syntax = "OCTET STRING";
  macIndex.convention = "TestMac";
  macIndex.constraint = "(SIZE (6))";
  DefinitionEntry tagIndex = macIndex;
  tagIndex.name = "testTag";
  tagIndex.convention.clear();
  tagIndex.constraint = "(SIZE (2))";
  DefinitionEntry mac;
  mac.module = 1;
  mac.kind = DefinitionKind::kTextualConvention;
  mac.name = "TestMac";
  mac.syntax = "OCTET STRING";
  mac.constraint = "(SIZE (6))";
  defs.entries = {entry, macIndex, tagIndex, mac};
  std::string image;
  {
    QFile in(QString::fromStdString(folder + "test.bin"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    image = in.readAll().toStdString();
  }
  // The definitions file carries the size and hash of the database image read back from disk,
  // tying it to this test.bin.
  defs.dbSize = image.size();
  defs.dbHash = DefinitionHash(image);
  {
    QFile out(QString::fromStdString(DefinitionFilePath(folder + "test.bin")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const std::string bytes = EncodeDefinitionFile(defs);
    out.write(bytes.data(), qint64(bytes.size()));
  }
  {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((folder + "test.bin").c_str()), MIB_OK);
  }
  std::vector<CTableIndexPart> parts;
  ASSERT_TRUE(FindTableIndex("TEST-TABLE-MIB", "testEntry", &parts));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].kind, CTableIndexPart::kString);
  EXPECT_EQ(parts[0].fixedLength, 6u);
  EXPECT_EQ(parts[1].fixedLength, 2u);
  // Neither part has a length sub-identifier: six bytes for testMac, then 'o' and 'k' for
  // testTag's fixed size of 2.
  const std::vector<uint32_t> ids = {0, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 'o', 'k'};
  std::string text;
  EXPECT_TRUE(DecodeTableIndex(parts, ids.data(), ids.size(), &text));
  EXPECT_EQ(text, "00:1a:2b:3c:4d:5e.\"ok\"");
}

}  // namespace

