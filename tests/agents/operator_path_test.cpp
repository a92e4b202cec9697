// An IPv6 agent as the operator reaches it across two pages of the main
// window: Add... on the Agents page (by address, and by a name of the
// private hosts file that has only an IPv6 address), Set As Default from the
// row's menu, then the Browser page's walk of the system group, whose rows
// are snmpwalk's of the same agent. snmpd listens on udp6:[::1]:PORT inside
// the test program's own network and mount namespaces, and PORT is the
// sessions' default port.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/hostinfo/host_info_dlg.h"
#include "app/shell/frame/goto_box.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "gui/main_window_fixture.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "private_network.h"
#include "reference_walk.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"

namespace {

using main_window_fixture::MainWindowTest;
using testsupport::SnmpdFixture;

constexpr const char* kSixName = "six-agent";
// An IPv6 address of the namespace beside the loopback's: the network is
// dual-stack, as the operator's is. With IPv4 addresses alone configured,
// lookups that ask only for configured families would get the system's
// IPv4 stand-in (127.0.0.1) for a name written down with ::1.
constexpr const char* kDualStackAddress = "fd00:78::9/128";

// Answers the Add... box once it is up: the name or the address typed,
// Resolve pressed and its lookup awaited, then OK.
void addThroughTheBox(const QString& name, const QString& address) {
  QTimer::singleShot(0, [name, address] {
    auto* box = qobject_cast<CHostInfoDlg*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no Add Host Name box";
      return;
    }
    QTest::keyClicks(FindChild<QLineEdit>(box, "hostNameBox"), name);
    QTest::keyClicks(FindChild<QLineEdit>(box, "ipAddressBox"), address);
    QTest::mouseClick(FindChild<QPushButton>(box, "resolveButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([box] { return FindChild<QPushButton>(box, "resolveButton")->isEnabled(); }, 10000));
    EXPECT_EQ(FindChild<QLineEdit>(box, "statusBox")->text(), QStringLiteral("Found!"));
    box->accept();
  });
}

QPoint cellCentre(QTableView* view, int column, int row) {
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(index);
  return view->visualRect(index).center();
}

// A right click on the cell as a desktop delivers it (press, menu request,
// release), its menu answered with the item of that text.
void chooseFromCellMenu(CGridList* grid, int column, int row, const QString& choose) {
  QTableView* view = grid->view();
  bool chosen = false;
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* action : menu->actions())
      if (action->text() == choose) {
        chosen = true;
        return action;
      }
    return nullptr;
  });
  const QPoint at = cellCentre(view, column, row);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &request);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
  grid->SetMenuRunner(nullptr);
  EXPECT_TRUE(chosen) << "no menu item " << choose.toStdString();
}

class OperatorPathTest : public MainWindowTest {
 protected:
  void SetUp() override {
    REQUIRE_PRIVATE_NETWORK();
    SnmpdFixture::Options options;
    options.ipv6 = true;
    if (!six_.start(options)) GTEST_SKIP() << "no snmpd on ::1: " << six_.error();
    agentstest::WriteHostsFile({{"::1", kSixName}});
    agentstest::RunIp({"-6", "addr", "add", kDualStackAddress, "dev", "lo"});
    MainWindowTest::SetUp();
  }
  void PrepareProgramDir() override {
    SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
    settings.defaultPort = six_.port();
    SnmpMgrSetSessionSettings(settings);
  }
  void TearDown() override {
    if (app_) MainWindowTest::TearDown();
    SnmpMgrSetSessionSettings(SnmpSessionSettingsFromEnvironment());
    agentstest::WriteHostsFile({});
    agentstest::RunIp({"-6", "addr", "del", kDualStackAddress, "dev", "lo"});
  }
  void clickTab(int tab) {
    QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
  }

  SnmpdFixture six_;
};

TEST_F(OperatorPathTest, AnIpv6AgentAddedAndMadeDefaultIsWhatTheBrowserWalks) {
  std::vector<browsertest::ReferenceRow> theirs;
  ASSERT_TRUE(browsertest::ReferenceWalk(six_.peer(), "public", ".1.3.6.1.2.1.1", &theirs)) << six_.peer();
  ASSERT_FALSE(theirs.empty());
  const struct {
    const char* typedName;
    const char* typedAddress;
  } cases[] = {{"", "::1"}, {kSixName, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed: ") + c.typedName + c.typedAddress);
    clickTab(CTabHostDlg::kAgentsTab);
    CAutoDiscoveryPage* agents = frame_->TabHost()->AgentsPage();
    CAgentGrid* grid = FindChild<CAgentGrid>(agents, "agentGrid");
    const int rowsBefore = agents->AgentCount();
    DefaultAgents().Clear();

    // Add...: the address looked up and probed over IPv6 becomes a row of an SNMP agent.
    QSignalSpy discovered(agents, &CAutoDiscoveryPage::agentDiscovered);
    addThroughTheBox(QString::fromLatin1(c.typedName), QString::fromLatin1(c.typedAddress));
    QTest::mouseClick(FindChild<QPushButton>(agents, "addButton"), Qt::LeftButton);
    ASSERT_TRUE(discovered.count() > 0 || discovered.wait(15000)) << "the added agent was not probed";
    ASSERT_EQ(agents->AgentCount(), rowsBefore + 1);
    const int row = rowsBefore;
    EXPECT_EQ(grid->StoredText(kColAddress, row), "::1");
    EXPECT_EQ(grid->StoredText(kColHost, row), kSixName);
    ASSERT_EQ(grid->StoredText(kColSnmp, row), "1") << "::1 was not found to answer SNMP";

    // Set As Default from the row's menu.
    chooseFromCellMenu(grid, kColHost, row, QStringLiteral("Set As Default"));
    CSNMPAgent chosen;
    ASSERT_EQ(GetDefaultAgent(chosen), 1);
    EXPECT_EQ(chosen.m_strIPAddress, "::1");

    // The Browser page walks the system group of that agent.
    clickTab(CTabHostDlg::kBrowserTab);
    auto* browser = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
    ASSERT_NE(browser, nullptr);
    CGoToBox* goTo = FindChild<CGoToBox>(frame_, "goToBox");
    goTo->clear();
    QTest::keyClicks(goTo, QStringLiteral("system"));
    QTest::keyClick(goTo, Qt::Key_Return);
    QPushButton* start = FindChild<QPushButton>(browser, "startButton");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled() && browser->ThreadsRunning() == 0; }, 30000));
    CWalkGrid* walkGrid = FindChild<CWalkGrid>(browser, "walkGrid");
    const auto cell = [&](int column, int at) { return walkGrid->CellText(column, at).toStdString(); };
    ASSERT_EQ(browser->WalkRowCount(), static_cast<int>(theirs.size()));
    for (size_t i = 0; i < theirs.size(); ++i) {
      const int at = static_cast<int>(i);
      EXPECT_EQ(cell(CWalkGrid::kColOid, at), theirs[i].oid);
      EXPECT_EQ(std::stoi(cell(CWalkGrid::kColType, at)), theirs[i].type) << theirs[i].oid;
      if (!browsertest::IsVolatileType(theirs[i].type)) {
        // An identifier value is shown by name, its number the tip: the number is what the tool prints.
        const std::string tip = cell(CWalkGrid::kColValueTip, at);
        const std::string numeric = tip.empty() ? cell(CWalkGrid::kColGetValue, at) : tip;
        EXPECT_TRUE(browsertest::SameValue(theirs[i], numeric)) << theirs[i].oid << ": " << numeric;
      }
    }

    // Back on the Agents page the row goes, for the next way of adding it.
    clickTab(CTabHostDlg::kAgentsTab);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(grid->view(), kColHost, row));
    QTest::mouseClick(FindChild<QPushButton>(agents, "removeButton"), Qt::LeftButton);
    ASSERT_EQ(agents->AgentCount(), rowsBefore);
  }
  EXPECT_TRUE(dir_->messageTexts().empty()) << dir_->messageTexts().front();
}

}  // namespace
