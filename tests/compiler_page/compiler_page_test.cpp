// The Compiler page in the main window, over the real MIB compiler and
// loader and the real modules of the installed MIB folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "browser/tree/my_tree_view.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/page/compiler_page.h"
#include "compiler_page_fixture.h"
#include "mibdb/db/mib.h"
#include "gui/program_dir.h"
#include "support/find_child.h"
#include "widgets/animation/animate_ctrl.h"
#include "widgets/editlist/edit_list.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/snmp_setting_doc.h"

namespace {

// The Status box's text: the compiler's messages, or the outcome of a run.
QString statusText(const CCompilerPage* page) { return FindChild<QPlainTextEdit>(page, "statusBox")->toPlainText(); }

std::string loadedPath() {
  MibLockGuard lock(mib_lock());
  const char* path = mib_loaded_path();
  // When nothing is loaded the result is an empty string, so a comparison with a path fails
  // instead of building a string from a null pointer.
  return path ? path : "";
}

// The buttons that start a run, in the order Set as Default, Load, Compile, Save.
std::string runButtonStates(const CCompilerPage* page) {
  // One letter per button: 'E' when enabled and '-' when not, so "EEEE" means idle and "----"
  // means a run is under way.
  std::string states;
  for (const char* name : {"setAsDefaultButton", "loadButton", "compileButton", "saveButton"})
    states += FindChild<QPushButton>(page, name)->isEnabled() ? 'E' : '-';
  return states;
}

TEST_F(CompilerPageTest, SetUpShowsTheDatabaseSetTheUserListAndTheMibFolder) {
  QStringList available;
  for (int row = 0; row < pageList("availableMibs")->count(); ++row)
    available << pageList("availableMibs")->item(row)->text();
  // Row 0 is the current database, and its text carries " - Default".
  EXPECT_EQ(available, (QStringList{"User - Default", "Private", "RFC", "Windows"}));
  EXPECT_EQ(pageList("availableMibs")->currentRow(), 0);
  EXPECT_EQ(session().CurrentDatabaseFile(), "user.bin");
  EXPECT_EQ(compiledRows(), QStringList{"IF-MIB.int"});
  EXPECT_FALSE(pageList("conciseMibs")->findItems("RFC1213-MIB.my", Qt::MatchExactly).isEmpty());
  EXPECT_FALSE(pageList("availableCompiledMibs")->findItems("rfc1213.int", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_EQ(pageAnimation("compileAnimation")->OpenResource(), 154);
  // Context help has something to say about every control.
  for (QWidget* w : std::initializer_list<QWidget*>{
           pageList("availableMibs"), pageButton("setAsDefaultButton"), FindChild<QPlainTextEdit>(page_, "statusBox"),
           pageList("conciseMibs"), pageButton("loadButton"), pageButton("compileButton"), compiledMibs(),
           pageButton("saveButton"), pageButton("removeButton"), pageList("availableCompiledMibs"),
           pageButton("addButton")})
    EXPECT_FALSE(w->whatsThis().isEmpty()) << w->metaObject()->className();

  // Another database shows its own list.
  selectDatabase("RFC");
  // The RFC rows keep the order in which the seeded rfc.lst names them.
  EXPECT_EQ(compiledRows(), (QStringList{"RFC1213-MIB.int", "IF-MIB.int"}));
  selectDatabase("Private");
  EXPECT_TRUE(compiledRows().isEmpty());
}

TEST_F(CompilerPageTest, CompilingAModuleWritesItsIntFileAndAddsOneRow) {
  // The installed .int file is removed, so that only this compile can make it exist again.
  const std::string compiled = mibFolder() + "RFC1213-MIB.int";
  ASSERT_TRUE(QFile::remove(QString::fromStdString(compiled)));
  QSignalSpy done(page_, &CCompilerPage::compileFinished);
  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  waitFor(done);
  // The first argument of compileFinished is whether the compile succeeded.
  EXPECT_TRUE(done.first().at(0).toBool());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(compiled)));
  EXPECT_EQ(statusText(page_), "Successfull!");
  // The new row goes after the seeded IF-MIB.int.
  EXPECT_EQ(compiledRows(), (QStringList{"IF-MIB.int", "RFC1213-MIB.int"}));
  EXPECT_EQ(FindChild<CEditListModel>(compiledMibs(), "model")->index(1).data(CEditListModel::ImageRole).toInt(), 1);
  EXPECT_FALSE(pageAnimation("compileAnimation")->IsPlaying());
  EXPECT_EQ(pageAnimation("compileAnimation")->CurrentFrame(), 0);

  // Again: the row is there already (letter case aside).
  compiledMibs()->DeleteItem(1);
  // The row is put back with its name in a different letter case, so the second compile must find
  // it without regard to case and add no duplicate.
  compiledMibs()->AddItem("rfc1213-mib.INT", 1);
  done.clear();
  click(pageButton("compileButton"));
  waitFor(done);
  EXPECT_TRUE(done.first().at(0).toBool());
  EXPECT_EQ(compiledRows(), (QStringList{"IF-MIB.int", "rfc1213-mib.INT"}));
  EXPECT_TRUE(messageTexts().empty());
  // Error.out must not be left in the program directory after a compile.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Error.out")));
}

TEST_F(CompilerPageTest, AModuleWithAnErrorShowsTheCompilersMessagesAndTheStopBox) {
  QTemporaryDir sources;
  const QString bad = sources.filePath("BROKEN-MIB.my");
  // The closing brace of the OBJECT IDENTIFIER value is left out, so the compiler reports an error
  // against this file.
  writeFile(bad.toStdString(),
            "BROKEN-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS enterprises FROM RFC1155-SMI;\n"
            "broken OBJECT IDENTIFIER ::= { enterprises 4242 \n"
            "END\n");
  // The chooser returns this path in place of the Load dialog, so Load copies the file into the
  // MIB folder and the Concise list shows it.
  page_->SetSourceChooser([bad] { return QStringList{bad}; });
  click(pageButton("loadButton"));
  QSignalSpy done(page_, &CCompilerPage::compileFinished);
  selectItem(pageList("conciseMibs"), "BROKEN-MIB.my");
  click(pageButton("compileButton"));
  waitFor(done);
  EXPECT_FALSE(done.first().at(0).toBool());
  // FILE:LINE:COLUMN: error: ..., as the compiler wrote it to Error.out.
  const QRegularExpression diagnostic(QStringLiteral("BROKEN-MIB\\.my:\\d+:\\d+: error: "));
  EXPECT_TRUE(diagnostic.match(statusText(page_)).hasMatch()) << statusText(page_).toStdString();
  // One message box only, with the Stop icon, beside the compiler's own diagnostics in the Status
  // box.
  ASSERT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(dir_->messages()[0].text, "Failed to Compile BROKEN-MIB.my !");
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Stop);
  // A failed compile adds no row.
  EXPECT_EQ(compiledRows(), QStringList{"IF-MIB.int"});
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Error.out")));
  EXPECT_EQ(runButtonStates(page_), "EEEE");
}

TEST_F(CompilerPageTest, ACompilerThatCannotBeStartedFailsTheCompile) {
  // With its link gone the compiler cannot start at all, so the page has no Error.out to show and
  // gives its own text instead.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(programDir() + "mibcomp")));
  QSignalSpy done(page_, &CCompilerPage::compileFinished);
  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  waitFor(done);
  EXPECT_FALSE(done.first().at(0).toBool());
  EXPECT_EQ(statusText(page_), "mibcomp failed without writing an error report.");
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"Failed to Compile RFC1213-MIB.my !"});
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(pageAnimation("compileAnimation")->IsPlaying());
  EXPECT_EQ(compiledRows(), QStringList{"IF-MIB.int"});
}

// What Save writes for the loader: the rows typed into a database that is
// not the current one, and "mibbin.lst" as it must read.
struct LoaderListCase {
  const char* name;
  // The rows typed into Compiled MIBs, in order.
  QStringList rows;
  std::vector<std::string> lines;  // after the MIB folder, each ended by CR LF
};

class CompilerPageLoaderList : public CompilerPageTest, public ::testing::WithParamInterface<LoaderListCase> {};

TEST_P(CompilerPageLoaderList, SaveWritesTheLoaderListFromTheRows) {
  const LoaderListCase& c = GetParam();
  // Windows is seeded empty and is not the current database, so the rows are exactly those typed
  // and Save only writes files.
  selectDatabase("Windows");
  for (const QString& row : c.rows) typeCompiledRow(row);
  ASSERT_EQ(compiledRows(), c.rows);
  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  click(pageButton("saveButton"));
  waitFor(done);
  std::string expected;
  // Each expected line is the MIB folder path plus the name, ended by CR LF, e.g. "<program
  // dir>Mib Files/rfc1213.int\r\n".
  for (const std::string& line : c.lines) expected += mibFolder() + line + "\r\n";
  EXPECT_EQ(readFile(mibFolder() + "mibbin.lst"), expected);
  std::vector<std::string> rows;
  for (const QString& row : c.rows) rows.push_back(row.toStdString());
  // The setting keeps the rows as they were typed, e.g. "NODOT" rather than the "NODOT.int" that
  // the list file names.
  EXPECT_EQ(SettingDoc().MibFileList, rows);
}

// In every case rfc1213.int comes first, even with no rows and even when a row names it again.
const LoaderListCase kLoaderListCases[] = {
    {"EmptyListNamesOnlyRfc1213", {}, {"rfc1213.int"}},
    {"RowsInOrderAfterRfc1213", {"IF-MIB.int", "SNMPv2-MIB.int"}, {"rfc1213.int", "IF-MIB.int", "SNMPv2-MIB.int"}},
    // The list file names the row's own ".int" file (the lists' rule for a
    // row typed without its extension).
    {"RowWithoutADotNamesItsIntFile", {"NODOT"}, {"rfc1213.int", "NODOT.int"}},
    {"BaseNameEndsAtTheLastDot", {"A.B.mib"}, {"rfc1213.int", "A.B.int"}},
    {"Rfc1213ListedAgainComesTwice", {"rfc1213.int"}, {"rfc1213.int", "rfc1213.int"}},
};

INSTANTIATE_TEST_SUITE_P(Save, CompilerPageLoaderList, ::testing::ValuesIn(kLoaderListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompilerPageTest, SaveOfTheCurrentDatabaseReplacesReloadsAndRebuildsTheTree) {
  // The fixture database's module in the box shows that the installed user.bin is the one loaded.
  ASSERT_TRUE(mibTreeBoxTexts().contains("OIDSCOPE-TEST-MIB"));
  const std::string before = readFile(programDir() + "user.bin");
  const uint64_t loads = loadCount();
  // Adding from Available Compiled MIBs appends the row, giving two rows in the current User
  // database.
  selectItem(pageList("availableCompiledMibs"), "SNMPv2-MIB.int");
  click(pageButton("addButton"));
  ASSERT_EQ(compiledRows(), (QStringList{"IF-MIB.int", "SNMPv2-MIB.int"}));

  QSignalSpy switched(page_, &CCompilerPage::setAsDefaultFinished);
  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  click(pageButton("saveButton"));
  // All four run buttons are disabled as soon as the click returns, so the save runs while the
  // window stays live.
  EXPECT_EQ(runButtonStates(page_), "----");
  waitFor(done);
  EXPECT_TRUE(done.first().at(0).toBool());
  // Saving the current database also loads it again, which shows as one setAsDefaultFinished.
  EXPECT_EQ(switched.size(), 1);

  // The file is the loader's output (the loader's file is not left behind),
  // and it is what is loaded now.
  const std::string after = readFile(programDir() + "user.bin");
  EXPECT_NE(after, before);
  // Temp.bin is the loader's own output file; after the replace it must be gone.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Temp.bin")));
  // A higher load count shows the database was loaded again, not just written.
  EXPECT_GT(loadCount(), loads);
  EXPECT_EQ(loadedPath(), programDir() + "user.bin");
  EXPECT_EQ(session().CurrentDatabaseFile(), "user.bin");
  // The tree stands on the new root and the box lists the new modules.
  EXPECT_EQ(frame_->TreeView()->TopItemText(), "Root");
  const QStringList box = mibTreeBoxTexts();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(box.first(), "Root");
  EXPECT_EQ(FindChild<CMibTreeBox>(frame_, "mibTreeBox")->currentIndex(), 0);
  EXPECT_TRUE(box.contains("IF-MIB"));
  EXPECT_TRUE(box.contains("SNMPv2-MIB"));
  // The old fixture module leaving the box shows the tree was rebuilt from the new file.
  EXPECT_FALSE(box.contains("OIDSCOPE-TEST-MIB"));
  EXPECT_FALSE(session().SwitchInProgress());
  // The list is kept; the page is idle again with User still the default.
  EXPECT_EQ(IntListDoc().List(1), (std::vector<std::string>{"IF-MIB.int", "SNMPv2-MIB.int"}));
  EXPECT_TRUE(statusText(page_).startsWith("Successfull!"));
  EXPECT_EQ(pageList("availableMibs")->item(0)->text(), "User - Default");
  EXPECT_EQ(pageList("availableMibs")->currentRow(), 0);
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(SaveInProgress);
  EXPECT_FALSE(pageAnimation("saveAnimation")->IsPlaying());
  EXPECT_FALSE(pageAnimation("setAsDefaultAnimation")->IsPlaying());
  EXPECT_TRUE(messageTexts().empty());
}

TEST_F(CompilerPageTest, SaveOfAnotherDatabaseTouchesOnlyItsFile) {
  const std::string user = readFile(programDir() + "user.bin");
  const uint64_t loads = loadCount();
  const QString top = frame_->TreeView()->TopItemText();
  const QStringList box = mibTreeBoxTexts();
  // rfc.bin must not exist beforehand, so that any rfc.bin found afterwards was written by this
  // save.
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "rfc.bin")));

  selectDatabase("RFC");
  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  QSignalSpy switched(page_, &CCompilerPage::setAsDefaultFinished);
  click(pageButton("saveButton"));
  waitFor(done);
  EXPECT_TRUE(done.first().at(0).toBool());

  // The loader's output became rfc.bin; its own file is not left behind.
  EXPECT_EQ(readFile(programDir() + "rfc.bin").substr(0, 8), user.substr(0, 8)) << "a MIB database";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Temp.bin")));
  // Nothing about the current database changes: its file, the load count, the loaded path, the
  // tree's top item and the box all stay as they were.
  EXPECT_EQ(readFile(programDir() + "user.bin"), user);
  EXPECT_EQ(loadCount(), loads);
  EXPECT_EQ(loadedPath(), programDir() + "user.bin");
  EXPECT_EQ(frame_->TreeView()->TopItemText(), top);
  EXPECT_EQ(mibTreeBoxTexts(), box);
  // No switch happens when the saved database is not the current one.
  EXPECT_TRUE(switched.isEmpty());
  EXPECT_EQ(IntListDoc().List(3), (std::vector<std::string>{"RFC1213-MIB.int", "IF-MIB.int"}));
  EXPECT_EQ(pageList("availableMibs")->item(0)->text(), "User - Default");
  EXPECT_EQ(pageList("availableMibs")->item(2)->text(), "RFC");
  EXPECT_EQ(runButtonStates(page_), "EEEE");
}

// A failed build, whether the loader says why or not, changes nothing but
// the Status box.
struct FailedBuildCase {
  const char* name;
  // True: rivirir is replaced by the slow tool, which ends with exit code 3 after no delay and
  // leaves no report. False: a folder named Temp.bin is put where the loader writes its output, so
  // the loader fails and reports why.
  bool loaderStandIn;      // a loader that fails without a report
  const char* statusPart;  // in the Status box afterwards
};

class CompilerPageFailedBuild : public CompilerPageTest, public ::testing::WithParamInterface<FailedBuildCase> {};

TEST_P(CompilerPageFailedBuild, LeavesTheDatabaseItsListAndTheLoadedDatabaseAsTheyWere) {
  const FailedBuildCase& c = GetParam();
  if (c.loaderStandIn)
    useSlowTool("rivirir", 0, 3);
  else  // the loader cannot write its output
    ASSERT_TRUE(QDir(QString::fromStdString(programDir())).mkdir("Temp.bin"));
  const std::string user = readFile(programDir() + "user.bin");
  const uint64_t loads = loadCount();
  const std::vector<std::string> list = IntListDoc().List(1);
  // The row is typed into User, the current database, so a successful build would replace the
  // loaded database.
  typeCompiledRow("SNMPv2-MIB.int");

  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  click(pageButton("saveButton"));
  waitFor(done);
  EXPECT_FALSE(done.first().at(0).toBool());
  ASSERT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(dir_->messages()[0].text, "Failed to Create the MIB Tree File!");
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Stop);
  EXPECT_TRUE(statusText(page_).contains(c.statusPart)) << statusText(page_).toStdString();
  EXPECT_FALSE(statusText(page_).contains("Successfull!"));

  EXPECT_EQ(readFile(programDir() + "user.bin"), user);
  // The stored list stays as it was, even though a row was typed before the failed save.
  EXPECT_EQ(IntListDoc().List(1), list);
  EXPECT_EQ(loadCount(), loads);
  EXPECT_EQ(loadedPath(), programDir() + "user.bin");
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(SaveInProgress);
  EXPECT_FALSE(pageAnimation("saveAnimation")->IsPlaying());
  // Only the slow-tool case checks Temp.bin, since the other case created a folder of that name
  // itself.
  if (c.loaderStandIn) {
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Temp.bin")));
  }
  // What Save wrote for the loader stays.
  EXPECT_EQ(SettingDoc().MibFileList, (std::vector<std::string>{"IF-MIB.int", "SNMPv2-MIB.int"}));
}

INSTANTIATE_TEST_SUITE_P(Save, CompilerPageFailedBuild,
                         ::testing::Values(FailedBuildCase{"LoaderReportsWhy", false, "Temp.bin"},
                                           FailedBuildCase{"LoaderLeavesNoReport", true,
                                                           "rivirir failed without writing an error report."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompilerPageTest, ALoaderListThatCannotBeWrittenStopsSaveWithAMessage) {
  // A folder (not empty) where the list file goes cannot be replaced.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(mibFolder() + "mibbin.lst")));
  // The list file is replaced by a folder with an entry inside it, so mibbin.lst cannot be
  // written.
  ASSERT_TRUE(QDir(QString::fromStdString(mibFolder())).mkpath("mibbin.lst/in-the-way"));
  const std::string user = readFile(programDir() + "user.bin");
  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  click(pageButton("saveButton"));
  waitFor(done);
  EXPECT_FALSE(done.first().at(0).toBool());
  ASSERT_EQ(dir_->messages().size(), 1u);
  // The message names the file that could not be written.
  EXPECT_NE(dir_->messages()[0].text.find("mibbin.lst"), std::string::npos) << dir_->messages()[0].text;
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(SaveInProgress);
  EXPECT_FALSE(pageAnimation("saveAnimation")->IsPlaying());
  // The loader never ran.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Temp.bin")));
  EXPECT_EQ(readFile(programDir() + "user.bin"), user);
}

TEST_F(CompilerPageTest, ClosingTheWindowEndsARunningTool) {
  const std::string compiled = mibFolder() + "RFC1213-MIB.int";
  ASSERT_TRUE(QFile::remove(QString::fromStdString(compiled)));
  // The 2000 ms delay keeps the compiler from starting until well after the window has been
  // closed.
  useSlowTool("mibcomp", 2000);
  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  ASSERT_TRUE(page_->IsBusy());
  // Waiting for "started\n" makes sure the tool's process is running when the window closes.
  ASSERT_TRUE(QTest::qWaitFor([this] { return readFile(slowToolLog()) == "started\n"; }, 5000));
  dir_->answer({MessageAnswer::No});
  frame_->close();
  // Had the compiler lived on, it would have written its output before it ended.
  ASSERT_TRUE(QTest::qWaitFor([this] { return slowToolEnded(); }, 10000));
  // No .int file shows that the real compiler never ran after the delay, so the tool was ended
  // rather than left running.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(compiled)));
}

TEST_F(CompilerPageTest, ABuildThatLeavesModulesOutSaysSoBesideSuccess) {
  QTemporaryDir sources;
  const QString lonely = sources.filePath("LONELY-MIB.my");
  // The module imports from NOWHERE-MIB, which the MIB folder does not hold, so the build leaves a
  // module out but still succeeds.
  writeFile(lonely.toStdString(),
            "LONELY-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS enterprises FROM RFC1155-SMI\n"
            "        lonelyThing FROM NOWHERE-MIB;\n"
            "lonely OBJECT IDENTIFIER ::= { enterprises 99999 }\n"
            "lonelyObject OBJECT IDENTIFIER ::= { lonelyThing 1 }\n"
            "END\n");
  page_->SetSourceChooser([lonely] { return QStringList{lonely}; });
  click(pageButton("loadButton"));
  // Private is seeded empty, so after the compile the only row is LONELY-MIB.int.
  selectDatabase("Private");
  QSignalSpy compiled(page_, &CCompilerPage::compileFinished);
  selectItem(pageList("conciseMibs"), "LONELY-MIB.my");
  click(pageButton("compileButton"));
  waitFor(compiled);
  ASSERT_EQ(compiledRows(), QStringList{"LONELY-MIB.int"});

  QSignalSpy done(page_, &CCompilerPage::saveFinished);
  click(pageButton("saveButton"));
  waitFor(done);
  EXPECT_TRUE(done.first().at(0).toBool());
  const QString status = statusText(page_);
  // The success text comes first, and the note naming the missing module follows it on later
  // lines.
  EXPECT_TRUE(status.startsWith("Successfull!\n")) << status.toStdString();
  EXPECT_TRUE(status.contains("NOWHERE-MIB")) << status.toStdString();
  EXPECT_TRUE(messageTexts().empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "Error.out")));
}

TEST_F(CompilerPageTest, SetAsDefaultOnTheCurrentEntryDoesNothing) {
  const uint64_t loads = loadCount();
  const QString top = frame_->TreeView()->TopItemText();
  QSignalSpy switched(page_, &CCompilerPage::setAsDefaultFinished);
  selectDatabase("User");
  click(pageButton("setAsDefaultButton"));
  // Pending events are run, so any work the click queued would have taken place before the checks.
  QCoreApplication::processEvents();
  EXPECT_TRUE(switched.isEmpty());
  EXPECT_FALSE(pageAnimation("setAsDefaultAnimation")->IsPlaying());
  EXPECT_EQ(loadCount(), loads);
  EXPECT_EQ(frame_->TreeView()->TopItemText(), top);
  EXPECT_TRUE(messageTexts().empty());
}

// Set as Default on a database that cannot be loaded: a stop box, and the
// database before stays the current one.
struct UnloadableCase {
  const char* name;
  const char* displayName;
  const char* file;
  // With nullptr no file is written at all.
  const char* bytes;  // nullptr: no file at all
};

class CompilerPageUnloadable : public CompilerPageTest, public ::testing::WithParamInterface<UnloadableCase> {};

TEST_P(CompilerPageUnloadable, KeepsTheCurrentDatabase) {
  const UnloadableCase& c = GetParam();
  if (c.bytes) writeFile(programDir() + c.file, c.bytes);
  selectDatabase(c.displayName);
  QSignalSpy switched(page_, &CCompilerPage::setAsDefaultFinished);
  click(pageButton("setAsDefaultButton"));
  // With no file, the failure is raised before the click returns, so there is no signal to wait
  // for; a file that exists is loaded first, and that load signals when done.
  if (c.bytes) waitFor(switched);
  ASSERT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(dir_->messages()[0].text, std::string("Failed to Open ") + c.file + " !");
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(session().CurrentDatabaseFile(), "user.bin");
  EXPECT_EQ(loadedPath(), programDir() + "user.bin");
  EXPECT_TRUE(mibTreeBoxTexts().contains("OIDSCOPE-TEST-MIB"));
  EXPECT_EQ(pageList("availableMibs")->item(0)->text(), "User - Default");
  EXPECT_FALSE(session().SwitchInProgress());
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  // A second try says so again instead of doing nothing.
  MessageService::instance().clearHistory();
  switched.clear();
  selectDatabase(c.displayName);
  click(pageButton("setAsDefaultButton"));
  if (c.bytes) waitFor(switched);
  EXPECT_EQ(messageTexts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SetAsDefault, CompilerPageUnloadable,
                         ::testing::Values(UnloadableCase{"MissingFile", "Private", "private.bin", nullptr},
                                           UnloadableCase{"NotADatabase", "Windows", "windows.bin", "not a MIB database"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompilerPageTest, SetAsDefaultLoadsTheDatabaseAndRebuildsTheTreeOnRoot) {
  // An installed rfc.bin is copied in, so the RFC entry has a database that can be loaded.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(installedProgramDir() + "rfc.bin"),
                          QString::fromStdString(programDir() + "rfc.bin")));
  // A compile before: its outcome is in the Status box.
  QSignalSpy compiled(page_, &CCompilerPage::compileFinished);
  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  waitFor(compiled);
  ASSERT_EQ(statusText(page_), "Successfull!");
  selectDatabase("RFC");
  QSignalSpy switched(page_, &CCompilerPage::setAsDefaultFinished);
  click(pageButton("setAsDefaultButton"));
  // The animation plays and Save is disabled right after the click, so the load runs while the
  // window stays live.
  EXPECT_TRUE(pageAnimation("setAsDefaultAnimation")->IsPlaying());
  EXPECT_FALSE(pageButton("saveButton")->isEnabled());
  waitFor(switched);
  EXPECT_TRUE(switched.first().at(0).toBool());
  EXPECT_EQ(session().CurrentDatabaseFile(), "rfc.bin");
  EXPECT_EQ(loadedPath(), programDir() + "rfc.bin");
  EXPECT_EQ(frame_->TreeView()->TopItemText(), "Root");
  EXPECT_EQ(mibTreeBoxTexts().value(0), "Root");
  EXPECT_FALSE(mibTreeBoxTexts().contains("OIDSCOPE-TEST-MIB"));
  QStringList available;
  for (int row = 0; row < pageList("availableMibs")->count(); ++row)
    available << pageList("availableMibs")->item(row)->text();
  // The " - Default" suffix moves to RFC, and RFC stays the selected row.
  EXPECT_EQ(available, (QStringList{"User", "Private", "RFC - Default", "Windows"}));
  EXPECT_EQ(pageList("availableMibs")->currentRow(), 2);
  EXPECT_FALSE(pageAnimation("setAsDefaultAnimation")->IsPlaying());
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(session().SwitchInProgress());
  // The switch clears the compile's "Successfull!" from the Status box.
  EXPECT_EQ(statusText(page_), "") << "the compile's outcome says nothing of the switch";
  EXPECT_TRUE(messageTexts().empty());
}

TEST_F(CompilerPageTest, LoadCopiesIntoTheMibFolderWithoutOverwriting) {
  QTemporaryDir sources;
  // The installed IF-MIB.my is read first, so the test can show that Load does not overwrite it.
  const std::string ifMib = readFile(mibFolder() + "IF-MIB.my");
  writeFile(sources.filePath("NEW-MIB.my").toStdString(), "new module\n");
  writeFile(sources.filePath("IF-MIB.my").toStdString(), "a different IF-MIB\n");
  writeFile(sources.filePath("VENDOR-MIB.txt").toStdString(), "vendor module\n");
  writeFile(sources.filePath("OLD-MIB.mib").toStdString(), "old module\n");
  const QStringList chosen{sources.filePath("NEW-MIB.my"), sources.filePath("IF-MIB.my"),
                           sources.filePath("VENDOR-MIB.txt"), sources.filePath("OLD-MIB.mib")};
  page_->SetSourceChooser([chosen] { return chosen; });
  click(pageButton("loadButton"));

  EXPECT_EQ(readFile(mibFolder() + "NEW-MIB.my"), "new module\n");
  EXPECT_EQ(readFile(mibFolder() + "IF-MIB.my"), ifMib);
  EXPECT_EQ(readFile(mibFolder() + "VENDOR-MIB.txt"), "vendor module\n");
  std::vector<std::string> expected;
  for (const QString& path : chosen) expected.push_back(path.toStdString());
  // The setting holds every chosen path in the chosen order, including IF-MIB.my, which was not
  // copied.
  EXPECT_EQ(SettingDoc().MibFileList, expected);
  // The list is read again: ".my" modules, then ".mib", then ".txt".
  QListWidget* concise = pageList("conciseMibs");
  // Gives the row of an exact name, or -1 when the name is missing or found more than once.
  const auto rowOf = [concise](const char* name) {
    const QList<QListWidgetItem*> found = concise->findItems(name, Qt::MatchExactly);
    return found.size() == 1 ? concise->row(found.first()) : -1;
  };
  ASSERT_GE(rowOf("NEW-MIB.my"), 0);
  EXPECT_GT(rowOf("OLD-MIB.mib"), rowOf("NEW-MIB.my"));
  EXPECT_GT(rowOf("OLD-MIB.mib"), rowOf("UCD-SNMP-MIB.my"));
  EXPECT_GT(rowOf("VENDOR-MIB.txt"), rowOf("OLD-MIB.mib"));
  EXPECT_TRUE(messageTexts().empty());

  // Cancelled: nothing is copied and the working list is empty.
  page_->SetSourceChooser([] { return QStringList{}; });
  click(pageButton("loadButton"));
  EXPECT_TRUE(SettingDoc().MibFileList.empty());
}

// An RFC document gives a row per module, its text without the page layout;
// a module the folder holds already is kept.
TEST_F(CompilerPageTest, LoadOfADocumentGivesARowPerModule) {
  // The document comes from the source tree, so OIDSCOPE_SOURCE_DIR must be set.
  const char* sourceDir = std::getenv("OIDSCOPE_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr);
  const std::string doc = std::string(sourceDir) + "/tests/mibcomp/fixtures/documents/rfc9999.txt";
  // SAMPLE-TWO-MIB.my exists beforehand, so the module of that name taken from the document must
  // not overwrite it.
  writeFile(mibFolder() + "SAMPLE-TWO-MIB.my", "kept\n");
  page_->SetSourceChooser([doc] { return QStringList{QString::fromStdString(doc)}; });
  click(pageButton("loadButton"));
  QListWidget* concise = pageList("conciseMibs");
  EXPECT_EQ(concise->findItems("SAMPLE-ONE-MIB.my", Qt::MatchExactly).size(), 1);
  EXPECT_EQ(concise->findItems("SAMPLE-TWO-MIB.my", Qt::MatchExactly).size(), 1);
  // The document itself gives no row; only the modules taken out of it do.
  EXPECT_TRUE(concise->findItems("rfc9999.txt", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(readFile(mibFolder() + "SAMPLE-TWO-MIB.my"), "kept\n");
  const std::string one = readFile(mibFolder() + "SAMPLE-ONE-MIB.my");
  // rfind with position 0 checks that the extracted text starts with the module header.
  EXPECT_EQ(one.rfind("SAMPLE-ONE-MIB DEFINITIONS ::= BEGIN\n", 0), 0u) << one;
  EXPECT_EQ(one.find("[Page"), std::string::npos) << one;
  EXPECT_TRUE(messageTexts().empty());
}

// The Load dialog opens on a filter that shows every kind of MIB source the
// folder takes (.my, .mib and .txt); the design's filter and All Files follow.
TEST_F(CompilerPageTest, LoadAsksWithTheLoadDialog) {
  // A null chooser brings back the real Load dialog.
  page_->SetSourceChooser(nullptr);
  QTemporaryDir sources;
  for (const char* name : {"A-MIB.my", "B-MIB.mib", "C-MIB.txt", "notes.doc"})
    writeFile(sources.filePath(QString::fromLatin1(name)).toStdString(), "module\n");
  QString title;
  QStringList filters;
  QString selectedFilter;
  QStringList listed;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  bool seen = false;
  // The zero timer fires inside the modal dialog's own event loop, while the click below is still
  // blocked in it, so the dialog can be read and then rejected.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    mode = dialog->fileMode();
    // What the dialog lists of a folder of sources, with the filter it opened on.
    dialog->setDirectory(sources.path());
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto namesShown = [view] {
      QStringList names;
      if (!view || !view->model()) return names;
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
      names.sort();
      return names;
    };
    // The folder is read in the background.
    (void)QTest::qWaitFor([&] { return namesShown().size() >= 3; }, 5000);
    listed = namesShown();
    // Rejecting the dialog means Load gets no files, which leaves the setting empty.
    dialog->reject();
  });
  click(pageButton("loadButton"));
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, "Load");
  EXPECT_EQ(mode, QFileDialog::ExistingFiles);
  EXPECT_EQ(filters, (QStringList{"MIB sources (*.my *.mib *.txt)", "MIB Files (.my; .mib) (*.my *.mib)",
                                  "All Files (*.*) (*)"}));
  EXPECT_EQ(selectedFilter, "MIB sources (*.my *.mib *.txt)");
  EXPECT_EQ(listed, (QStringList{"A-MIB.my", "B-MIB.mib", "C-MIB.txt"}));
  EXPECT_TRUE(SettingDoc().MibFileList.empty());
}

TEST_F(CompilerPageTest, TheWindowKeepsRunningWhileAToolRuns) {
  // The 1500 ms delay keeps the compile running long enough for ticks and animation frames to
  // build up.
  useSlowTool("mibcomp", 1500);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  // A 20 ms timer should tick about 75 times over the 1500 ms delay; more than 20 ticks shows the
  // event loop was not blocked.
  ticker.start(20);
  QSignalSpy frames(pageAnimation("compileAnimation"), &CAnimateCtrl::frameChanged);
  QSignalSpy done(page_, &CCompilerPage::compileFinished);

  selectItem(pageList("conciseMibs"), "RFC1213-MIB.my");
  click(pageButton("compileButton"));
  EXPECT_TRUE(page_->IsBusy());
  EXPECT_EQ(runButtonStates(page_), "----");
  EXPECT_TRUE(pageAnimation("compileAnimation")->IsPlaying());
  // A second compile while the first runs starts nothing.
  QTest::keyClick(pageButton("compileButton"), Qt::Key_Space);
  page_->OnCompile();
  page_->OnSave();
  EXPECT_FALSE(SaveInProgress);

  waitFor(done);
  EXPECT_TRUE(done.first().at(0).toBool());
  // The event loop ran all along: the timer ticked and the animation moved.
  EXPECT_GT(ticks, 20);
  EXPECT_GT(frames.size(), 5);
  // The log holds one "started" line only, so the tool was launched just once.
  EXPECT_EQ(readFile(slowToolLog()), "started\n");
  EXPECT_EQ(runButtonStates(page_), "EEEE");
  EXPECT_FALSE(pageAnimation("compileAnimation")->IsPlaying());
  EXPECT_EQ(compiledRows(), (QStringList{"IF-MIB.int", "RFC1213-MIB.int"}));
}

TEST_F(CompilerPageTest, RemoveDeletesTheSelectedCompiledRows) {
  // The three rows are IF-MIB.int, SNMPv2-MIB.int and HCNUM-TC.int.
  compiledMibs()->AddItem("SNMPv2-MIB.int", 1);
  compiledMibs()->AddItem("HCNUM-TC.int", 1);
  QListView* view = FindChild<QListView>(compiledMibs(), "view");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  // Ctrl+click adds row 2 to the selection of row 0, so Remove deletes the first and last rows and
  // keeps the middle one.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    view->visualRect(view->model()->index(2, 0)).center());
  click(pageButton("removeButton"));
  EXPECT_EQ(compiledRows(), QStringList{"SNMPv2-MIB.int"});
}

}  // namespace
