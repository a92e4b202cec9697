// The default agent's settings follow its row on the Agents page: a write
// community replaced there is the one the Browser page's Set sends.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/grid/replace_dialog.h"
#include "app/shell/frame/goto_box.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "main_window_fixture.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "widgets/grid/grid_list.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"

namespace {

using namespace main_window_fixture;
using testsupport::SnmpdFixture;

// sysContact.0 as snmpget reads it from the fixture's agent.
std::string agentsContact() {
  // The value is read with snmpget -Oqv, which prints the value alone. SNMPCONFPATH points at a
  // path that does not exist and MIBS is empty, so no local net-snmp configuration or MIB loading
  // changes what is printed.
  std::string out;
  const SnmpdFixture& agent = SnmpdFixture::shared();
  testsupport::runProgram({"snmpget", "-v2c", "-c", agent.readCommunity(), "-Oqv", agent.peer(), ".1.3.6.1.2.1.1.4.0"},
                          &out, {"SNMPCONFPATH=/nonexistent", "MIBS="});
  while (!out.empty() && (out.back() == '\n' || out.back() == '"')) out.pop_back();
  // The loop strips trailing newlines and quotes, and this line strips one leading quote. For
  // example, the output "Me" followed by a newline comes back as Me. Empty output stays empty.
  if (!out.empty() && out.front() == '"') out.erase(0, 1);
  return out;
}

// A right click as a desktop delivers it (press, menu request, release),
// the grid's menu answered with the item of that text.
void rightClickAndChoose(CGridList* grid, QWidget* widget, const QPoint& at, const QString& choose) {
  // The runner lambda captures chosen by reference, so it records whether the menu held an item
  // whose text equals choose exactly.
  bool chosen = false;
  // The runner is given the menu the grid built. It returns the first action whose text matches,
  // or nullptr when none does.
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* action : menu->actions())
      if (action->text() == choose) {
        chosen = true;
        return action;
      }
    return nullptr;
  });
  // sendEvent delivers the context-menu request synchronously, so any menu the grid opens for it
  // is answered before the release is sent.
  QTest::mousePress(widget, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &request);
  QTest::mouseRelease(widget, Qt::RightButton, {}, at);
  // The runner must be cleared here because it refers to chosen and choose, which go out of scope
  // when this function returns.
  grid->SetMenuRunner(nullptr);
  EXPECT_TRUE(chosen) << "no menu item " << choose.toStdString();
}

QPoint cellCentre(QTableView* view, int column, int row) {
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  // The cell is scrolled into view first. visualRect of an off-screen cell lies outside the
  // viewport, and a click there would miss.
  view->scrollTo(index);
  return view->visualRect(index).center();
}

// Returns a point in the header viewport's coordinates: the section's scrolled left edge plus half
// its width, at half the header's height. For example, a section at 120 with width 80 gives x =
// 160.
QPoint headingCentre(QHeaderView* heading, int column) {
  const int section = CGridModel::ModelColumn(column);
  return {heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2, heading->height() / 2};
}

// The main window whose local host is the fixture's snmpd: agents without a
// port are asked on its port, so the start-up row of 127.0.0.1 is that agent
// (communities "public") and the default agent.
class AgentSettingsFollowTest : public MainWindowTest {
 protected:
  void PrepareProgramDir() override {
    // If the shared snmpd is not running, ASSERT_TRUE returns from this function, so the session
    // settings stay untouched.
    ASSERT_TRUE(SnmpdFixture::shared().running()) << SnmpdFixture::shared().error();
    SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
    settings.defaultPort = SnmpdFixture::shared().port();
    SnmpMgrSetSessionSettings(settings);
  }
  // The base teardown runs first. Then the settings are rebuilt from the environment, which drops
  // the port override before the next test.
  void TearDown() override {
    MainWindowTest::TearDown();
    SnmpMgrSetSessionSettings(SnmpSessionSettingsFromEnvironment());
  }
  void clickTab(int tab) {
    QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    // ASSERT_EQ confirms that the click on the tab rectangle actually switched the bar to that
    // tab.
    ASSERT_EQ(tabs->currentIndex(), tab);
  }
};

TEST_F(AgentSettingsFollowTest, AWriteCommunityReplacedOnTheAgentsPageIsTheOneSetSends) {
  auto* agents = frame_->TabHost()->AgentsPage();
  // Preconditions: there is exactly one agent row, GetDefaultAgent returns 1, and both the row and
  // the default agent hold public. A later private can therefore only come from the replace.
  ASSERT_EQ(agents->AgentCount(), 1);
  CAgentGrid* grid = FindChild<CAgentGrid>(agents, "agentGrid");
  ASSERT_EQ(grid->StoredText(kColWrite, 0), "public");
  CSNMPAgent chosen;
  ASSERT_EQ(GetDefaultAgent(chosen), 1);
  ASSERT_EQ(chosen.m_strWriteCommunity, "public");

  // Replace... on the Write Community heading: public by private, all rows.
  rightClickAndChoose(grid, grid->view()->horizontalHeader()->viewport(),
                      headingCentre(grid->view()->horizontalHeader(), kColWrite), QStringLiteral("Replace..."));
  // ReplaceBox returns the dialog that the heading menu's item opened. A null or hidden box means
  // the item did not open it.
  CReplaceDialog* replace = grid->ReplaceBox();
  ASSERT_NE(replace, nullptr);
  ASSERT_TRUE(replace->isVisible());
  QTest::keyClicks(FindChild<QLineEdit>(replace, "findBox"), QStringLiteral("public"));
  QTest::keyClicks(FindChild<QLineEdit>(replace, "replaceBox"), QStringLiteral("private"));
  // Replace all works on the Write Community column. There is only one row, so checking row 0
  // covers the whole result.
  QTest::mouseClick(FindChild<QPushButton>(replace, "replaceAllButton"), Qt::LeftButton);
  EXPECT_EQ(grid->StoredText(kColWrite, 0), "private");
  replace->close();

  // The Browser page's Set of sysContact.0 sends the community the row shows.
  const std::string before = agentsContact();
  // An empty read would mean the agent did not answer with its read community before the Set.
  ASSERT_FALSE(before.empty());
  clickTab(CTabHostDlg::kBrowserTab);
  auto* browser = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
  ASSERT_NE(browser, nullptr);
  CGoToBox* goTo = FindChild<CGoToBox>(frame_, "goToBox");
  // The box is cleared because it may still hold text from earlier, and the typed name must stand
  // alone.
  goTo->clear();
  QTest::keyClicks(goTo, QStringLiteral("sysContact"));
  QTest::keyClick(goTo, Qt::Key_Return);
  QTest::mouseClick(FindChild<QPushButton>(browser, "startButton"), Qt::LeftButton);
  // The walk counts as finished once the start button is enabled again and at least one row has
  // arrived. The wait gives up after 30000 ms.
  ASSERT_TRUE(QTest::qWaitFor(
      [browser] { return FindChild<QPushButton>(browser, "startButton")->isEnabled() && browser->WalkRowCount() > 0; },
      30000));
  CWalkGrid* walkGrid = FindChild<CWalkGrid>(browser, "walkGrid");
  ASSERT_EQ(walkGrid->CellText(CWalkGrid::kColOid, 0), QStringLiteral(".1.3.6.1.2.1.1.4.0"));
  QTableView* view = walkGrid->view();
  // Keyboard focus, which the editor check below reads through focusWidget, goes only to widgets
  // of an active window.
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, CWalkGrid::kColSetValue, 0));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && view->isAncestorOf(editor)) << "no editor in the Set Value cell";
  const QString wanted = QStringLiteral("set with the replaced community");
  // Ctrl+A selects whatever the editor already holds, so the typed text replaces it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, wanted);
  QTest::keyClick(editor, Qt::Key_Return);
  // The history is cleared and one Yes answer is queued. This answers the confirmation that Set
  // raises and makes it the only message checked at the end.
  MessageService::instance().clearHistory();
  dir_->answer({MessageAnswer::Yes});
  rightClickAndChoose(walkGrid, view->viewport(), cellCentre(view, CWalkGrid::kColName, 0), QStringLiteral("Set"));
  // Success is judged on the agent itself: snmpget with the read community is polled for up to
  // 10000 ms until sysContact.0 reads the typed text.
  const bool written = QTest::qWaitFor([&] { return agentsContact() == wanted.toStdString(); }, 10000);
  EXPECT_TRUE(written) << "sysContact.0 is still \"" << agentsContact() << "\"";
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>{"Set to the new value?"});
}

}  // namespace
