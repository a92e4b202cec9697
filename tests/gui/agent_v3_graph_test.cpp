// A version-3 agent on the Graph page and in the notices of every page:
// the Graph page polls a counter of an agent given a user from the Agents
// page's row menu as that user, and a wrong password is named as the cause
// in the notices of the Browser page, the Graph page and the table view.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "agent_v3_fixture.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/table/table_view_window.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_page.h"
#include "monitor/chart/chart_fx.h"
#include "monitor/graph/monitor_grid.h"
#include "monitor/graph/monitor_page.h"
#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"

namespace {


const char* const kSnmpInPkts0 = ".1.3.6.1.2.1.11.1.0";
const char* const kWrongDigestCause = "SNMPv3: Wrong digest: check the authentication password.";

// The counter as net-snmp's snmpget reads it as the graph user.
double snmpgetAsGraphUser(const char* oid) {
  std::string out;
  EXPECT_EQ(testsupport::runProgram({"snmpget", "-v3", "-u", agent_v3::kGraphUser, "-l", "authPriv", "-a", "SHA", "-A",
                                     agent_v3::kGraphAuthPassword, "-x", "AES", "-X", agent_v3::kGraphPrivPassword, "-Oqv", "-m", "",
                                     agent_v3::Agent().peer(), oid},
                                    &out, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}),
            0)
      << out;
  return std::strtod(out.c_str(), nullptr);
}

class AgentV3PagesTest : public agent_v3::AgentV3UserTest {
 protected:
  // Graph MIB Variable of the tree's selection; the row added, -1 when the
  // agent did not answer.
  int graphSelection() {
    CMonitorPage* graph = frame_->TabHost()->GraphPage();
    QSignalSpy added(graph, &CMonitorPage::pointAdded);
    frame_->TreeView()->ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
    EXPECT_TRUE(added.wait(20000));
    return added.isEmpty() ? -2 : added.at(0).at(0).toInt();
  }
};

// The Graph page polls a counter of the agent as its user: the values it
// reads lie between those snmpget -v3 reads before and after, and it plots
// their increase. A wrong authentication password given later leaves a gap
// whose note says so.
TEST_F(AgentV3PagesTest, AnAgentSetToVersion3FromTheRowMenuIsGraphedAsItsUser) {
  setUserFromRowMenu(agent_v3::kGraphUser, agent_v3::kGraphAuthPassword, agent_v3::kGraphPrivPassword);
  ASSERT_FALSE(HasFailure());
  goTo("snmpInPkts");
  ASSERT_EQ(graphSelection(), 0);
  CMonitorPage* graph = frame_->TabHost()->GraphPage();
  CMonitorGrid* grid = FindChild<CMonitorGrid>(graph, "monitorGrid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->CellText(kColOid, 0), QStringLiteral(".1.3.6.1.2.1.11.1"));

  // A long period: the test's own ticks are the only ones.
  QLineEdit* rate = FindChild<QLineEdit>(graph, "pollingRate");
  rate->selectAll();
  QTest::keyClicks(rate, QStringLiteral("10000"));
  const double before = snmpgetAsGraphUser(kSnmpInPkts0);
  QSignalSpy primed(graph, &CMonitorPage::primed);
  QTest::mouseClick(FindChild<QPushButton>(graph, "start"), Qt::LeftButton);
  ASSERT_TRUE(graph->IsRunning());
  ASSERT_TRUE(primed.wait(20000));
  const double first = grid->CellText(kColValue, 0).toDouble();
  const double between = snmpgetAsGraphUser(kSnmpInPkts0);
  EXPECT_LT(before, first);
  EXPECT_LT(first, between);

  auto tick = [graph] {
    QSignalSpy applied(graph, &CMonitorPage::tickApplied);
    graph->OnTimerTick();
    return applied.wait(20000);
  };
  ASSERT_TRUE(tick());
  const double second = grid->CellText(kColValue, 0).toDouble();
  EXPECT_LT(between, second);
  EXPECT_LT(second, snmpgetAsGraphUser(kSnmpInPkts0));
  CChartFX* chart = FindChild<CChartFX>(graph, "chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Value(0, chart->PointCount() - 1), second - first);

  // The password changed to a wrong one: no reading, and the status says why.
  setUserFromRowMenu(agent_v3::kGraphUser, "not-the-auth-secret", agent_v3::kGraphPrivPassword);
  ASSERT_FALSE(HasFailure());
  QSignalSpy status(graph, &CMonitorPage::statusMessage);
  ASSERT_TRUE(tick());
  EXPECT_TRUE(std::isnan(chart->Value(0, chart->PointCount() - 1))) << "a gap";
  ASSERT_FALSE(status.isEmpty());
  const QString note = status.last().at(0).toString();
  EXPECT_TRUE(note.contains(QStringLiteral("127.0.0.1: ") + QString::fromLatin1(kWrongDigestCause))) << note.toStdString();
  for (const char* password : {agent_v3::kGraphAuthPassword, "not-the-auth-secret", agent_v3::kGraphPrivPassword})
    EXPECT_FALSE(note.contains(QString::fromLatin1(password)));
  showTab(CTabHostDlg::kGraphTab);
  QTest::mouseClick(FindChild<QPushButton>(graph, "stop"), Qt::LeftButton);
  EXPECT_FALSE(graph->IsRunning());
}

// With a wrong authentication password, each page's notice names the cause
// the agent gave: the Browser page's walk, the Graph page's Graph MIB
// Variable and the table view.
TEST_F(AgentV3PagesTest, AWrongPasswordIsNamedInEveryPagesNotice) {
  setUserFromRowMenu(agent_v3::kGraphUser, "not-the-auth-secret", agent_v3::kGraphPrivPassword);
  ASSERT_FALSE(HasFailure());
  auto* browser = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
  ASSERT_NE(browser, nullptr);
  const struct {
    const char* page;
    const char* select;
    std::function<void()> act;
  } cases[] = {
      {"Browser walk", "system",
       [&] {
         showTab(CTabHostDlg::kBrowserTab);
         auto* start = FindChild<QPushButton>(browser, "startButton");
         QTest::mouseClick(start, Qt::LeftButton);
         ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled() && browser->ThreadsRunning() == 0; }, 30000));
       }},
      {"Graph MIB Variable", "snmpInPkts", [&] { EXPECT_EQ(graphSelection(), -1); }},
      {"table view", "ifTable",
       [&] {
         frame_->TreeView()->ContextAction(ID_CTX_TABLE_VIEW)->trigger();
         auto* window = frame_->findChild<CTableViewWindow*>();
         ASSERT_NE(window, nullptr);
         QSignalSpy finished(window, &CTableViewWindow::readFinished);
         ASSERT_TRUE(finished.wait(30000));
         const QString line = FindChild<QLabel>(window, "statusLine")->text();
         EXPECT_TRUE(line.startsWith(QStringLiteral("127.0.0.1 - ") + QString::fromLatin1(kWrongDigestCause)))
             << line.toStdString();
         window->close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    dir_->answer({});
    const size_t before = dir_->messageTexts().size();
    goTo(c.select);
    c.act();
    const auto texts = dir_->messageTexts();
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_NE(texts.back().find("is not responding! " + std::string(kWrongDigestCause)), std::string::npos)
        << texts.back();
  }
}

}  // namespace
