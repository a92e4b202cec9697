// The main window as an operator uses it: context help, the tree's context
// menu and status bar, the Go to box, searching, the companion windows and
// their places between runs, and what start-up says about its files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "agents/discovery/auto_discovery_page.h"
#include "app/shell/dialogs/help_window.h"
#include "app/shell/dialogs/tree_find_dialog.h"
#include "app/shell/frame/goto_box.h"
#include "app/shell/frame/my_splitter_wnd.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/info/mib_info_pane.h"
#include "main_window_fixture.h"
#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/window_layout.h"

namespace {

using namespace main_window_fixture;

// The little window that context help shows its text in (null when none).
QWidget* shownWhatsThisText() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat") return w;
  return nullptr;
}

// Enters context help from the keyboard, clicks `target`, and gives whether
// a text was shown for it.
bool contextHelpShowsText(QWidget* frame, QWidget* target, QPoint at = {}) {
  QWhatsThis::hideText();
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  if (!QWhatsThis::inWhatsThisMode()) return false;
  if (at.isNull()) at = target->rect().center();
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
  const bool shown = shownWhatsThisText() != nullptr;
  QWhatsThis::hideText();
  if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
  return shown;
}

TEST_F(MainWindowTest, ContextHelpShowsATextForEveryPartOfTheWindow) {
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
  CMyTreeView* tree = frame_->TreeView();
  ASSERT_TRUE(contextHelpShowsText(frame_, tree->viewport()));
  EXPECT_TRUE(contextHelpShowsText(frame_, FindChild<CMibTreeBox>(frame_, "mibTreeBox")));
  EXPECT_TRUE(contextHelpShowsText(frame_, FindChild<CDefaultAgentBox>(frame_, "defaultAgentBox")));
  EXPECT_TRUE(contextHelpShowsText(frame_, FindChild<CGoToBox>(frame_, "goToBox")));
  EXPECT_TRUE(contextHelpShowsText(frame_, frame_->statusBar()));
  // A control of a page: its own text, or the pages' text of the tab host.
  auto* agents = frame_->TabHost()->Page(CTabHostDlg::kAgentsTab);
  QPushButton* button = agents->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(contextHelpShowsText(frame_, button));

  // The toolbar's "?" button starts context help as Shift+F1 does.
  auto* toolBar = frame_->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
  QWidget* question = toolBar->widgetForAction(frame_->Action(ID_CONTEXT_HELP));
  ASSERT_NE(question, nullptr);
  QTest::mouseClick(question, Qt::LeftButton);
  ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
  QTest::mouseClick(FindChild<CMibTreeBox>(frame_, "mibTreeBox"), Qt::LeftButton);
  EXPECT_NE(shownWhatsThisText(), nullptr);
  QWhatsThis::hideText();
}

TEST_F(MainWindowTest, TheTreeMenuPromptsInTheStatusBarAndCopies) {
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
  CMyTreeView* tree = frame_->TreeView();
  tree->SelectItem(itemNamed(QStringLiteral("sysDescr")));
  // The status bar names the selected object: identifier and full name.
  EXPECT_EQ(FindChild<QLabel>(frame_, "selectedObject")->text(),
            QStringLiteral(".1.3.6.1.2.1.1.1   .iso.org.dod.internet.mgmt.mib-2.system.sysDescr"));

  // A right click opens the menu; the highlighted entry's prompt shows in
  // the status bar, and Copy OID puts the identifier on the clipboard.
  QStringList prompts;
  bool menuSeen = false;
  QTimer::singleShot(0, [&] {
    QWidget* menu = QApplication::activePopupWidget();
    menuSeen = menu != nullptr;
    if (!menu) return;
    QTest::keyClick(menu, Qt::Key_Down);  // "Graph MIB Variable"
    prompts << frame_->statusBar()->currentMessage();
    for (int i = 0; i < 3; ++i) QTest::keyClick(menu, Qt::Key_Down);  // past the separators to "Copy OID"
    prompts << frame_->statusBar()->currentMessage();
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QRect row = tree->visualRect(tree->treeModel()->indexOfItem(itemNamed(QStringLiteral("sysDescr"))));
  // Through the window, as the platform delivers it: the press brings the
  // context-menu event with it.
  QTest::mouseClick(frame_->windowHandle(), Qt::RightButton, {},
                    tree->viewport()->mapTo(frame_, row.center()));
  ASSERT_TRUE(menuSeen);
  EXPECT_EQ(prompts.value(0), QStringLiteral("Graph MIB Variable using the selected Agent from DropDown List"));
  EXPECT_EQ(prompts.value(1), QStringLiteral("Copy the numeric identifier of the selected object"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(".1.3.6.1.2.1.1.1"));
  EXPECT_EQ(frame_->statusBar()->currentMessage(), QStringLiteral("Ready"));
  tree->ContextAction(ID_CTX_COPY_NAME)->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(".iso.org.dod.internet.mgmt.mib-2.system.sysDescr"));
}

TEST_F(MainWindowTest, GoToSelectsAnyObjectOrSaysItIsNotThere) {
  CGoToBox* box = FindChild<CGoToBox>(frame_, "goToBox");
  // Typing offers the database's names.
  QTest::keyClicks(box, QStringLiteral("ifInO"));
  const QAbstractItemModel* offered = box->completer()->completionModel();
  ASSERT_GE(offered->rowCount(), 1);
  EXPECT_EQ(offered->index(0, 0).data().toString(), QStringLiteral("ifInOctets"));
  const struct {
    const char* typed;
    const char* selected;  // nullptr: not in the database
    const char* top;
  } cases[] = {
      {"ifInOctets", ".1.3.6.1.2.1.2.2.1.10", "mib-2"},
      {"sysDescr.0", ".1.3.6.1.2.1.1.1", "mib-2"},
      {"RFC1213-MIB::ifInOctets", ".1.3.6.1.2.1.2.2.1.10", "mib-2"},  // as net-snmp writes names
      {"IF-MIB::ifInOctets", nullptr, "mib-2"},  // a module this database does not hold
      {".1.3.6.1.2.1.2.1", ".1.3.6.1.2.1.2.1", "mib-2"},
      {".iso.org.dod.internet.mgmt.mib-2.system.sysName", ".1.3.6.1.2.1.1.5", "mib-2"},
      {"noSuchObject", nullptr, "mib-2"},
      {".1.3.6.1.2.1.1.99", nullptr, "mib-2"},
      {"oidscopeTest", ".1.3.6.1.4.1.99998", "Root"},  // outside mib-2: the whole tree comes back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    app_->Session().SetSelectedOid("");
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    if (c.selected) {
      EXPECT_EQ(selectedOid(), c.selected);
      const QModelIndex index = frame_->TreeView()->currentIndex();
      EXPECT_TRUE(frame_->TreeView()->visualRect(index).isValid());  // its branch is open
    } else {
      EXPECT_EQ(selectedOid(), "");
      EXPECT_EQ(frame_->statusBar()->currentMessage(),
                QStringLiteral("\"%1\" is not in the MIB database").arg(QString::fromLatin1(c.typed)));
    }
    EXPECT_EQ(frame_->TreeView()->TopItemText().toStdString(), c.top);
  }
  // The box says that the whole tree is shown again.
  EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->currentIndex(), 0);
}

TEST_F(MainWindowTest, FindWrapsAroundOnceAndSaysWhenNothingIsFound) {
  frame_->Action(ID_TREE_SEARCH)->trigger();
  CTreeFindDialog* find = FindChild<CTreeFindDialog>(frame_, "findDialog");
  QTest::keyClicks(FindChild<QLineEdit>(find, "textBox"), QStringLiteral("ifinoctets"));
  QTest::mouseClick(FindChild<QPushButton>(find, "findNextButton"), Qt::LeftButton);
  EXPECT_EQ(selectedOid(), ".1.3.6.1.2.1.2.2.1.10");
  // The only match is selected: nothing else, and the status bar says so.
  QTest::mouseClick(FindChild<QPushButton>(find, "findNextButton"), Qt::LeftButton);
  EXPECT_EQ(selectedOid(), ".1.3.6.1.2.1.2.2.1.10");
  EXPECT_EQ(frame_->statusBar()->currentMessage(), QStringLiteral("No other item contains \"ifinoctets\""));

  // Past the last of several matches the search goes on from the top (the
  // selected ifInOctets itself is passed over first).
  frame_->Action(ID_TREE_SEARCH)->trigger();
  QTest::keyClicks(FindChild<QLineEdit>(find, "textBox"), QStringLiteral("octets"));
  const struct {
    const char* hit;
    const char* status;
  } steps[] = {{".1.3.6.1.2.1.2.2.1.16", "Ready"},
               {".1.3.6.1.2.1.2.2.1.10", "Search continued from the top of the tree"},
               {".1.3.6.1.2.1.2.2.1.16", "Ready"}};
  for (const auto& step : steps) {
    QTest::mouseClick(FindChild<QPushButton>(find, "findNextButton"), Qt::LeftButton);
    EXPECT_EQ(selectedOid(), step.hit);
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdString(), step.status);
  }

  FindChild<QLineEdit>(find, "textBox")->clear();
  QTest::keyClicks(FindChild<QLineEdit>(find, "textBox"), QStringLiteral("nothing-like-this"));
  QTest::mouseClick(FindChild<QPushButton>(find, "findNextButton"), Qt::LeftButton);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), QStringLiteral("\"nothing-like-this\" not found"));
}

TEST_F(MainWindowTest, ThePaneWrapsItsLinesAndFollowsTheTree) {
  frame_->TreeView()->SelectItem(itemNamed(QStringLiteral("sysDescr")));
  frame_->Action(ID_VIEW_MIBINFO)->trigger();
  CMibInfoPane* pane = FindChild<CMibInfoPane>(frame_, "infoPane");
  EXPECT_EQ(FindChild<QPlainTextEdit>(pane, "description")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(pane->Description().empty());
  // Re-rooted on a module that does not hold sysDescr: the pane empties.
  chooseInMibTreeBox(2);
  EXPECT_EQ(frame_->TreeView()->TopItemText(), QStringLiteral("oidscopeTest"));
  EXPECT_TRUE(pane->Description().empty());
  EXPECT_TRUE(FindChild<QPlainTextEdit>(pane, "description")->toPlainText().isEmpty());
  // Back on Root, an object of the tree shown keeps its description.
  chooseInMibTreeBox(1);
  frame_->TreeView()->SelectItem(itemNamed(QStringLiteral("sysName")));
  chooseInMibTreeBox(0);
  EXPECT_NE(pane->Description().find("sysName"), std::string::npos);
}

// The MIB Information window and the help window open beside the main
// window, not over its toolbar and tree; their places, the main window's
// and the splitter's are kept for the next run.
TEST_F(MainWindowTest, CompanionWindowsOpenBesideAndEveryPlaceIsKept) {
  const QRect screen = frame_->screen()->availableGeometry();
  frame_->setGeometry(screen.left(), screen.top(), 300, 400);
  frame_->Action(ID_VIEW_MIBINFO)->trigger();
  ASSERT_TRUE(FindChild<CMibInfoPane>(frame_, "infoPane")->isVisible());
  EXPECT_GE(FindChild<CMibInfoPane>(frame_, "infoPane")->geometry().left(), frame_->frameGeometry().right());
  frame_->Action(ID_HELP_GETTING_STARTED)->trigger();
  ASSERT_NE(FindChild<CHelpWindow>(frame_, "helpWindow"), nullptr);
  const QRect tree(frame_->TreeView()->mapToGlobal(QPoint()), frame_->TreeView()->size());
  EXPECT_FALSE(FindChild<CHelpWindow>(frame_, "helpWindow")->frameGeometry().intersects(tree));
  EXPECT_NE(FindChild<CHelpWindow>(frame_, "helpWindow")->geometry().topLeft(), screen.topLeft());

  // The operator moves things around, then ends the run.
  frame_->setGeometry(screen.left() + 20, screen.top() + 60, 520, 380);
  QSplitter* splitter = FindChild<CMySplitterWnd>(frame_, "splitter");
  QSplitterHandle* handle = splitter->handle(1);
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  QTest::mouseMove(handle, handle->rect().center() + QPoint(60, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + QPoint(60, 0));
  const QList<int> sizes = splitter->sizes();
  FindChild<CMibInfoPane>(frame_, "infoPane")->setGeometry(screen.left() + 540, screen.top() + 40, 250, 300);
  FindChild<CHelpWindow>(frame_, "helpWindow")->setGeometry(screen.left() + 100, screen.top() + 60, 400, 300);
  const QRect main = frame_->geometry(), pane = FindChild<CMibInfoPane>(frame_, "infoPane")->geometry(),
              help = FindChild<CHelpWindow>(frame_, "helpWindow")->geometry();
  restart();

  EXPECT_EQ(frame_->geometry(), main);
  frame_->show();
  EXPECT_EQ(FindChild<CMySplitterWnd>(frame_, "splitter")->sizes(), sizes);
  frame_->Action(ID_VIEW_MIBINFO)->trigger();
  EXPECT_EQ(FindChild<CMibInfoPane>(frame_, "infoPane")->geometry(), pane);
  frame_->Action(ID_HELP_GETTING_STARTED)->trigger();
  EXPECT_EQ(FindChild<CHelpWindow>(frame_, "helpWindow")->geometry(), help);
}

// A workspace opened through a symbolic link is saved into the file the link
// names; the link stays a link.
TEST_F(MainWindowTest, SavingAWorkspaceOpenedThroughALinkWritesItsTarget) {
  std::filesystem::create_directory(dir_->file("real"));
  chosenFile_ = QString::fromStdString(dir_->file("real/site.mgt"));
  ASSERT_TRUE(frame_->OnFileSaveAs());
  const std::string saved = readFile(dir_->file("real/site.mgt"));
  std::filesystem::create_symlink("real/site.mgt", dir_->file("link.mgt"));
  std::filesystem::remove(dir_->file("real/site.mgt"));
  {
    std::ofstream(dir_->file("real/site.mgt"), std::ios::binary) << saved;
  }
  ::chmod(dir_->file("real/site.mgt").c_str(), 0640);

  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  chosenFile_ = QString::fromStdString(dir_->file("link.mgt"));
  QTest::keyClick(frame_, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("link.mgt - VANTIS Oidscope"));
  const auto before = std::filesystem::last_write_time(dir_->file("real/site.mgt"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dir_->messages().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_->file("link.mgt")));
  EXPECT_NE(std::filesystem::last_write_time(dir_->file("real/site.mgt")), before);
  EXPECT_EQ(readFile(dir_->file("real/site.mgt")), saved);
  EXPECT_EQ(std::filesystem::status(dir_->file("real/site.mgt")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// The layout file is the program's own but may be edited or damaged: what
// does not parse is passed over, an oversized file is not read at all.
TEST(WindowLayoutFile, KeepsWhatItCanReadAndNothingElse) {
  TestProgramDir dir;
  const std::string path = dir.file(CWindowLayout::kFileName);
  CWindowLayout layout;
  layout.SetValue(QStringLiteral("MainWindow"), QByteArray("\x01\x02=\n\xff", 5));
  layout.SetValue(QStringLiteral("bad\nkey="), QByteArray("x"));
  std::string error;
  ASSERT_TRUE(layout.Save(path, error)) << error;
  const struct {
    const char* name;
    std::string appended;
    int mainWindowBytes;  // -1: no entries at all
  } cases[] = {{"as written", "", 5},
               {"garbage lines", "no equals sign\n=orphan\nSplitter=***not base64***\n", 5},
               {"oversized", std::string(CWindowLayout::kMaxFileSize, 'x'), -1}};
  const std::string written = readFile(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << written + c.appended;
    CWindowLayout read;
    read.Load(path);
    if (c.mainWindowBytes < 0) {
      EXPECT_FALSE(read.Has(QStringLiteral("MainWindow")));
      continue;
    }
    EXPECT_EQ(read.Value(QStringLiteral("MainWindow")), QByteArray("\x01\x02=\n\xff", 5));
    EXPECT_EQ(read.Value(QStringLiteral("badkey")), QByteArray("x"));
    EXPECT_FALSE(read.Has(QStringLiteral("Splitter")));
  }
}

}  // namespace

namespace {

// Start-up files that could not be read whole are reported, with where the
// old file is kept; the settings fall back to their defaults, the lists to
// the seed files, and the end of the run does not lose the old bytes.
TEST(StartUpFiles, UnreadableAndDamagedFilesAreReportedAndKept) {
  TestProgramDir dir;
  std::filesystem::create_directory(dir.file("Options.Dat"));  // there, but nothing to read
  std::filesystem::create_directories(dir.file("Mib Files"));
  std::ofstream(dir.file("Mib Files/rfc.lst")) << "RFC1213-MIB.int\nIF-MIB.int\n";
  std::filesystem::create_directory(dir.file("IntFiles.Dat"));

  CTesselApp app;
  CTesselApp::Options options;
  options.splash = false;
  ASSERT_TRUE(app.InitInstance(options, "oidscope"));
  const std::vector<std::string> texts = dir.messageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Options.Dat.damaged"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("IntFiles.Dat.damaged"), std::string::npos) << texts[1];
  auto* agents = static_cast<CAutoDiscoveryPage*>(app.MainFrame()->TabHost()->Page(CTabHostDlg::kAgentsTab));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "readCommunityBox")->text(), QStringLiteral("public"));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "writeCommunityBox")->text(), QStringLiteral("public"));
  dir.answer({MessageAnswer::No});
  app.MainFrame()->close();
  app.ExitInstance();
  // Both files are written anew; the lists came from the seed file.
  EXPECT_EQ(readFile(dir.file("Options.Dat")).substr(0, 7), std::string("\x06public"));
  EXPECT_NE(readFile(dir.file("IntFiles.Dat")).find("IF-MIB.int"), std::string::npos);
}

// A missing or foreign database is reported once, naming the file and what
// is wrong with it; the window still comes up with an empty tree.
TEST(StartUpFiles, AMissingOrForeignDatabaseIsReportedOnce) {
  const struct {
    const char* contents;  // nullptr: no file
    const char* why;
  } cases[] = {{nullptr, "the file does not exist"}, {"plain text, not a database", "it is not a MIB database"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgramDir dir;
    std::filesystem::remove(dir.file("user.bin"));
    if (c.contents) std::ofstream(dir.file("user.bin")) << c.contents;
    CTesselApp app;
    CTesselApp::Options options;
    options.splash = false;
    ASSERT_TRUE(app.InitInstance(options, "oidscope"));
    const std::vector<std::string> texts = dir.messageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(dir.file("user.bin")), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(c.why), std::string::npos) << texts[0];
    EXPECT_EQ(app.MainFrame()->TreeView()->treeModel()->itemCount(), 0);
    dir.answer({MessageAnswer::No});
    app.MainFrame()->close();
    app.ExitInstance();
  }
}

}  // namespace
