// The agent list as the operator uses it: its columns, context menus by
// position, commands, Monitor boxes, sorting, replacing, removing, telnet,
// and the round trip through a saved workspace.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/grid/replace_dialog.h"
#include <QPrinter>

#include "page_driver.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/request/agent_versions.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "private_network.h"
#include "gui/program_dir.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/tessel_doc.h"
#include "workspace/workspace_lists.h"

namespace {

// Stands for the Graph page: records the points the page asks it to add.
class GraphRecorder : public CGraphEntry {
 public:
  // Records the agent and mode of each call in call order and returns true, so the page carries on
  // as if the graph took the point. The tests read calls[0] and calls[1] in the order the menu
  // commands were chosen.
  bool AddMonitoredVariable(const CSNMPAgent& agent, int mode) override {
    calls.emplace_back(agent, mode);
    return true;
  }
  // Each pair holds its own copy of the agent, so a recorded entry still shows the row's address
  // and communities after the page restores the pending agent.
  std::vector<std::pair<CSNMPAgent, int>> calls;
};

// Serves the telnet port of ::1 for one connection: records the peer's
// address, greets it and hangs up.
class TelnetGreeter {
 public:
  // Binds port 23 of ::1 and starts the serving thread only when the socket, the bind and the
  // listen all succeed. Callers check listening() before relying on a connection.
  TelnetGreeter() {
    listener_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a new greeter bind the port while a connection from an earlier one still
    // lingers in TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(23);
    address.sin6_addr = in6addr_loopback;
    // The && chain stops at the first failure, so bind is never called on a socket value of -1.
    listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listener_, 1) == 0;
    // The thread captures this; the destructor joins it before closing listener_, so serve() never
    // polls a closed descriptor.
    if (listening_) thread_ = std::thread([this] { serve(); });
  }
  // Sets stop_ first and then joins. serve() looks at stop_ at least every 50 ms, so the join
  // waits at most about that long when no one connects.
  ~TelnetGreeter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  bool listening() const { return listening_; }
  // Copied under the lock because serve() writes peer_ on its own thread. It stays empty until a
  // connection has been accepted.
  std::string peer() {
    std::lock_guard lock(mutex_);
    return peer_;
  }

 private:
  // Polls with a 50 ms timeout so that stop_ is checked often. The first accepted connection has
  // its peer address recorded, receives the greeting and is closed, and then the thread ends. Only
  // one connection is ever served.
  void serve() {
    pollfd wait{listener_, POLLIN, 0};
    while (!stop_) {
      // A timeout or a poll error just loops back to the stop_ check.
      if (::poll(&wait, 1, 50) <= 0) continue;
      sockaddr_in6 from{};
      socklen_t length = sizeof from;
      const int connection = ::accept(listener_, reinterpret_cast<sockaddr*>(&from), &length);
      // A failed accept keeps the loop waiting for the next connection.
      if (connection < 0) continue;
      // INET6_ADDRSTRLEN holds the longest text form of an IPv6 address, so for ::1 the buffer
      // ends up holding "::1".
      char text[INET6_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET6, &from.sin6_addr, text, sizeof text);
      {
        std::lock_guard lock(mutex_);
        peer_ = text;
      }
      // sizeof kGreeting - 1 leaves out the terminating NUL. MSG_NOSIGNAL keeps a peer that has
      // already hung up from raising SIGPIPE in the test process.
      static const char kGreeting[] = "six says hello\r\n";
      (void)::send(connection, kGreeting, sizeof kGreeting - 1, MSG_NOSIGNAL);
      ::close(connection);
      return;
    }
  }

  // Stays -1 when socket() failed; the destructor closes it only when it is not negative.
  int listener_ = -1;
  bool listening_ = false;
  // Atomic because the test thread writes it and serve() reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards peer_ only.
  std::mutex mutex_;
  std::string peer_;
};

// Each test gets a fresh program directory, an empty agent list, no default agents and a page
// driver whose graph commands go to graph_.
class AgentListTest : public ::testing::Test {
 protected:
  // The global lists and the community settings are shared by every test, so they are reset here.
  // That way no row, default agent or community set by one test reaches the next.
  void SetUp() override {
    REQUIRE_PRIVATE_NETWORK();
    dir_ = std::make_unique<TestProgramDir>();
    AgentList().clear();
    DefaultAgents().Clear();
    SettingDoc().m_strReadCommunity = "public";
    SettingDoc().m_strWriteCommunity = "private";
    // The driver keeps a pointer to graph_. graph_ is declared before driver_, so it is destroyed
    // after it.
    driver_ = std::make_unique<PageDriver>(20, nullptr, &graph_);
  }
  // The page is destroyed before its program directory goes. The CAgentVersions singleton is reset
  // so that versions remembered in one test are not found by the next.
  void TearDown() override {
    driver_.reset();
    dir_.reset();
    CAgentVersions::Instance().Reset();
  }
  CAutoDiscoveryPage& page() { return driver_->page(); }
  CAgentGrid& grid() { return driver_->grid(); }

  std::unique_ptr<TestProgramDir> dir_;
  GraphRecorder graph_;
  std::unique_ptr<PageDriver> driver_;
};

// Column -1 is the row-header column. Its caption reads "Status" here and "Paused" while the
// monitor is held.
TEST_F(AgentListTest, ColumnsCaptionsAndFiftyRows) {
  const char* captions[] = {"bOnline", "ifDescr", "bSNMPBitmap", "Monitor", "Agent", "Host Name", "IP Address",
                            "Read Community", "Write Community", "Contact Person", "Location", "Description"};
  ASSERT_EQ(grid().ColumnCount(), 12);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(grid().ColumnCaption(c), QString(captions[c])) << c;
  EXPECT_EQ(grid().ColumnCaption(-1), QStringLiteral("Status"));
  // The three internal columns exist with zero width, so they are hidden but still hold each row's
  // data.
  for (int hidden : {kColOnline, kColIfDescr, kColSnmp}) EXPECT_EQ(grid().ColumnWidth(hidden), 0) << hidden;
  EXPECT_GT(grid().ColumnWidth(kColHost), 0);
  // The grid keeps 50 rows even with no agents; the empty rows are ordinary grid rows without an
  // agent.
  EXPECT_EQ(grid().RowCount(), 50);
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("0"));
}

// page().Pause() keeps the status monitor from changing rows while their menus are read. Third
// argument 1 gives the SNMP row, 0 a row without SNMP.
TEST_F(AgentListTest, ContextMenusByPosition) {
  page().Pause();
  driver_->addRow("snmp-agent", "127.0.0.5", 1);
  driver_->addRow("plain-host", "127.0.0.6", 0);
  const QStringList snmpMenu{"Graph MIB Variable", "Graph Network Performance", "Set As Default", "Telnet", "Remove"};
  const QStringList plainMenu{"Telnet", "Discover Agent", "Remove"};
  // Rows that hold an agent offer its SNMP version after the commands.
  const QStringList versions{"SNMP Version: Automatic", "SNMP Version: 1", "SNMP Version: 2c", "SNMP Version: 3..."};
  // Row 2 is the first empty row and offers only the plain commands without the version items. Row
  // 3 and the row-header column open no menu, shown as an empty list.
  const struct {
    const char* name;
    int column;
    int row;
    QStringList expected;
  } cells[] = {
      {"SNMP agent", kColHost, 0, snmpMenu + versions},
      {"agent without SNMP", kColAddress, 1, plainMenu + versions},
      {"first empty row", kColHost, 2, plainMenu},
      {"two rows below the last agent", kColHost, 3, {}},
      {"row-header column", -1, 0, {}},
  };
  for (const auto& c : cells) {
    // Each cell's row is selected first. For the row-header case the click goes to the host cell
    // of the same row, because no cell is clickable at column -1.
    driver_->clickCell(c.column < 0 ? kColHost : c.column, c.row);
    EXPECT_EQ(driver_->rightClickCell(c.column, c.row), c.expected) << c.name;
  }
  // Several rows selected: an SNMP agent gets the short menu, and the empty
  // rows below the agents offer Remove.
  driver_->clickCell(kColHost, 0);
  // The third argument true adds the row to the selection instead of replacing it.
  driver_->clickCell(kColHost, 1, true);
  EXPECT_EQ(driver_->rightClickCell(kColHost, 0), plainMenu + versions);
  driver_->clickCell(kColHost, 5);
  driver_->clickCell(kColHost, 6, true);
  EXPECT_EQ(driver_->rightClickCell(kColHost, 6), QStringList{"Remove"});

  // Only the two community columns offer Replace, and only Monitor offers the pause and switching
  // commands; other headings open nothing.
  const struct {
    int column;
    QStringList expected;
  } headings[] = {
      {kColRead, {"Replace..."}},
      {kColWrite, {"Replace..."}},
      {kColMonitor, {"Pause", "Resume", "Turn All ON", "Turn All OFF"}},
      {kColHost, {}},
      {kColAddress, {}},
  };
  for (const auto& h : headings) EXPECT_EQ(driver_->rightClickHeading(h.column), h.expected) << h.column;
}

TEST_F(AgentListTest, SnmpVersionForcedFromTheRowMenuIsKeptAcrossARestart) {
  page().Pause();
  // The versions file lives in the test's program directory, so each run starts from an empty one
  // and the reload below reads only what this test wrote.
  const std::string file = dir_->file(CAgentVersions::kFileName);
  CAgentVersions& versions = CAgentVersions::Instance();
  versions.Load(file);
  driver_->addRow("router", "127.0.0.5", 1);
  driver_->addRow("found", "127.0.0.6", 0);
  // Remember records a version as found at first contact; the tests expect such an entry to leave
  // the menu checked on Automatic.
  versions.Remember("127.0.0.6", SNMP_VERSION_2C);
  using Entry = CAgentVersions::Entry;
  // Selects the row and then picks the menu item whose text matches item.
  const auto choose = [&](int row, const char* item) {
    driver_->clickCell(kColHost, row);
    driver_->rightClickCell(kColHost, row, QString::fromLatin1(item));
  };
  // Opens the row's menu without choosing anything and returns the items it shows checked.
  const auto checkedOn = [&](int row) {
    driver_->clickCell(kColHost, row);
    driver_->rightClickCell(kColHost, row);
    return driver_->checkedItems();
  };
  // A version found at first contact is still the automatic choice.
  EXPECT_EQ(checkedOn(0), QStringList{"SNMP Version: Automatic"});
  EXPECT_EQ(checkedOn(1), QStringList{"SNMP Version: Automatic"});

  choose(0, "SNMP Version: 2c");
  // The second field is true for a version chosen from the menu, unlike one recorded by Remember.
  EXPECT_EQ(versions.Find("127.0.0.5"), (Entry{SNMP_VERSION_2C, true}));
  EXPECT_EQ(checkedOn(0), QStringList{"SNMP Version: 2c"});
  choose(0, "SNMP Version: 1");
  choose(1, "SNMP Version: 1");
  EXPECT_EQ(versions.Find("127.0.0.5"), (Entry{SNMP_VERSION_1, true}));
  EXPECT_EQ(versions.Find("127.0.0.6"), (Entry{SNMP_VERSION_1, true}));

  // The next run reads the forced versions from the file.
  versions.Reset();
  ASSERT_TRUE(versions.Load(file));
  EXPECT_EQ(versions.Find("127.0.0.5"), (Entry{SNMP_VERSION_1, true}));
  EXPECT_EQ(checkedOn(0), QStringList{"SNMP Version: 1"});

  // Automatic forgets the agent, so that the next contact finds it again.
  choose(1, "SNMP Version: Automatic");
  versions.Reset();
  ASSERT_TRUE(versions.Load(file));
  EXPECT_EQ(versions.Find("127.0.0.6"), std::nullopt);
  EXPECT_EQ(versions.Find("127.0.0.5"), (Entry{SNMP_VERSION_1, true}));
  EXPECT_EQ(checkedOn(1), QStringList{"SNMP Version: Automatic"});
  // Left empty for the next test, as TearDown also does.
  versions.Reset();
}

// Every row is added with 0, 0, so no SNMP and no Monitor box interfere with the sort.
TEST_F(AgentListTest, IpAddressColumnSortsNumericallyOthersByBytes) {
  page().Pause();
  driver_->addRow("b", "127.0.0.10", 0, 0);
  driver_->addRow("a", "127.0.0.9", 0, 0);
  driver_->addRow("C", "not-an-address", 0, 0);
  driver_->addRow("d", "127.0.0.100", 0, 0);
  driver_->addRow("e", "127.0.0.2", 0, 0);
  driver_->clickHeading(kColAddress);
  EXPECT_EQ(driver_->columnTexts(kColAddress),
            (std::vector<std::string>{"127.0.0.2", "127.0.0.9", "127.0.0.10", "127.0.0.100", "not-an-address"}));
  // A second click on the same heading reverses the order, which brings the non-address row to the
  // top.
  driver_->clickHeading(kColAddress);
  EXPECT_EQ(driver_->columnTexts(kColAddress),
            (std::vector<std::string>{"not-an-address", "127.0.0.100", "127.0.0.10", "127.0.0.9", "127.0.0.2"}));
  driver_->clickHeading(kColHost);
  // Byte order puts uppercase "C" (0x43) before lowercase "a" (0x61).
  EXPECT_EQ(driver_->columnTexts(kColHost), (std::vector<std::string>{"C", "a", "b", "d", "e"}));
  // Monitor and Agent do not sort.
  driver_->clickHeading(kColMonitor);
  EXPECT_EQ(driver_->columnTexts(kColHost), (std::vector<std::string>{"C", "a", "b", "d", "e"}));
  // Rows stay whole.
  EXPECT_EQ(driver_->text(kColAddress, 0), "not-an-address");
}

// The read communities start as public, secret, public, public, and the write community is left at
// its default.
TEST_F(AgentListTest, ReplaceAndReplaceAllInACommunityColumn) {
  page().Pause();
  driver_->addRow("a", "127.0.0.2", 1, 0, "public");
  driver_->addRow("b", "127.0.0.3", 1, 0, "secret");
  driver_->addRow("c", "127.0.0.4", 1, 0, "public");
  driver_->addRow("d", "127.0.0.5", 1, 0, "public");
  driver_->rightClickHeading(kColRead, "Replace...");
  // Non-null only once the heading's Replace... item has opened the box.
  CReplaceDialog* box = grid().ReplaceBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  QTest::keyClicks(FindChild<QLineEdit>(box, "findBox"), "public");
  QTest::keyClicks(FindChild<QLineEdit>(box, "replaceBox"), "hidden");
  QTest::mouseClick(FindChild<QPushButton>(box, "findNextButton"), Qt::LeftButton);
  // Find Next starts at the top and stops at the first match, row 0.
  EXPECT_EQ(grid().CurrentRow(), 0);
  QTest::mouseClick(FindChild<QPushButton>(box, "replaceButton"), Qt::LeftButton);
  QTest::mouseClick(FindChild<QPushButton>(box, "findNextButton"), Qt::LeftButton);
  // After row 0 was replaced, the next match skips "secret" and lands on row 2, so row 3 keeps
  // "public".
  EXPECT_EQ(grid().CurrentRow(), 2);
  QTest::mouseClick(FindChild<QPushButton>(box, "replaceButton"), Qt::LeftButton);
  EXPECT_EQ(driver_->columnTexts(kColRead), (std::vector<std::string>{"hidden", "secret", "hidden", "public"}));
  FindChild<QLineEdit>(box, "findBox")->clear();
  QTest::keyClicks(FindChild<QLineEdit>(box, "findBox"), "hidden");
  FindChild<QLineEdit>(box, "replaceBox")->clear();
  QTest::keyClicks(FindChild<QLineEdit>(box, "replaceBox"), "open");
  // Replace All changes only cells equal to the find text, here rows 0 and 2, and never touches
  // the Write column.
  QTest::mouseClick(FindChild<QPushButton>(box, "replaceAllButton"), Qt::LeftButton);
  EXPECT_EQ(driver_->columnTexts(kColRead), (std::vector<std::string>{"open", "secret", "open", "public"}));
  EXPECT_EQ(driver_->columnTexts(kColWrite), (std::vector<std::string>(4, "private")));
}

// Not paused: the status monitor runs and fills the off-line tally.
TEST_F(AgentListTest, RemoveKeepsFiftyRowsAndLeavesOffLineEmptyForOneCycle) {
  driver_->addRow("a", "127.0.0.2");
  driver_->addRow("b", "127.0.0.3");
  driver_->addRow("c", "127.0.0.4");
  // A cycle over the three answering agents shows its tally.
  ASSERT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "0"; }));
  driver_->clickCell(kColHost, 0);
  driver_->clickCell(kColHost, 2, true);
  // Removing rows 0 and 2 leaves "b" at row 0 and the discovered count at 1.
  QTest::mouseClick(FindChild<QPushButton>(&page(), "removeButton"), Qt::LeftButton);
  EXPECT_EQ(page().AgentCount(), 1);
  EXPECT_EQ(driver_->text(kColAddress, 0), "127.0.0.3");
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("1"));
  // Removal empties the tally first; the following waits see it come back as "0" after the next
  // full cycle.
  ASSERT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text().isEmpty(); }));
  ASSERT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "0"; }));

  driver_->clickCell(kColHost, 0);
  QTest::mouseClick(FindChild<QPushButton>(&page(), "removeButton"), Qt::LeftButton);
  EXPECT_EQ(page().AgentCount(), 0);
  // Even with no agents left the grid keeps its 50 rows.
  EXPECT_EQ(grid().RowCount(), 50);
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("0"));
}

// Fourth argument 1 leaves the Monitor box checked. The page is paused so that only the box, not a
// ping, sets the Online text.
TEST_F(AgentListTest, MonitorBoxesAndTurnAll) {
  page().Pause();
  driver_->addRow("a", "127.0.0.2", 0, 1);
  driver_->addRow("b", "127.0.0.3", 0, 1);
  driver_->clickCell(kColMonitor, 0);
  // Space toggles the box of the current cell. Unchecking switches the row-header image to not
  // monitored and sets Online to "FALSE".
  QTest::keyClick(grid().view(), Qt::Key_Space);
  EXPECT_FALSE(grid().IsCellChecked(kColMonitor, 0));
  EXPECT_EQ(driver_->image(-1, 0), kImageNotMonitored);
  EXPECT_EQ(driver_->text(kColOnline, 0), "FALSE");
  QTest::keyClick(grid().view(), Qt::Key_Space);
  EXPECT_TRUE(grid().IsCellChecked(kColMonitor, 0));
  EXPECT_EQ(driver_->image(-1, 0), kImageMonitored);

  driver_->rightClickHeading(kColMonitor, "Turn All OFF");
  for (int row : {0, 1}) {
    EXPECT_FALSE(grid().IsCellChecked(kColMonitor, row));
    EXPECT_EQ(driver_->image(-1, row), kImageNotMonitored);
  }
  driver_->rightClickHeading(kColMonitor, "Turn All ON");
  for (int row : {0, 1}) {
    EXPECT_TRUE(grid().IsCellChecked(kColMonitor, row));
    // Turning a box on sets Online to "FALSE" until a ping answers, and none comes while paused.
    EXPECT_EQ(driver_->text(kColOnline, row), "FALSE");
  }
  // Empty rows have no Monitor box to switch.
  driver_->clickCell(kColMonitor, 5);
  QTest::keyClick(grid().view(), Qt::Key_Space);
  // Pressing Space on an empty row neither checks a box nor creates an agent, so the count stays
  // 2.
  EXPECT_FALSE(grid().IsCellChecked(kColMonitor, 5));
  EXPECT_EQ(page().AgentCount(), 2);
}

// Two Pause commands followed by a single Resume restart the monitor; the pauses do not add up.
TEST_F(AgentListTest, PauseTwiceThenResumeOnceLetsTheMonitorGoOn) {
  driver_->addRow("a", "127.0.0.2");
  ASSERT_TRUE(waitUntil([&] { return driver_->text(kColOnline, 0) == "TRUE"; }));
  EXPECT_EQ(driver_->image(-1, 0), kImageOnline);
  driver_->rightClickHeading(kColMonitor, "Pause");
  driver_->rightClickHeading(kColMonitor, "Pause");
  EXPECT_EQ(grid().ColumnCaption(-1), QStringLiteral("Paused"));
  // A step under way when Pause came ends; the monitor shows no sign of
  // being held, so this waits a step's time.
  QTest::qWait(200);
  // Turning the boxes on sets Online to "FALSE", which only a ping can turn back to "TRUE".
  driver_->rightClickHeading(kColMonitor, "Turn All ON");
  EXPECT_EQ(driver_->text(kColOnline, 0), "FALSE");
  // Nothing to wait for: the point is that several cycles' worth at the
  // shortened timings go by without a ping.
  QTest::qWait(400);
  EXPECT_EQ(driver_->text(kColOnline, 0), "FALSE");
  driver_->rightClickHeading(kColMonitor, "Resume");
  EXPECT_EQ(grid().ColumnCaption(-1), QStringLiteral("Status"));
  EXPECT_TRUE(waitUntil([&] { return driver_->text(kColOnline, 0) == "TRUE"; }));
}

// Only rows whose address is numeric are pinged; "localhost" must stay without any status.
TEST_F(AgentListTest, RowWhoseAddressIsAHostNameIsNeverPinged) {
  driver_->addRow("named", "localhost");
  driver_->addRow("numeric", "127.0.0.1");
  ASSERT_TRUE(waitUntil([&] {
    const auto sent = driver_->echoes().destinations();
    return std::count(sent.begin(), sent.end(), "127.0.0.1") >= 6;  // two cycles at least
  }));
  // Every echo sent went to the numeric row, so the name was never looked up and pinged.
  for (const std::string& d : driver_->echoes().destinations()) EXPECT_EQ(d, "127.0.0.1");
  // -1 means the row-header cell shows no image at all.
  EXPECT_EQ(driver_->image(-1, 0), -1);
  EXPECT_EQ(driver_->text(kColOnline, 0), "");
}

// Paused so that no status change interferes. The row "agent5" carries read community r5 and write
// community w5.
TEST_F(AgentListTest, SetAsDefaultDoubleClickAndGraphs) {
  page().Pause();
  driver_->addRow("agent5", "127.0.0.5", 1, 1, "r5", "w5");
  driver_->addRow("plain", "127.0.0.6", 0, 1);
  // A double-click on a row without SNMP adds no default agent.
  driver_->doubleClickCell(kColHost, 1);  // no SNMP: nothing
  EXPECT_TRUE(DefaultAgents().Entries().empty());
  driver_->doubleClickCell(kColHost, 0);
  ASSERT_EQ(DefaultAgents().Entries().size(), 1u);
  EXPECT_EQ(DefaultAgents().Entries()[0].display, "agent5");
  EXPECT_EQ(DefaultAgents().Entries()[0].agent.m_strReadCommunity, "r5");

  // The graphs hand the row over through the pending agent and put back what
  // it held.
  CSNMPAgent before;
  // A distinct address, so that the later check proves the graph commands put back what the
  // pending agent held before.
  before.m_strIPAddress = "127.0.0.99";
  PendingAgent().Set(before);
  driver_->clickCell(kColHost, 0);
  driver_->rightClickCell(kColHost, 0, "Graph MIB Variable");
  driver_->rightClickCell(kColHost, 0, "Graph Network Performance");
  ASSERT_EQ(graph_.calls.size(), 2u);
  EXPECT_EQ(graph_.calls[0].first.m_strIPAddress, "127.0.0.5");
  EXPECT_EQ(graph_.calls[0].first.m_strWriteCommunity, "w5");
  EXPECT_EQ(graph_.calls[0].second, CGraphEntry::kFromMibTree);
  EXPECT_EQ(graph_.calls[1].second, CGraphEntry::kNetworkPerformance);
  EXPECT_EQ(PendingAgent().Get().m_strIPAddress, "127.0.0.99");  // restored

  driver_->rightClickCell(kColHost, 0, "Set As Default");
  // Setting the same agent again leaves a single entry instead of adding a duplicate.
  EXPECT_EQ(DefaultAgents().Entries().size(), 1u);  // the same agent again
}

// Telnet runs in the terminal emulator with the address as an argument of
// its own, whatever its text, an IPv6 address as an IPv4 one. Where nothing
// listens (or the name is not known), the window stays open with telnet's
// words until Enter is pressed; a session the host ends closes it. The
// stand-in terminal runs its "-e" command with the test's pipe as the
// keyboard; the telnet port of ::1 (the test's own network) is served for a
// moment by a listener that greets and hangs up.
TEST_F(AgentListTest, TelnetRunsInTheTerminalAndStaysOpenWithTheError) {
  // The test needs a real telnet for the texts it looks for on the screen.
  if (QStandardPaths::findExecutable(QStringLiteral("telnet")).isEmpty()) GTEST_SKIP() << "no telnet program";
  page().Pause();
  QTemporaryDir bin;
  const std::string dir = bin.path().toStdString() + "/";
  // If any part of this text ran as shell script, a file named pwned would appear in dir; the
  // final check looks for it.
  const std::string hostile = "127.0.0.8;touch " + dir + "pwned;$(touch " + dir + "pwned)";
  driver_->addRow("router", "127.0.0.7");
  driver_->addRow("hostile", hostile);
  driver_->addRow("six", "::1");
  {
    // Writes each argument on its own line to args, drops the first argument (-e), runs the rest
    // with the keys fifo as input and the screen file as output, and writes closed once that
    // command has ended.
    std::ofstream script(dir + "x-terminal-emulator");
    script << "#!/bin/sh\n"
           << "for a in \"$@\"; do echo \"$a\"; done > '" << dir << "args'\n"
           << "shift\n"
           << "\"$@\" < '" << dir << "keys' > '" << dir << "screen' 2>&1\n"
           << "echo closed > '" << dir << "closed'\n";
  }
  // Owner execute permission makes the script runnable when found through PATH.
  QFile::setPermissions(bin.filePath("x-terminal-emulator"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  const QByteArray oldPath = qgetenv("PATH");
  // bin comes first, so this script is the terminal found; /usr/bin and /bin keep sh and telnet
  // reachable.
  qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
  // said is nullptr for the hostile row: for that row only the arguments, the waiting window and
  // the missing pwned file are checked.
  const struct {
    int row;
    std::string address;
    bool listening;     // the greeter serves ::1's telnet port
    const char* said;   // by telnet
  } cases[] = {
      {0, "127.0.0.7", false, "Unable to connect to remote host: Connection refused"},
      {1, hostile, false, nullptr},
      {2, "::1", false, "Unable to connect to remote host: Connection refused"},
      {2, "::1", true, "Connected to ::1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address + (c.listening ? " listening" : ""));
    // Clears the previous case's files so that no wait sees stale output. mkfifo below also fails
    // if keys still exists.
    for (const char* file : {"args", "screen", "closed", "keys"}) std::remove((dir + file).c_str());
    ASSERT_EQ(::mkfifo((dir + "keys").c_str(), 0600), 0);
    // Held open for writing, so that the terminal's reading end opens at once.
    const int keys = ::open((dir + "keys").c_str(), O_RDWR);
    ASSERT_GE(keys, 0);
    // Only the listening case starts a greeter. The optional is destroyed at the end of the
    // iteration, which joins its thread.
    std::optional<TelnetGreeter> greeter;
    if (c.listening) {
      greeter.emplace();
      ASSERT_TRUE(greeter->listening()) << "cannot listen on [::1]:23";
    }
    driver_->clickCell(kColHost, c.row);
    driver_->rightClickCell(kColHost, c.row, "Telnet");
    // Reads the whole file on each call, because telnet keeps appending to it while the test
    // waits.
    const auto screen = [&] {
      std::ifstream in(dir + "screen");
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (c.listening) {
      // The host hangs up: telnet ends and the window closes by itself.
      EXPECT_TRUE(waitUntil([&] { return QFile::exists(QString::fromStdString(dir + "closed")); }, 10000))
          << screen();
      EXPECT_EQ(greeter->peer(), "::1");
      EXPECT_NE(screen().find("six says hello"), std::string::npos) << screen();
      EXPECT_EQ(screen().find("Press Enter to close this window."), std::string::npos) << screen();
    } else {
      const bool waiting =
          waitUntil([&] { return screen().find("Press Enter to close this window.") != std::string::npos; }, 10000);
      EXPECT_TRUE(waiting) << screen();
    }
    if (c.said) {
      EXPECT_NE(screen().find(c.said), std::string::npos) << screen();
    }
    std::ifstream args(dir + "args");
    std::stringstream got;
    got << args.rdbuf();
    const std::string lines = got.str();
    // The command runs as sh -c with a fixed script. Under sh -c the next argument becomes $0 and
    // the one after it $1.
    EXPECT_EQ(lines.rfind("-e\n/bin/sh\n-c\n", 0), 0u) << lines;
    EXPECT_TRUE(lines.ends_with("\noidscope-telnet\n" + c.address + "\n")) << lines;
    if (!c.listening) {
      // Still open until a key: nothing to wait for, the point is that the
      // window does not close by itself for a while.
      QTest::qWait(100);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "closed")));
      // Writing a newline into the fifo is the Enter press the window waits for.
      ASSERT_EQ(::write(keys, "\n", 1), 1);
      EXPECT_TRUE(waitUntil([&] { return QFile::exists(QString::fromStdString(dir + "closed")); }, 10000));
    }
    ::close(keys);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "pwned"))) << "the address ran as a command";

  QTemporaryDir empty;
  // With only an empty directory on PATH no terminal emulator can be found. PATH is restored
  // before the message is checked.
  qputenv("PATH", empty.path().toLocal8Bit());
  driver_->rightClickCell(kColHost, 0, "Telnet");
  qputenv("PATH", oldPath);
  const auto texts = dir_->messageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("no terminal emulator"), std::string::npos) << texts.back();
}

// The row has no SNMP and empty communities, so Discover Agent has no read community to use.
TEST_F(AgentListTest, DiscoverAgentWithoutReadCommunityAsksForOne) {
  page().Pause();
  driver_->addRow("quiet", "127.0.0.8", 0, 1, "", "");
  driver_->clickCell(kColHost, 0);
  driver_->rightClickCell(kColHost, 0, "Discover Agent");
  const auto messages = dir_->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Please Enter a value for Read Community!");
  EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
  // The cell's editor is open.
  auto* editor = grid().view()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  // The editor opened on row 0, the row Discover Agent was asked for.
  EXPECT_EQ(grid().view()->currentIndex().row(), 0);
}

TEST_F(AgentListTest, SavedWorkspaceOpensWithTheSameRows) {
  page().Pause();
  // The communities include a byte above 0x7F and a control byte, so the round trip must keep
  // bytes beyond plain text unchanged.
  driver_->addRow("alpha", "127.0.0.2", 1, 1, std::string("caf\xE9", 4), "w\x01");
  // A row with an empty host name and empty communities must also come back as it was.
  driver_->addRow("", "127.0.0.3", 0, 0, "", "");
  driver_->addRow("gamma", "127.0.0.4", 1, 0, "r", "w");
  const std::vector<CSNMPAgent> before = page().Rows();
  CTesselDoc doc;
  // Only the agent page takes part in saving and opening this workspace.
  doc.SetPages(&page(), nullptr);
  const std::string path = dir_->file("agents.mgt");
  ASSERT_TRUE(doc.OnSaveDocument(path).ok());
  // After the list is cleared and the rows reloaded the page holds no agents, so the three rows
  // counted after opening can only come from the file.
  AgentList().clear();
  page().LoadAgentRows();
  EXPECT_EQ(page().AgentCount(), 0);
  ASSERT_TRUE(doc.OnOpenDocument(path).ok());
  ASSERT_EQ(page().AgentCount(), 3);
  const std::vector<CSNMPAgent> after = page().Rows();
  // Compared field for field, including the bytes of the communities and the empty host name.
  EXPECT_EQ(after, before);
  EXPECT_EQ(driver_->image(kColAgent, 0), kImageAgent);
  // Only an SNMP row shows the agent image; row 1 has none.
  EXPECT_EQ(driver_->image(kColAgent, 1), -1);
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("3"));
}

TEST_F(AgentListTest, PrintButtonPrintsTheShownColumnsOfTheAgents) {
  page().Pause();
  driver_->addRow("printed-host", "127.0.0.2", 1, 1, "readme");
  driver_->addRow("second-host", "127.0.0.3");
  QTemporaryDir out;
  const QString pdf = out.filePath("agents.pdf");
  // Replaces the print dialog, so nothing is shown. Returning true lets printing go on, into a PDF
  // file.
  grid().SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  QTest::mouseClick(FindChild<QPushButton>(&page(), "printButton"), Qt::LeftButton);
  std::string text;
  // pdftotext -layout turns the printed PDF back into text that can be searched.
  ASSERT_EQ(testsupport::runProgram({"pdftotext", "-layout", pdf.toStdString(), "-"}, &text), 0);
  for (const char* expected : {"Monitor", "Host Name", "IP Address", "Read Community", "Description", "printed-host",
                               "127.0.0.3", "readme"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Zero-width columns are left out of the printout entirely, captions included.
  for (const char* hidden : {"bOnline", "ifDescr", "bSNMPBitmap"}) EXPECT_EQ(text.find(hidden), std::string::npos);
}

}  // namespace
