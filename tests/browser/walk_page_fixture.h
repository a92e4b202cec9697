// The Browser page as the operator has it: the page shown, the MIB tree and
// the MIB information pane beside it, a default agent, and the buttons,
// cells, menus and headings driven with mouse and key events.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "gui/program_dir.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "workspace/mib_session/mib_session.h"

class CMibInfoPane;
class CMyTreeView;
class QPushButton;

class WalkPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the program directory's database file (for example "user.bin")
  // and builds the tree on it; false when there is none (the test skips).
  bool useInstalledDatabase(const char* file);
  // The test's own small MIB-II database.
  void useFixtureDatabase();
  // Selects the object in the tree as the operator's Go to does.
  void selectInTree(const char* name);

  // The default agent: 127.0.0.1, or the address given as the Agents page
  // keeps it (the sessions' default port is the one given here), with the
  // host name and the fixture's communities (or the write community given).
  void useAgent(uint16_t port, const std::string& hostName = "localhost",
                const std::string& writeCommunity = "private", const std::string& address = "127.0.0.1");

  // The page's list of walked rows.
  CWalkGrid* grid() const { return FindChild<CWalkGrid>(page_, "walkGrid"); }

  void click(QPushButton* button);
  // Presses Start and waits until the page is Idle again with no thread left.
  bool walk(int timeoutMs = 60000);
  bool waitIdle(int timeoutMs = 60000);

  // The rows of the last walk: identifier, type, value, access, and the
  // value's tip (an identifier value's number).
  struct ListedRow {
    std::string oid;
    int type;
    std::string name;
    std::string value;
    std::string access;
    std::string valueTip;
    // The value as numbers, as the tools print it with -On: an identifier
    // value's number (shown by name, its number the tip), else the text.
    const std::string& numericValue() const { return valueTip.empty() ? value : valueTip; }
  };
  std::vector<ListedRow> listedRows() const;
  int rowOf(const std::string& oid) const;
  std::string cell(int column, int row) const;

  // Left click on a cell (column -1: the side heading).
  void clickCell(int column, int row);
  // Right click on a cell, or on the heading of a column; answers the menu
  // with the item of that text (none: the menu is left unanswered). Gives
  // the menu's items, empty when no menu came up.
  // The items shown checked go to *checked (when given).
  QStringList rightClickCell(int column, int row, const QString& choose = {});
  QStringList rightClickHeading(int column, const QString& choose = {}, QStringList* checked = nullptr);
  // Clicks the "Set Value" cell of the row, types the text and presses Enter.
  bool typeSetValue(int row, const QString& text);
  bool isEditing() const;

  // The sessions the page opens: the agent's port, counts and records.
  testsupport::SessionTransports sessions_;
  std::unique_ptr<TestProgramDir> dir_;
  // The tree's selection and top item, shared by the tree and the page.
  MibSession session_;
  std::unique_ptr<CMibInfoPane> pane_;
  std::unique_ptr<CMyTreeView> tree_;
  std::unique_ptr<CWalkPage> page_;
};
