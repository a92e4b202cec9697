// "Add MODULE to the Database": a variable whose object the current database
// lacks is named from the MIB folder's index with its module, and the
// module is added to the database from the Browser page's row menu or the
// "Go to" box; a compile on the Compiler page writes the index anew.
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "app/shell/frame/goto_box.h"
#include "app/shell/frame/main_frame.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/page/compiler_page.h"
#include "compiler/page/database_module_adder.h"
#include "compiler_page_fixture.h"
#include "gui/program_dir.h"
#include "mibdb/index/module_index.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "widgets/grid/grid_model.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/default_agent.h"

namespace {

constexpr const char* kHostMissing = "hrSystemUptime.0 (HOST-RESOURCES-MIB, not in this database)";

class ModuleAdderTest : public CompilerPageTest {
 protected:
  // The index of the installed MIB folder beside the test's databases: the
  // fixture's user.bin (RFC1213-MIB and a test module) lacks
  // HOST-RESOURCES-MIB, which the index names.
  bool useInstalledIndex() {
    const std::string installed = installedProgramDir() + mibindex::kIndexFileName;
    if (!QFileInfo::exists(QString::fromStdString(installed))) return false;
    return QFile::copy(QString::fromStdString(installed), QString::fromStdString(programDir() + mibindex::kIndexFileName));
  }

  void selectTab(int tab) {
    QTabBar* bar = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }

  CDatabaseModuleAdder* adder() const { return frame_->TabHost()->ModuleAdder(); }
};

// Answers the grid's next menu with the item of that text; gives the items.
QStringList RunRowMenu(CWalkGrid* grid, int row, const QString& choose) {
  QTableView* view = grid->view();
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(CWalkGrid::kColName));
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QStringList items;
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      items << action->text();
      if (action->text() == choose) chosen = action;
    }
    return chosen;
  });
  QWidget* viewport = view->viewport();
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &request);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
  grid->SetMenuRunner(nullptr);
  return items;
}

}  // namespace

TEST_F(ModuleAdderTest, AddingTheModuleOfAWalkedRowRebuildsTheDatabaseAndTheRowGetsItsName) {
  if (!useInstalledIndex()) GTEST_SKIP() << "no index in the installed program directory";
  auto& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  testsupport::SessionTransports sessions;
  sessions.setDefaultPort(agent.port());
  CSNMPAgent target;
  target.m_strHostName = "localhost";
  target.m_strIPAddress = "127.0.0.1";
  target.m_strReadCommunity = agent.readCommunity();
  target.m_strWriteCommunity = agent.writeCommunity();
  DefaultAgents().Clear();
  SetDefaultAgent(target);

  // The agent's hrSystem group, walked from the Browser page.
  auto* page = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
  ASSERT_NE(page, nullptr);
  selectTab(CTabHostDlg::kBrowserTab);
  session().SetSelectedOid(".1.3.6.1.2.1.25.1");
  QTest::mouseClick(FindChild<QPushButton>(page, "startButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([page] { return !page->IsWalking() && page->ThreadsRunning() == 0; }, 20000));
  CWalkGrid* grid = FindChild<CWalkGrid>(page, "walkGrid");
  int row = -1;
  for (int r = 0; r < page->WalkRowCount(); ++r)
    if (grid->CellText(CWalkGrid::kColOid, r) == ".1.3.6.1.2.1.25.1.1.0") row = r;
  ASSERT_GE(row, 0) << "the agent served no hrSystemUptime.0";
  EXPECT_EQ(grid->CellText(CWalkGrid::kColName, row), kHostMissing);

  // Every name style shows it so, and the row's menu offers the module.
  const QStringList items = RunRowMenu(grid, row, "Add HOST-RESOURCES-MIB to the Database");
  EXPECT_TRUE(items.contains("Add HOST-RESOURCES-MIB to the Database")) << items.join(", ").toStdString();
  QSignalSpy added(adder(), &CDatabaseModuleAdder::finished);
  // One run of the tools at a time: the Compiler page waits for this one.
  EXPECT_TRUE(adder()->IsBusy());
  EXPECT_FALSE(pageButton("saveButton")->isEnabledTo(page_));
  // The rebuild runs while the window goes on: the spy's wait turns the
  // event loop.
  ASSERT_TRUE(added.wait(30000));
  EXPECT_TRUE(added.first().at(0).toBool());
  EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
  EXPECT_TRUE(pageButton("saveButton")->isEnabledTo(page_));

  // The module and what it imports joined the list after what it held.
  const std::vector<std::string> list = IntListDoc().List(1);
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0], "IF-MIB.int");
  EXPECT_EQ(list[1], "HOST-RESOURCES-MIB.int");
  EXPECT_NE(std::find(list.begin(), list.end(), "SNMPv2-TC.int"), list.end());
  EXPECT_EQ(std::count(list.begin(), list.end(), "IF-MIB.int"), 1);
  // The Compiler page shows the current database's list as it is now.
  EXPECT_TRUE(compiledRows().contains("HOST-RESOURCES-MIB.int"));
  // The database is reloaded and the row named from it.
  EXPECT_EQ(session().CurrentDatabaseFile(), "user.bin");
  EXPECT_FALSE(session().SwitchInProgress());
  const QString name = grid->CellText(CWalkGrid::kColName, row);
  EXPECT_TRUE(name.endsWith("hrSystemUptime.0")) << name.toStdString();
  EXPECT_FALSE(name.contains("not in this database")) << name.toStdString();
  EXPECT_TRUE(RunRowMenu(grid, row, {}).filter("to the Database").isEmpty());
}

TEST_F(ModuleAdderTest, TheGoToBoxFindsANameOnlyTheIndexHoldsAndOffersItsModule) {
  if (!useInstalledIndex()) GTEST_SKIP() << "no index in the installed program directory";
  auto* box = FindChild<CGoToBox>(frame_, "goToBox");
  box->setFocus();
  QTest::keyClicks(box, "hrSystemUp");
  const QStringList offered = qobject_cast<QStringListModel*>(box->completer()->model())->stringList();
  EXPECT_TRUE(offered.contains("hrSystemUptime (HOST-RESOURCES-MIB, not in this database)"));
  EXPECT_TRUE(offered.contains("sysDescr"));  // the database's own names stay as they are
  EXPECT_FALSE(offered.contains("sysDescr (RFC1213-MIB, not in this database)"));

  box->clear();
  QTest::keyClicks(box, "hrSystemUptime");
  dir_->answer({MessageAnswer::No});
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(messageTexts().size(), 1u);
  EXPECT_EQ(messageTexts().front(),
            "hrSystemUptime is defined in HOST-RESOURCES-MIB, which is not in this database.\n"
            "Add HOST-RESOURCES-MIB to the Database?");
  // No: nothing is rebuilt.
  EXPECT_FALSE(adder()->IsBusy());
  EXPECT_EQ(IntListDoc().List(1), (std::vector<std::string>{"IF-MIB.int"}));

  // Yes: the module is added, and the box goes to the name in the rebuilt tree.
  QSignalSpy added(adder(), &CDatabaseModuleAdder::finished);
  dir_->answer({MessageAnswer::Yes});
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(added.wait(30000));
  EXPECT_TRUE(added.first().at(0).toBool());
  EXPECT_EQ(IntListDoc().List(1).at(1), "HOST-RESOURCES-MIB.int");
  EXPECT_EQ(session().SelectedOid(), ".1.3.6.1.2.1.25.1.1");
}

TEST_F(ModuleAdderTest, ACompileWritesTheIndexOfTheMibFolderAnew) {
  const std::string index = programDir() + mibindex::kIndexFileName;
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(index)));
  QSignalSpy written(page_, &CCompilerPage::indexWritten);
  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  ASSERT_TRUE(written.wait(30000));
  EXPECT_TRUE(written.first().at(0).toBool());
  mibindex::ModuleIndex read;
  std::string error;
  ASSERT_TRUE(read.load(index, &error)) << error;
  // Modules of the folder that the database lacks are in it.
  const mibindex::Entry* e = read.findName("hrSystemUptime");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->module, "HOST-RESOURCES-MIB");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Error.out")));
}
