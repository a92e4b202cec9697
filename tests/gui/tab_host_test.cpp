// The tab host of the right pane with its four pages.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <memory>

#include "agents/discovery/auto_discovery_page.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_page.h"
#include "compiler/page/compiler_page.h"
#include "monitor/graph/monitor_page.h"
#include "program_dir.h"
#include "support/find_child.h"
#include "widgets/pages/tab_page.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/command_ids.h"

namespace {

// Each test gets a fresh program directory and a host at 640x480, shown and then initialised with
// the session.
class TabHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TestProgramDir>();
    host_ = std::make_unique<CTabHostDlg>();
    host_->resize(640, 480);
    host_->show();
    host_->Initialise(session_);
  }
  // The host goes first, before the program directory it was built over; session_ is a plain
  // member and outlives both.
  void TearDown() override {
    host_.reset();
    dir_.reset();
  }

  // Which pages are visible and which enabled, as "VE" per page ("--" neither).
  std::string pageStates() const {
    // Two characters and a space per page; with only the Agents page selected this gives "VE -- --
    // -- ".
    std::string states;
    for (int tab = 0; tab < 4; ++tab) {
      const CTabPage* page = host_->Page(tab);
      states += page->isVisible() ? 'V' : '-';
      states += page->isEnabled() ? 'E' : '-';
      states += ' ';
    }
    return states;
  }
  CPageTabCtrl* tabs() const { return FindChild<CPageTabCtrl>(host_, "tabCtrl"); }
  // Changes the index on the inner tab bar directly, with no mouse event.
  void clickTab(int tab) { FindChild<QTabBar>(tabs(), "bar")->setCurrentIndex(tab); }

  std::unique_ptr<TestProgramDir> dir_;
  MibSession session_;
  std::unique_ptr<CTabHostDlg> host_;
};

TEST_F(TabHostTest, FourTabsInOrderWithTheAgentsPageShown) {
  const char* captions[] = {"Agents", "Browser", "Graph", "Compiler"};
  const int topics[] = {HELP_AGENTS, HELP_BROWSER, HELP_GRAPH, HELP_COMPILER};
  ASSERT_EQ(tabs()->Count(), 4);
  for (int tab = 0; tab < 4; ++tab) {
    EXPECT_EQ(tabs()->Caption(tab).toStdString(), captions[tab]);
    EXPECT_EQ(host_->Page(tab)->HelpTopic(), topics[tab]);
    // The pages are children of the tab control, not of the host.
    EXPECT_EQ(host_->Page(tab)->parentWidget(), tabs());
  }
  EXPECT_EQ(static_cast<CTabPage*>(host_->findChild<CAutoDiscoveryPage*>(QStringLiteral("agentsPage"))), host_->Page(0));
  EXPECT_EQ(static_cast<CTabPage*>(host_->findChild<CWalkPage*>(QStringLiteral("browserPage"))), host_->Page(1));
  EXPECT_EQ(static_cast<CTabPage*>(host_->findChild<CMonitorPage*>(QStringLiteral("graphPage"))), host_->Page(2));
  EXPECT_EQ(static_cast<CTabPage*>(host_->findChild<CCompilerPage*>(QStringLiteral("compilerPage"))), host_->Page(3));
  EXPECT_EQ(static_cast<void*>(host_->AgentsPage()), static_cast<void*>(host_->Page(0)));
  EXPECT_EQ(static_cast<void*>(host_->GraphPage()), static_cast<void*>(host_->Page(2)));
  EXPECT_EQ(tabs()->CurrentIndex(), 0);
  EXPECT_EQ(pageStates(), "VE -- -- -- ");

  // A second initialisation creates nothing.
  CTabPage* agents = host_->Page(0);
  // The page pointer is compared by identity, so any page built anew would fail the check.
  host_->Initialise(session_);
  EXPECT_EQ(host_->Page(0), agents);
  EXPECT_EQ(tabs()->Count(), 4);
}

TEST_F(TabHostTest, OnlyThePageOfTheSelectedTabIsVisibleAndEnabled) {
  const struct {
    int tab;
    bool byGraphList;
    const char* states;
  } steps[] = {
      {2, false, "-- -- VE -- "},
      {0, false, "VE -- -- -- "},  // the Graph page is hidden and disabled again
      {3, false, "-- -- -- VE "},
      {2, true, "-- -- VE -- "},   // SelectGraphTab, as the Graph page's list asks
      {1, false, "-- VE -- -- "},
  };
  for (const auto& step : steps) {
    // Called through the CPageHost base, as the Graph page's list reaches it.
    if (step.byGraphList)
      static_cast<CPageHost*>(host_.get())->SelectGraphTab(step.tab);
    else
      clickTab(step.tab);
    EXPECT_EQ(pageStates(), step.states) << step.tab;
    EXPECT_EQ(tabs()->CurrentIndex(), step.tab);
    EXPECT_EQ(host_->CurrentPage(), host_->Page(step.tab));
  }
}

TEST_F(TabHostTest, ResizingPlacesTheTabControlAndEveryPage) {
  // cy equals cx, so both offsets come from the style's frame width alone.
  const int cx = host_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, host_.get());
  const int cy = cx;
  for (const QSize size : {QSize(700, 500), QSize(420, 300)}) {
    host_->resize(size);
    // If the frame width were 2 at 700x500, the control would be QRect(0, 12, 700, 488) and each
    // page QRect(2, 30, 692, 456), since 500 - 2 - 12 - 30 = 456.
    const int w = size.width(), h = size.height();
    // The control fits the pane: its right and bottom edges are inside it.
    EXPECT_EQ(tabs()->geometry(), QRect(cx / 4, cy + 10, w - cx / 4, h - (cy + 10)));
    EXPECT_TRUE(host_->rect().contains(tabs()->geometry()));
    for (int tab = 0; tab < 4; ++tab) {
      EXPECT_EQ(host_->Page(tab)->geometry(), QRect(cx, 30, w - 4 * cx, h - cy - (cy + 10) - 30)) << tab;
      // The page geometry is in the tab control's coordinates, its parent's.
      EXPECT_TRUE(QRect(QPoint(), tabs()->size()).contains(host_->Page(tab)->geometry())) << tab;
    }
  }
}

TEST_F(TabHostTest, ClosingStopsThenDestroysThePagesInOrder) {
  QSignalSpy stopped(host_.get(), &CTabHostDlg::pageStopped);
  std::vector<int> destroyed;
  for (int tab = 0; tab < 4; ++tab)
    QObject::connect(host_->Page(tab), &QObject::destroyed, [&destroyed, tab] { destroyed.push_back(tab); });
  host_->ClosePages();
  std::vector<int> stoppedTabs;
  for (const auto& signal : stopped) stoppedTabs.push_back(signal.at(0).toInt());
  // Browser, Graph, Agents, Compiler: this order is not the tab index order.
  const std::vector<int> order{CTabHostDlg::kBrowserTab, CTabHostDlg::kGraphTab, CTabHostDlg::kAgentsTab,
                               CTabHostDlg::kCompilerTab};
  EXPECT_EQ(stoppedTabs, order);
  EXPECT_EQ(destroyed, order);
  // After closing, the page accessors give nullptr rather than dangling pointers.
  EXPECT_EQ(host_->AgentsPage(), nullptr);
  EXPECT_EQ(host_->GraphPage(), nullptr);
  EXPECT_EQ(tabs()->Count(), 0);
  // The second call must find nothing left to stop or destroy.
  host_->ClosePages();  // once is all
}

}  // namespace
