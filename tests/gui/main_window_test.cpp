// The whole main window, started as the program starts it, in a private
// program directory.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "agents/discovery/auto_discovery_page.h"
#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/dialogs/help_window.h"
#include "app/shell/dialogs/tree_find_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/my_splitter_wnd.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "workspace/workspace_lists.h"
#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "app/shell/frame/goto_box.h"
#include "main_window_fixture.h"
#include "program_dir.h"
#include "res/res_paths.h"

namespace {

using namespace main_window_fixture;

TEST_F(MainWindowTest, StartUpBuildsTheWindowOnTheInstalledDatabase) {
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Untitled - VANTIS Oidscope"));
  EXPECT_EQ(boxTexts(FindChild<CMibTreeBox>(frame_, "mibTreeBox")),
            (QStringList{QStringLiteral("Root"), QStringLiteral("RFC1213-MIB"), QStringLiteral("OIDSCOPE-TEST-MIB")}));
  EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->currentIndex(), 1);
  EXPECT_EQ(frame_->TreeView()->TopItemText(), QStringLiteral("mib-2"));
  EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->toolTip(), QStringLiteral("MIB Tree"));
  EXPECT_EQ(FindChild<CDefaultAgentBox>(frame_, "defaultAgentBox")->toolTip(), QStringLiteral("Default SNMP Agent"));
  EXPECT_FALSE(FindChild<CMibInfoPane>(frame_, "infoPane")->isVisible());

  // The local host (forced to the loopback address) is the pending agent and
  // the Agents page's first row; nothing answers SNMP there, so no default.
  const CProgramEnv& env = ProgramEnv();
  EXPECT_EQ(env.localIPAddress, "127.0.0.1");
  EXPECT_EQ(env.sweepStart, "127.0.0.1");
  EXPECT_EQ(env.sweepEnd, "127.0.0.254");
  EXPECT_EQ(PendingAgent().Get().m_strReadCommunity, "public");
  auto* agents = static_cast<CAutoDiscoveryPage*>(frame_->TabHost()->Page(CTabHostDlg::kAgentsTab));
  ASSERT_FALSE(agents->Rows().empty());
  EXPECT_EQ(agents->Rows()[0].m_strIPAddress, "127.0.0.1");
  EXPECT_EQ(FindChild<QLineEdit>(agents, "readCommunityBox")->text(), QStringLiteral("public"));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "writeCommunityBox")->text(), QStringLiteral("public"));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "startAddressBox")->text(), QStringLiteral("127.0.0.1"));
  if (env.localSnmp == 0) {
    EXPECT_EQ(FindChild<CDefaultAgentBox>(frame_, "defaultAgentBox")->count(), 0);
  }

  // The tree takes a third of the width.
  const QList<int> sizes = FindChild<CMySplitterWnd>(frame_, "splitter")->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_NEAR(sizes[0] * 3.0, sizes[0] + sizes[1], 6.0);
}

TEST_F(MainWindowTest, MenusCarryTheirCommandsKeysAndPrompts) {
  const struct {
    int id;
    const char* text;
    const char* prompt;
    const char* keys;
  } commands[] = {
      {ID_FILE_NEW, "&New\tCtrl+N", "Create a new document", "Ctrl+N"},
      {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document", "Ctrl+O"},
      {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document", "Ctrl+S"},
      {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name", ""},
      {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options", ""},
      {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", ""},
      {ID_VIEW_MIBINFO, "&MIB Information...", "Show MIB Information", ""},
      {ID_TREE_SEARCH, "&Search...", "Search MIB Tree", ""},
      {ID_TREE_EXPAND_BRANCH, "&Expand Branch", "Expand the Branch", ""},
      {ID_TREE_COLLAPSE_BRANCH, "&Collapse Branch", "Collapse the Branch", ""},
      {ID_TREE_EXPAND_ALL, "Expand &All", "Expand the Tree", ""},
      {ID_TREE_COLLAPSE_ALL, "C&ollapse All", "Collapse the Tree", ""},
      {ID_HELP_GETTING_STARTED, "Getting &Started", nullptr, ""},
      {ID_HELP_FINDER, "&Help Topics", "List Help topics", ""},
      {ID_APP_ABOUT, "&About Oidscope...", nullptr, ""},
      {ID_HELP, nullptr, nullptr, "F1"},
      {ID_CONTEXT_HELP, nullptr, nullptr, "Shift+F1"},
  };
  for (const auto& c : commands) {
    QAction* action = frame_->Action(c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->data().toInt(), c.id);
    if (c.text) { EXPECT_EQ(action->text().toStdString(), c.text); }
    if (c.prompt) { EXPECT_EQ(action->statusTip().toStdString(), c.prompt); }
    EXPECT_EQ(action->shortcut().toString().toStdString(), c.keys) << c.id;
  }
  // The four recent workspaces: an empty list shows one disabled entry.
  EXPECT_FALSE(frame_->Action(ID_FILE_MRU_FILE1)->isEnabled());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(frame_->Action(ID_FILE_MRU_FILE1 + i)->isVisible());
}

TEST_F(MainWindowTest, StatusBarPanesAndToolTipsShowTheirTexts) {
  for (const char* name : {"CAPS", "NUM", "SCRL"}) {
    auto* pane = frame_->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(pane, nullptr) << name;
    EXPECT_EQ(pane->text().toStdString(), name);
  }
  // Tool tips are the commands' names, without the menu's keys and marks.
  auto* toolBar = frame_->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
  ASSERT_NE(toolBar, nullptr);
  const struct {
    int id;
    const char* tip;
  } buttons[] = {{ID_FILE_OPEN, "Open"}, {ID_FILE_SAVE, "Save"}, {ID_APP_ABOUT, "About Oidscope"}};
  for (const auto& b : buttons) {
    QWidget* button = toolBar->widgetForAction(frame_->Action(b.id));
    ASSERT_NE(button, nullptr) << b.id;
    EXPECT_EQ(button->toolTip().toStdString(), b.tip);
  }
}

TEST_F(MainWindowTest, TheMibTreeBoxRerootsTheTreeOnTheRowJustChosen) {
  // Each choice shows its own module at once, not the one chosen before.
  const struct {
    int entry;
    Pick pick;
    const char* top;
  } steps[] = {{2, Pick::kClick, "oidscopeTest"}, {0, Pick::kKeys, "Root"}, {1, Pick::kClick, "mib-2"},
               {2, Pick::kKeys, "oidscopeTest"}, {0, Pick::kClick, "Root"}};
  for (const auto& step : steps) {
    chooseInMibTreeBox(step.entry, step.pick);
    EXPECT_EQ(frame_->TreeView()->TopItemText().toStdString(), step.top) << step.entry;
    EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->currentIndex(), step.entry);
  }
  chooseInMibTreeBox(1);
  // Not while a database switch is in progress.
  {
    MibSwitchGuard switching(app_->Session());
    chooseInMibTreeBox(0);
  }
  EXPECT_EQ(frame_->TreeView()->TopItemText(), QStringLiteral("mib-2"));
}

// A re-root keeps the selected object when the new tree shows it; when it
// does not, nothing is selected any more, and the status bar's object pane
// and the pages' selection say so.
TEST_F(MainWindowTest, AReRootKeepsTheSelectionOnlyWhereTheTreeStillShowsIt) {
  const QString sysDescr = QStringLiteral(".1.3.6.1.2.1.1.1   .iso.org.dod.internet.mgmt.mib-2.system.sysDescr");
  const QString testFlag =
      QStringLiteral(".1.3.6.1.4.1.99998.1.1   .iso.org.dod.internet.private.enterprises.oidscopeTest.testObjects.testFlag");
  const struct {
    const char* select;  // selected before the re-root (nullptr: what is selected stays)
    int entry;           // of the "MIB Tree" box
    const char* oid;     // selected afterwards
    QString pane;
  } steps[] = {
      {"sysDescr", 2, "", QString()},                                 // oidscopeTest has no sysDescr
      {"testFlag", 0, ".1.3.6.1.4.1.99998.1.1", testFlag},            // Root has everything
      {nullptr, 1, "", QString()},                                    // mib-2 has no testFlag
      {"sysDescr", 0, ".1.3.6.1.2.1.1.1", sysDescr},
      {nullptr, 1, ".1.3.6.1.2.1.1.1", sysDescr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry);
    if (step.select) {
      frame_->TreeView()->SelectItem(itemNamed(QString::fromLatin1(step.select)));
      ASSERT_EQ(FindChild<QLabel>(frame_, "selectedObject")->text().section(QLatin1Char(' '), 0, 0).toStdString(),
                selectedOid());
    }
    chooseInMibTreeBox(step.entry);
    EXPECT_EQ(selectedOid(), step.oid);
    EXPECT_EQ(FindChild<QLabel>(frame_, "selectedObject")->text(), step.pane);
    const int item = frame_->TreeView()->SelectedItem();
    if (*step.oid) {
      ASSERT_GE(item, 0);
      EXPECT_EQ(frame_->TreeView()->treeModel()->itemOidText(item), step.oid);
    } else {
      EXPECT_EQ(item, -1);
    }
  }
}

// Ctrl+Tab and Ctrl+PgDn go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp
// to the one before, round at the ends, wherever the focus is in the window.
TEST_F(MainWindowTest, CtrlTabAndCtrlPageKeysSwitchPages) {
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  CTabHostDlg* host = frame_->TabHost();
  auto* agents = host->AgentsPage();
  QWidget* tree = frame_->TreeView();
  QWidget* goTo = FindChild<CGoToBox>(frame_, "goToBox");
  const struct {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int tab;
  } steps[] = {
      {tree, Qt::Key_Tab, Qt::ControlModifier, CTabHostDlg::kBrowserTab},
      {tree, Qt::Key_PageDown, Qt::ControlModifier, CTabHostDlg::kGraphTab},
      {goTo, Qt::Key_Tab, Qt::ControlModifier, CTabHostDlg::kCompilerTab},
      {tree, Qt::Key_PageDown, Qt::ControlModifier, CTabHostDlg::kAgentsTab},  // round to the first
      {FindChild<QLineEdit>(agents, "readCommunityBox"), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       CTabHostDlg::kCompilerTab},  // and back round to the last
      {tree, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, CTabHostDlg::kGraphTab},
      {goTo, Qt::Key_PageUp, Qt::ControlModifier, CTabHostDlg::kBrowserTab},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tab);
    step.focus->setFocus();
    ASSERT_TRUE(step.focus->hasFocus());
    QTest::keyClick(step.focus, step.key, step.modifiers);
    EXPECT_EQ(FindChild<CPageTabCtrl>(host, "tabCtrl")->CurrentIndex(), step.tab);
    for (int tab = 0; tab < 4; ++tab) {
      EXPECT_EQ(host->Page(tab)->isVisible(), tab == step.tab) << tab;
      EXPECT_EQ(host->Page(tab)->isEnabled(), tab == step.tab) << tab;
    }
  }
}

TEST_F(MainWindowTest, TreeCommandsSearchAndThePane) {
  // Search: each Find Next moves to the next match; a new Search starts over.
  frame_->Action(ID_TREE_SEARCH)->trigger();
  auto* find = FindChild<CTreeFindDialog>(frame_, "findDialog");
  ASSERT_NE(find, nullptr);
  auto* text = FindChild<QLineEdit>(find, "textBox");
  auto* findNext = FindChild<QPushButton>(find, "findNextButton");
  ASSERT_TRUE(text && findNext);
  ASSERT_TRUE(find->isVisible());
  EXPECT_TRUE(find->FindText().isEmpty());
  text->setText(QStringLiteral("sys"));
  findNext->click();
  EXPECT_EQ(selectedOid(), ".1.3.6.1.2.1.1");
  findNext->click();
  EXPECT_EQ(selectedOid(), ".1.3.6.1.2.1.1.1");
  frame_->Action(ID_TREE_SEARCH)->trigger();
  EXPECT_TRUE(find->FindText().isEmpty());
  text->setText(QStringLiteral("ifinoc"));
  findNext->click();
  EXPECT_EQ(selectedOid(), ".1.3.6.1.2.1.2.2.1.10");

  // The pane was hidden all along and shows the last definition.
  EXPECT_FALSE(FindChild<CMibInfoPane>(frame_, "infoPane")->isVisible());
  frame_->Action(ID_VIEW_MIBINFO)->trigger();
  EXPECT_TRUE(FindChild<CMibInfoPane>(frame_, "infoPane")->isVisible());
  EXPECT_NE(FindChild<CMibInfoPane>(frame_, "infoPane")->Description().find("ifInOctets"), std::string::npos);

  // The Tree menu acts on the selected branch.
  const int interfaces = itemNamed(QStringLiteral("interfaces"));
  frame_->TreeView()->SelectItem(interfaces);
  frame_->Action(ID_TREE_COLLAPSE_BRANCH)->trigger();
  EXPECT_FALSE(frame_->TreeView()->isExpanded(frame_->TreeView()->treeModel()->indexOfItem(interfaces)));
  frame_->Action(ID_TREE_EXPAND_BRANCH)->trigger();
  EXPECT_TRUE(frame_->TreeView()->isExpanded(frame_->TreeView()->treeModel()->indexOfItem(itemNamed(QStringLiteral("ifEntry")))));

  // No agent chosen for Graph MIB Variable.
  dir_->messages();
  MessageService::instance().clearHistory();
  frame_->TreeView()->ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>{"No SNMP Agent is selected!"});
}

TEST_F(MainWindowTest, HelpFollowsTheEnabledPage) {
  const struct {
    int tab;
    const char* page;
  } cases[] = {{0, "qrc:/help/agents.html"},
               {1, "qrc:/help/browser.html"},
               {2, "qrc:/help/graph.html"},
               {3, "qrc:/help/compiler.html"}};
  for (const auto& c : cases) {
    FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar")->setCurrentIndex(c.tab);
    frame_->Action(ID_HELP)->trigger();
    ASSERT_NE(FindChild<CHelpWindow>(frame_, "helpWindow"), nullptr);
    EXPECT_EQ(FindChild<CHelpWindow>(frame_, "helpWindow")->CurrentPage().toString().toStdString(), c.page);
    EXPECT_TRUE(QFile::exists(QString::fromLatin1(c.page).mid(3)));
  }
  frame_->Action(ID_HELP_GETTING_STARTED)->trigger();
  EXPECT_EQ(FindChild<CHelpWindow>(frame_, "helpWindow")->CurrentPage(),
            QUrl(QStringLiteral("qrc:/help/getting_started.html")));
  frame_->Action(ID_HELP_FINDER)->trigger();
  EXPECT_EQ(FindChild<CHelpWindow>(frame_, "helpWindow")->CurrentPage(), QUrl(QString::fromLatin1(res::kHelpIndex)));
}

TEST_F(MainWindowTest, ClosingAlwaysAsksAndTheFirstRunWritesTheSettings) {
  // Cancel keeps the window and its pages.
  dir_->answer({MessageAnswer::Cancel});
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  ASSERT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(dir_->messages()[0].text, "Save changes to Untitled?");
  EXPECT_EQ(dir_->messages()[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Question);
  EXPECT_NE(frame_->TabHost()->AgentsPage(), nullptr);

  // Nothing changed, yet the question comes again; No closes.
  dir_->answer({MessageAnswer::No});
  EXPECT_TRUE(frame_->close());
  EXPECT_EQ(dir_->messageTexts(), (std::vector<std::string>{"Save changes to Untitled?", "Save changes to Untitled?"}));
  EXPECT_EQ(frame_->TabHost()->AgentsPage(), nullptr);
  app_->ExitInstance();
  frame_ = nullptr;

  const std::string settings = readFile(dir_->file("Options.Dat"));
  const std::string expected("\x06public\x06public\x01\x00\x00\x00\x03\x00\x00\x00\x00\x00", 24);
  EXPECT_EQ(settings, expected);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_->file("IntFiles.Dat"))));
}

TEST_F(MainWindowTest, WorkspaceFilesAndRecentEntries) {
  chosenFile_ = QString::fromStdString(dir_->file("first"));
  ASSERT_TRUE(frame_->OnFileSave());  // no name yet: Save As, with the extension added
  const std::string first = dir_->file("first.mgt");
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("first.mgt - VANTIS Oidscope"));
  const std::string saved = readFile(first);
  EXPECT_GE(saved.size(), 20u);
  EXPECT_NE(saved.find("127.0.0.1"), std::string::npos);  // the local host's row
  EXPECT_EQ(frame_->RecentFiles().Files().value(0).toStdString(), first);
  EXPECT_TRUE(frame_->Action(ID_FILE_MRU_FILE1)->isEnabled());

  frame_->OnFileNew();
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Untitled - VANTIS Oidscope"));
  AgentList().clear();
  frame_->Action(ID_FILE_MRU_FILE1)->trigger();
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("first.mgt - VANTIS Oidscope"));
  ASSERT_FALSE(AgentList().empty());
  EXPECT_EQ(AgentList()[0]->m_strIPAddress, "127.0.0.1");

  // A file that is not there: a message, and it leaves the recent list.
  MessageService::instance().clearHistory();
  EXPECT_FALSE(frame_->OpenDocumentFile(QString::fromStdString(dir_->file("gone.mgt"))));
  EXPECT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("first.mgt - VANTIS Oidscope"));

  // A listed workspace deleted meanwhile, chosen from the File menu: it
  // leaves the list for good, the next start does not offer it again.
  chosenFile_ = QString::fromStdString(dir_->file("second.mgt"));
  ASSERT_TRUE(frame_->OnFileSaveAs());
  ASSERT_EQ(frame_->RecentFiles().Files().size(), 2);
  QFile::remove(chosenFile_);
  MessageService::instance().clearHistory();
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  QTest::keyClick(frame_, Qt::Key_F, Qt::AltModifier);
  QWidget* fileMenu = QApplication::activePopupWidget();
  ASSERT_NE(fileMenu, nullptr);
  QTest::keyClick(fileMenu, Qt::Key_1);  // "&1 .../second.mgt"
  EXPECT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(frame_->RecentFiles().Files(), QStringList{QString::fromStdString(first)});
  CRecentFileList nextStart;
  nextStart.Load();
  EXPECT_EQ(nextStart.Files(), QStringList{QString::fromStdString(first)});
  ASSERT_TRUE(frame_->OpenDocumentFile(QString::fromStdString(first)));

  // Closing with Yes saves under the document's name without asking for one.
  QFile::remove(QString::fromStdString(first));
  chosenFile_.clear();
  dir_->answer({MessageAnswer::Yes});
  EXPECT_TRUE(frame_->close());
  EXPECT_EQ(readFile(first), saved);
}

TEST_F(MainWindowTest, ADatabaseRewrittenOnDiskRefreshesTreeAndBox) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dir_->writeDatabase([](MibDatabaseWriter& w) { w.addModule("EXTRA-MIB"); });
  QSignalSpy rebuilt(frame_->TreeView(), &CMyTreeView::treeRebuiltAfterReload);
  frame_->TreeView()->SelectItem(itemNamed(QStringLiteral("sysName")));
  ASSERT_TRUE(rebuilt.wait(2000));
  EXPECT_EQ(frame_->TreeView()->TopItemText(), QStringLiteral("Root"));
  EXPECT_EQ(boxTexts(FindChild<CMibTreeBox>(frame_, "mibTreeBox")).value(3), QStringLiteral("EXTRA-MIB"));
  EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->currentIndex(), 0);

  // Rewritten again, then a module chosen from the box that still lists the
  // old modules: the choice finds the new file and goes back to its root.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dir_->writeDatabase([](MibDatabaseWriter& w) { w.addModule("OTHER-MIB"); });
  chooseInMibTreeBox(3);
  EXPECT_EQ(rebuilt.count(), 2);
  EXPECT_EQ(frame_->TreeView()->TopItemText(), QStringLiteral("Root"));
  EXPECT_EQ(boxTexts(FindChild<CMibTreeBox>(frame_, "mibTreeBox")).value(3), QStringLiteral("OTHER-MIB"));
}

}  // namespace

namespace {

// A workspace named on the command line is opened at start.
TEST(StartUpCommandLine, OpensTheNamedWorkspace) {
  TestProgramDir dir;
  auto agent = std::make_unique<CSNMPAgent>();
  agent->m_strIPAddress = "127.0.0.9";
  agent->m_strHostName = "site-router";
  agent->m_nSNMP = 1;
  AgentList().push_back(std::move(agent));
  CTesselDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(dir.file("site.mgt")).ok());
  AgentList().clear();

  CTesselApp app;
  CTesselApp::Options options;
  options.splash = false;
  options.workspace = QString::fromStdString(dir.file("site.mgt"));
  ASSERT_TRUE(app.InitInstance(options, "oidscope"));
  EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("site.mgt - VANTIS Oidscope"));
  auto* agents = static_cast<CAutoDiscoveryPage*>(app.MainFrame()->TabHost()->Page(CTabHostDlg::kAgentsTab));
  // The local host's probe answers after the workspace was opened.
  ASSERT_TRUE(QTest::qWaitFor([agents] { return !agents->LocalHostProbeRunning(); }, 30000));
  ASSERT_EQ(agents->Rows().size(), 1u);  // the opened workspace replaced the start-up row
  EXPECT_EQ(agents->Rows()[0].m_strHostName, "site-router");
  dir.answer({MessageAnswer::No});
  app.MainFrame()->close();
  app.ExitInstance();
}

}  // namespace

namespace {

// Damaged settings and list files are reported; the program still starts.
TEST(StartUpFiles, DamagedSettingsAndListFilesAreReported) {
  TestProgramDir dir;
  {
    std::ofstream(dir.file("Options.Dat"), std::ios::binary) << std::string("\x06pub", 4);  // ends inside a text
    std::ofstream(dir.file("IntFiles.Dat"), std::ios::binary) << std::string("\xff\xff\xff", 3);
  }
  CTesselApp app;
  CTesselApp::Options options;
  options.splash = false;
  ASSERT_TRUE(app.InitInstance(options, "oidscope"));
  const auto messages = dir.messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_FALSE(m.text.empty());
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
  }
  EXPECT_EQ(app.MainFrame()->TreeView()->TopItemText(), QStringLiteral("mib-2"));
  dir.answer({MessageAnswer::No});
  app.MainFrame()->close();
  app.ExitInstance();
}

}  // namespace
