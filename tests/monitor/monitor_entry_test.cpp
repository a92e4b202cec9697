// Points reach the Graph page from the MIB tree's "Graph MIB Variable" with
// the main window's default agent, the tree's request handed to the tab
// host's Graph page as the main window hands it: the row appears and the tab
// host brings the Graph page to the front.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"
#include "monitor/graph/monitor_page.h"
#include "monitor/monitor_fixture.h"
#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/default_agent.h"
#include "support/snmpd_fixture.h"

namespace {

TEST(MonitorEntryTest, GraphMibVariableOfTheTreeAddsARowAndShowsTheGraphPage) {
  MonitorProgramDir dir;
  TableAgent agent;
  agent.setCounter(std::string(testoid::kTestCounter) + ".0", 17);
  MibSession session;
  CTabHostDlg host;
  host.resize(800, 600);
  host.show();
  host.Initialise(session);
  CMyTreeView tree(session);
  QObject::connect(&tree, &CMyTreeView::graphVariableRequested, &host, [&host](const CSNMPAgent& agent) {
    host.GraphPage()->AddMonitoredVariable(agent, CGraphEntry::kFromMibTree);
  });
  tree.OnInitialUpdate();
  tree.show();
  CMonitorPage* graph = host.GraphPage();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(host.CurrentPage(), host.Page(CTabHostDlg::kAgentsTab));

  // No default agent yet: the tree refuses and the page is not touched.
  ASSERT_NE(tree.GoTo(QStringLiteral("testCounter")), CMyTreeView::GoToResult::kNotInDatabase);
  tree.ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  EXPECT_EQ(dir.messageTexts(), std::vector<std::string>{"No SNMP Agent is selected!"});

  CSNMPAgent gateway;
  gateway.m_strHostName = "gw1";
  gateway.m_strIPAddress = agent.address();
  gateway.m_strReadCommunity = "public";
  SetDefaultAgent(gateway);
  QSignalSpy added(graph, &CMonitorPage::pointAdded);
  tree.ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  ASSERT_TRUE(added.wait(10000));
  EXPECT_EQ(added.at(0).at(0).toInt(), 0);
  CMonitorGrid* grid = FindChild<CMonitorGrid>(graph, "monitorGrid");
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->CellText(kColVariable, 0), "testCounter.0");
  EXPECT_EQ(grid->CellText(kColHost, 0), "gw1");
  EXPECT_EQ(host.CurrentPage(), host.Page(CTabHostDlg::kGraphTab));
  EXPECT_TRUE(graph->isVisible());
}

// A right click on an item of the tree as the platform delivers it (the press
// brings the context menu with it), answered with the menu item of that text.
// Gives whether the menu came up.
bool rightClickTreeItem(CMyTreeView& tree, const QString& name, const QString& choose) {
  const QModelIndex index = tree.treeModel()->indexOfItem([&] {
    for (int item = 0; item < tree.treeModel()->itemCount(); ++item)
      if (tree.treeModel()->itemText(item) == name) return item;
    return -1;
  }());
  if (!index.isValid()) return false;
  tree.scrollTo(index);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    shown = true;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')) == choose) menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at = tree.viewport()->mapTo(&tree, tree.visualRect(index).center());
  QTest::mouseClick(tree.windowHandle(), Qt::RightButton, {}, at);
  return shown;
}

// The tree's menu acts on the item right-clicked, not on the one selected
// before: the click selects it. Graph MIB Variable of a point the Graph page
// has already for the agent adds no second row and says so.
TEST(MonitorEntryTest, TheTreeMenuActsOnTheItemRightClicked) {
  auto& snmpd = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  MonitorProgramDir dir;
  MibSession session;
  CTabHostDlg host;
  host.resize(800, 600);
  host.Initialise(session);
  CMyTreeView tree(session);
  QObject::connect(&tree, &CMyTreeView::graphVariableRequested, &host, [&host](const CSNMPAgent& agent) {
    host.GraphPage()->AddMonitoredVariable(agent, CGraphEntry::kFromMibTree);
  });
  tree.OnInitialUpdate();
  tree.resize(400, 700);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  CSNMPAgent local;
  local.m_strIPAddress = snmpd.peer();
  local.m_strReadCommunity = snmpd.readCommunity();
  SetDefaultAgent(local);
  CMonitorPage* graph = host.GraphPage();
  CMonitorGrid* grid = FindChild<CMonitorGrid>(graph, "monitorGrid");

  // Both objects shown, snmpInPkts selected.
  ASSERT_NE(tree.GoTo(QStringLiteral("ifInOctets")), CMyTreeView::GoToResult::kNotInDatabase);
  ASSERT_NE(tree.GoTo(QStringLiteral("snmpInPkts")), CMyTreeView::GoToResult::kNotInDatabase);
  ASSERT_EQ(session.SelectedOid(), testoid::kSnmpInPkts);

  QSignalSpy added(graph, &CMonitorPage::pointAdded);
  ASSERT_TRUE(rightClickTreeItem(tree, QStringLiteral("ifInOctets"), QStringLiteral("Graph MIB Variable")));
  EXPECT_EQ(session.SelectedOid(), ".1.3.6.1.2.1.2.2.1.10") << "the click selected the item";
  // The answer may have come while the menu's click was handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, 10000));
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->CellText(kColVariable, 0).toStdString(), "ifInOctets.1") << "the loopback interface's counter";

  // The same point again, from the menu and from the main menu's command:
  // nothing is added, and the page says why.
  for (bool fromMenu : {true, false}) {
    MessageService::instance().clearHistory();
    if (fromMenu) {
      ASSERT_TRUE(rightClickTreeItem(tree, QStringLiteral("ifInOctets"), QStringLiteral("Graph MIB Variable")));
    } else {
      tree.ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
    }
    QTest::qWait(100);  // an add would ask the agent first
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(dir.messageTexts(), std::vector<std::string>{"ifInOctets.1 of " + snmpd.peer() +
                                                           " is on the Graph page already (row 1)."});
  }
  // Twice in a row before the agent answers the first: one row.
  MessageService::instance().clearHistory();
  added.clear();
  ASSERT_NE(tree.GoTo(QStringLiteral("snmpInPkts")), CMyTreeView::GoToResult::kNotInDatabase);
  tree.ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  tree.ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, 10000));
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->CellText(kColVariable, 1).toStdString(), "snmpInPkts.0");
  EXPECT_EQ(dir.messageTexts(), std::vector<std::string>{std::string(testoid::kSnmpInPkts) + " of " + snmpd.peer() +
                                                         " is being added to the Graph page already."});

  // Copy Name copies the name of the item clicked.
  ASSERT_TRUE(rightClickTreeItem(tree, QStringLiteral("ifInOctets"), QStringLiteral("Copy Name")));
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral(".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets"));
  host.ClosePages();
}

}  // namespace
