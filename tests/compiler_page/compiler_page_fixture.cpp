/*
 * Runs the whole application on a private program directory for the Compiler page tests, and gives
 * those tests helpers that act through real mouse and key events and read back the page, the
 * message history and the MIB loader's state. SetUp copies only the installed modules the tests
 * use, writes its own four .lst files and links the real tools. It then starts the app, clicks the
 * Compiler tab and waits until the set-up worker has filled two lists. useSlowTool swaps a tool
 * for a link to the slow tool program and passes its settings through environment variables that
 * TearDown clears. TearDown closes the window with a No answer queued, exits the app, and only
 * then removes the directory.
 */
#include "compiler_page_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/page/compiler_page.h"
#include "mibdb/db/mib.h"
#include "gui/program_dir.h"
#include "support/find_child.h"
#include "widgets/editlist/edit_list.h"

// A set, non-empty OIDSCOPE_PROGRAM_DIR wins over the built-in path; a slash is added so file
// names can be appended directly, e.g. "/opt/x" becomes "/opt/x/".
std::string CompilerPageTest::installedProgramDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  std::string path = dir && *dir ? dir : OIDSCOPE_INSTALLED_PROGRAM_DIR;
  if (path.back() != '/') path += '/';
  return path;
}

void CompilerPageTest::SetUp() {
  dir_ = std::make_unique<TestProgramDir>();
  const QString installed = QString::fromStdString(installedProgramDir());
  const QString home = QString::fromStdString(programDir());
  // mkdir fails if the folder already exists, so this also checks that the private directory
  // starts empty.
  ASSERT_TRUE(QDir(home).mkdir(QStringLiteral("Mib Files")));
  const QDir source(installed + QStringLiteral("Mib Files"));
  const QStringList files = source.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << "no installed MIB folder at " << installedProgramDir();
  // The modules of the installed user.lst (the everyday set and what it
  // imports) are what these tests use; copying the whole standard set for
  // every test would cost seconds each.
  QSet<QString> wanted{QStringLiteral("rfc1213"), QStringLiteral("mibbin")};
  // Each non-empty line of the installed user.lst adds its base name; completeBaseName drops only
  // the last suffix, so "IF-MIB.int" gives "IF-MIB" and both IF-MIB.my and IF-MIB.int are copied.
  QFile seed(source.filePath(QStringLiteral("user.lst")));
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly)) << "no installed user.lst at " << installedProgramDir();
  for (const QByteArray& line : seed.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) wanted.insert(QFileInfo(QString::fromLocal8Bit(line.trimmed())).completeBaseName());
  for (const QString& name : files) {
    if (wanted.contains(QFileInfo(name).completeBaseName())) {
      ASSERT_TRUE(QFile::copy(source.filePath(name), home + QStringLiteral("Mib Files/") + name));
    }
  }
  // These lists are written after the copy, with CR LF line ends, so the page shows the test's own
  // rows rather than the installed ones.
  writeFile(mibFolder() + "user.lst", "IF-MIB.int\r\n");
  writeFile(mibFolder() + "private.lst", "");
  writeFile(mibFolder() + "rfc.lst", "RFC1213-MIB.int\r\nIF-MIB.int\r\n");
  writeFile(mibFolder() + "windows.lst", "");
  // The tools are linked rather than copied; useSlowTool depends on this, because it removes one
  // of these links and points a new one at the slow tool.
  for (const char* tool : {"mibcomp", "rivirir"})
    ASSERT_TRUE(QFile::link(installed + QLatin1String(tool), home + QLatin1String(tool)));

  // The list document lives for the whole process; a start fills it anew.
  IntListDoc() = CIntListDoc{};
  app_ = std::make_unique<CTesselApp>();
  CTesselApp::Options options;
  options.splash = false;
  ASSERT_TRUE(app_->InitInstance(options, "oidscope"));
  frame_ = app_->MainFrame();
  // Clicks only reach a window that has been exposed, so later mouse events would be lost without
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
  page_ = qobject_cast<CCompilerPage*>(frame_->TabHost()->Page(CTabHostDlg::kCompilerTab));
  ASSERT_NE(page_, nullptr);
  // The tab is chosen by clicking its rectangle on the bar, the same way the user does, so the
  // page is shown through its normal path.
  QTabBar* bar = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(CTabHostDlg::kCompilerTab).center());
  ASSERT_TRUE(page_->isVisible());
  // The set-up worker lists the MIB folder.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return pageList("conciseMibs")->count() > 0 && pageList("availableCompiledMibs")->count() > 0; },
      10000));
  // Messages raised during start-up are dropped, so that messageTexts() in a test holds only what
  // the test itself caused.
  MessageService::instance().clearHistory();
}

void CompilerPageTest::TearDown() {
  // A No answer is queued before close, so that any message box the close shows is answered and
  // does not wait on a user.
  if (app_ && app_->MainFrame() && app_->MainFrame()->isVisible()) {
    dir_->answer({MessageAnswer::No});
    app_->MainFrame()->close();
  }
  if (app_) app_->ExitInstance();
  app_.reset();
  // Clearing these variables stops the next test's tools from picking up this test's delay, exit
  // code or log.
  for (const char* name : {"SLOW_TOOL_LOG", "SLOW_TOOL_DELAY_MS", "SLOW_TOOL_EXIT", "SLOW_TOOL_TARGET"})
    ::unsetenv(name);
  // The directory is removed last, after the app has exited, because until then the app uses files
  // inside it.
  dir_.reset();
}

std::string CompilerPageTest::programDir() const { return dir_->path(); }

// A missing pid file, or one holding no positive pid, counts as not ended, so a tool that never
// started is not taken as finished.
bool CompilerPageTest::slowToolEnded() const {
  std::ifstream pidFile(slowToolLog() + ".pid");
  int pid = 0;
  if (!(pidFile >> pid) || pid <= 0) return false;
  // Gone, or a zombie its parent has not reaped yet: the state follows the
  // name in parentheses.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // An unreadable stat file means the process no longer exists.
  if (!std::getline(stat, line)) return true;
  // The state comes after the last ')', because the name in parentheses may itself hold spaces or
  // ')'; e.g. "812 (slow tool) Z 1 ..." gives " Z ".
  const size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0 || line.compare(close + 1, 3, " X ") == 0;
}

void CompilerPageTest::useSlowTool(const char* tool, int delayMs, int exitCode) {
  const QString link = QString::fromStdString(programDir() + tool);
  // QFile::link does not replace an existing file, so the old link is removed first.
  QFile::remove(link);
  ASSERT_TRUE(QFile::link(QStringLiteral(OIDSCOPE_SLOW_TOOL), link));
  ::setenv("SLOW_TOOL_TARGET", (installedProgramDir() + tool).c_str(), 1);
  ::setenv("SLOW_TOOL_LOG", slowToolLog().c_str(), 1);
  ::setenv("SLOW_TOOL_DELAY_MS", std::to_string(delayMs).c_str(), 1);
  // A negative exitCode unsets the variable, so an exit code set by an earlier call does not carry
  // over.
  if (exitCode >= 0)
    ::setenv("SLOW_TOOL_EXIT", std::to_string(exitCode).c_str(), 1);
  else
    ::unsetenv("SLOW_TOOL_EXIT");
}

void CompilerPageTest::click(QAbstractButton* button) {
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
}

void CompilerPageTest::selectItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  // Exactly one exact match is required; the item is scrolled into view first so that its centre
  // lies inside the viewport when it is clicked.
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  ASSERT_TRUE(found.first()->isSelected()) << text.toStdString();
}

void CompilerPageTest::selectDatabase(const QString& displayName) {
  QListWidget* list = pageList("availableMibs");
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->text().section(QLatin1Char(' '), 0, 0) == displayName) {
      selectItem(list, list->item(row)->text());
      return;
    }
  FAIL() << "no database " << displayName.toStdString();
}

void CompilerPageTest::typeCompiledRow(const QString& text) {
  QListView* view = FindChild<QListView>(compiledMibs(), "view");
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  // Enter opens an inline editor on the focused row; that editor then has the focus, which is how
  // it is found here.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "Enter opened no editor";
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The edit is committed through a queued call.
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents();
}

void CompilerPageTest::deleteAllCompiledRows() {
  QListView* view = FindChild<QListView>(compiledMibs(), "view");
  view->setFocus();
  view->selectAll();
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(compiledMibs()->ItemCount(), 0);
}

void CompilerPageTest::waitFor(QSignalSpy& spy, int timeoutMs) {
  // A run that finished before this call has already filled the spy, and spy.wait would only wait
  // for a further emission, so the wait happens only on an empty spy.
  if (spy.isEmpty()) {
    ASSERT_TRUE(spy.wait(timeoutMs)) << "the page did not finish";
  }
}

QStringList CompilerPageTest::compiledRows() const { return compiledMibs()->Items(); }

std::vector<std::string> CompilerPageTest::messageTexts() const { return dir_->messageTexts(); }

uint64_t CompilerPageTest::loadCount() const {
  // The load count is read under the MIB lock, the same lock loadedPath takes when it reads the
  // loaded path.
  MibLockGuard lock(mib_lock());
  return mib_load_count();
}

QStringList CompilerPageTest::mibTreeBoxTexts() const {
  QStringList texts;
  const QComboBox* box = FindChild<CMibTreeBox>(frame_, "mibTreeBox");
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

std::string CompilerPageTest::readFile(const std::string& path) {
  // The whole file is read as bytes; a file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CompilerPageTest::writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}
