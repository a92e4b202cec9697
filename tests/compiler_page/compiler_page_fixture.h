// The whole main window on a private program directory that holds the real
// MIB tools and a copy of the installed MIB folder, with the Compiler tab
// selected. The seed lists are the test's own: User lists IF-MIB.int, RFC
// lists RFC1213-MIB.int and IF-MIB.int, Private and Windows are empty.
// "user.bin" is the small fixture database (modules RFC1213-MIB and
// OIDSCOPE-TEST-MIB), so a rebuilt one is easy to tell from it.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <ostream>
#include <memory>
#include <vector>

#include "app/shell/app/tessel_app.h"
#include "compiler/page/compiler_page.h"
#include "support/find_child.h"
#include "widgets/animation/animate_ctrl.h"
#include "widgets/editlist/edit_list.h"
#include <string>

// Texts in failure messages as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class CCompilerPage;
class CMainFrame;
class MibSession;
class QAbstractButton;
class QListWidget;
class TestProgramDir;

class CompilerPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string programDir() const;
  std::string mibFolder() const { return programDir() + "Mib Files/"; }
  static std::string installedProgramDir();

  // Replaces a tool of the program directory with the slow stand-in, which
  // runs the real tool after delayMs (or ends with exitCode when >= 0).
  void useSlowTool(const char* tool, int delayMs, int exitCode = -1);
  std::string slowToolLog() const { return programDir() + "slow_tool.log"; }
  // Whether the stand-in last started (or the real tool it became) has ended.
  bool slowToolEnded() const;

  // The operator's ways in.
  void click(QAbstractButton* button);
  void selectItem(QListWidget* list, const QString& text);
  void selectDatabase(const QString& displayName);
  // Enter on Compiled MIBs, the text, Enter.
  void typeCompiledRow(const QString& text);
  void deleteAllCompiledRows();
  // Waits for a page signal; fails the test when it does not come.
  static void waitFor(QSignalSpy& spy, int timeoutMs = 20000);

  // The page's controls by name.
  QPushButton* pageButton(const char* name) const { return FindChild<QPushButton>(page_, name); }
  QListWidget* pageList(const char* name) const { return FindChild<QListWidget>(page_, name); }
  CAnimateCtrl* pageAnimation(const char* name) const { return FindChild<CAnimateCtrl>(page_, name); }
  CEditList* compiledMibs() const { return FindChild<CEditList>(page_, "compiledMibs"); }

  QStringList compiledRows() const;
  std::vector<std::string> messageTexts() const;
  uint64_t loadCount() const;
  QStringList mibTreeBoxTexts() const;
  // The program's MIB session: the current database and the switch state.
  MibSession& session() const { return app_->Session(); }

  static std::string readFile(const std::string& path);
  static void writeFile(const std::string& path, const std::string& bytes);

  std::unique_ptr<TestProgramDir> dir_;
  std::unique_ptr<CTesselApp> app_;
  CMainFrame* frame_ = nullptr;
  CCompilerPage* page_ = nullptr;
};
