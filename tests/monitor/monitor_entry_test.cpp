// Points reach the Graph page from the MIB tree's "Graph MIB Variable" with
// the main window's default agent, the tree's request handed to the tab
// host's Graph page as the main window hands it: the row appears and the tab
// host brings the Graph page to the front.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"
#include "monitor/graph/monitor_page.h"
#include "monitor/monitor_fixture.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/default_agent.h"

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
  CMonitorGrid* grid = graph->Grid();
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->CellText(kColVariable, 0), "testCounter.0");
  EXPECT_EQ(grid->CellText(kColHost, 0), "gw1");
  EXPECT_EQ(host.CurrentPage(), host.Page(CTabHostDlg::kGraphTab));
  EXPECT_TRUE(graph->isVisible());
}

}  // namespace
