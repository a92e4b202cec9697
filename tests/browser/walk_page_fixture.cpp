/*
 * Drives the Browser page for the walk tests through real widget events instead of the page's
 * internals. SetUp builds the program directory, the MIB information pane and the page, shown and
 * exposed, and TearDown takes them down in reverse order. A test then loads a database, which also
 * builds the tree, picks an agent and walks. Cells, headings and menus are reached through the
 * grid's QTableView by mouse and key events. runMenu stands in for the modal menu, so a right
 * click answers and returns at once.
 */
#include "support/find_child.h"
#include "walk_page_fixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>

#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "mibdb/db/mib.h"
#include "snmp/request/agent_versions.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/snmp_agent.h"
#include "workspace/snmp_setting_doc.h"

void WalkPageTest::SetUp() {
  dir_ = std::make_unique<TestProgramDir>();
  CAgentVersions::Instance().Reset();  // version 1 unless a test turns finding on
  pane_ = std::make_unique<CMibInfoPane>();
  SettingDoc().SetDefaults();  // as start-up does: concise names
  page_ = std::make_unique<CWalkPage>(session_, pane_.get());
  page_->resize(900, 600);
  page_->SetUp();
  page_->show();
  page_->activateWindow();
  // Clicks and key events reach only an exposed window, so every test starts with the page on
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
}

void WalkPageTest::TearDown() {
  // ShutDown first stops any walk or Get and waits for its thread. The page goes before the pane
  // and tree because it was given the pane's pointer.
  if (page_) page_->ShutDown();
  page_.reset();
  tree_.reset();
  pane_.reset();
  // Versions found in one test would otherwise decide the first request of the next.
  CAgentVersions::Instance().Reset();
  dir_.reset();
}

bool WalkPageTest::useInstalledDatabase(const char* file) {
  const char* programDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  // Unset variable or missing file gives false, and the caller skips the test.
  if (!programDir) return false;
  const std::string path = std::string(programDir) + "/" + file;
  if (!QFile::exists(QString::fromStdString(path))) return false;
  {
    MibLockGuard lock(mib_lock());
    if (mib_open_file(path.c_str()) != MIB_OK) return false;
  }
  // The tree is built after the lock's scope ends, on the newly opened database.
  tree_ = std::make_unique<CMyTreeView>(session_, pane_.get());
  tree_->OnInitialUpdate();
  return true;
}

void WalkPageTest::useFixtureDatabase() {
  dir_->loadDatabase();
  tree_ = std::make_unique<CMyTreeView>(session_, pane_.get());
  tree_->OnInitialUpdate();
}

void WalkPageTest::selectInTree(const char* name) {
  ASSERT_NE(tree_->GoTo(QString::fromLatin1(name)), CMyTreeView::GoToResult::kNotInDatabase) << name;
}

void WalkPageTest::useAgent(uint16_t port, const std::string& hostName, const std::string& writeCommunity,
                            const std::string& address) {
  // The port goes to the sessions, not to the agent record, which holds only the address.
  sessions_.setDefaultPort(port);
  CSNMPAgent agent;
  agent.m_strHostName = hostName;
  agent.m_strIPAddress = address;
  agent.m_strReadCommunity = "public";
  agent.m_strWriteCommunity = writeCommunity;
  // Clearing first leaves this agent as the only one, so a later call in the same test replaces
  // it.
  DefaultAgents().Clear();
  SetDefaultAgent(agent);
}

void WalkPageTest::click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool WalkPageTest::waitIdle(int timeoutMs) {
  // Both conditions are needed: Stop enables Start at once, while the walk's thread may still be
  // ending.
  return QTest::qWaitFor(
      [this] { return FindChild<QPushButton>(page_, "startButton")->isEnabled() && page_->ThreadsRunning() == 0; },
      timeoutMs);
}

bool WalkPageTest::walk(int timeoutMs) {
  // With Start disabled nothing is clicked, so the caller never waits on a walk it did not start.
  if (!FindChild<QPushButton>(page_, "startButton")->isEnabled()) return false;
  click(FindChild<QPushButton>(page_, "startButton"));
  return waitIdle(timeoutMs);
}

std::vector<WalkPageTest::ListedRow> WalkPageTest::listedRows() const {
  std::vector<ListedRow> rows;
  for (int row = 0; row < page_->WalkRowCount(); ++row) {
    // Every listed row's type cell must hold a number; std::stoi throws on anything else, an empty
    // cell included.
    rows.push_back({cell(CWalkGrid::kColOid, row), std::stoi(cell(CWalkGrid::kColType, row)),
                    cell(CWalkGrid::kColName, row), cell(CWalkGrid::kColGetValue, row),
                    cell(CWalkGrid::kColAccess, row), cell(CWalkGrid::kColValueTip, row)});
  }
  return rows;
}

int WalkPageTest::rowOf(const std::string& oid) const {
  for (int row = 0; row < page_->WalkRowCount(); ++row)
    if (cell(CWalkGrid::kColOid, row) == oid) return row;
  return -1;
}

std::string WalkPageTest::cell(int column, int row) const { return grid()->CellText(column, row).toStdString(); }

namespace {

QRect cellRect(QTableView* view, int column, int row) {
  // Scrolling first makes visualRect give a rectangle inside the viewport, where a click can land.
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(index);
  return view->visualRect(index);
}

}  // namespace

void WalkPageTest::clickCell(int column, int row) {
  QTableView* view = grid()->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(view, column, row).center());
}

namespace {

// A right click in the order a desktop delivers it: the press, the context
// menu request, the release.
void rightClick(QWidget* widget, const QPoint& at) {
  QTest::mousePress(widget, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &request);
  QTest::mouseRelease(widget, Qt::RightButton, {}, at);
}

// Answers the grid's next menu with the item of that text and records its items.
QStringList runMenu(CWalkGrid* grid, const QString& choose, const std::function<void()>& rightClick,
                    QStringList* checked = nullptr) {
  QStringList items;
  bool shown = false;
  // The runner replaces the menu's own run and returns the action to trigger. An empty or
  // unmatched choice returns nullptr, so nothing is chosen. Its captures point at locals, which
  // stay valid because the runner is removed before returning.
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    shown = true;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      items << action->text();
      if (checked && action->isChecked()) *checked << action->text();
      if (action->text() == choose) chosen = action;
    }
    return chosen;
  });
  rightClick();
  grid->SetMenuRunner(nullptr);
  // An empty list tells callers that no menu came up at all.
  return shown ? items : QStringList();
}

}  // namespace

QStringList WalkPageTest::rightClickCell(int column, int row, const QString& choose) {
  QTableView* view = grid()->view();
  const QPoint at = cellRect(view, column, row).center();
  return runMenu(grid(), choose, [view, at] { rightClick(view->viewport(), at); });
}

QStringList WalkPageTest::rightClickHeading(int column, const QString& choose, QStringList* checked) {
  QHeaderView* heading = grid()->view()->horizontalHeader();
  const int section = CGridModel::ModelColumn(column);
  // The point is the middle of the column's heading section, in viewport coordinates, so a
  // scrolled heading is still hit.
  const QPoint at(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                  heading->height() / 2);
  return runMenu(
      grid(), choose, [heading, at] { rightClick(heading->viewport(), at); }, checked);
}

bool WalkPageTest::isEditing() const {
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // Only a line edit inside the grid's view counts, so focus held elsewhere reads as not editing.
  return editor && grid()->view()->isAncestorOf(editor);
}

bool WalkPageTest::typeSetValue(int row, const QString& text) {
  clickCell(CWalkGrid::kColSetValue, row);
  if (!isEditing()) return false;
  QWidget* editor = QApplication::focusWidget();
  // Ctrl+A selects the old text, so the typed text replaces it instead of being appended.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(editor, c.toLatin1());
    } else {
      // A key of a national keyboard (its code is the upper-case letter's
      // in Latin-1) or one without a key code of its own, with its text.
      const QChar upper = c.toUpper();
      // For 'è' (0xE8) the upper case 'È' is 0xC8, which becomes the key code. For '€' the upper
      // case lies beyond 0xFF, so the key is Key_unknown and only the text carries the character.
      const Qt::Key key = upper.unicode() <= 0xff ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, editor, key, QString(c), Qt::NoModifier);
    }
  }
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor closing shows that Return committed the value; false after one second.
  return QTest::qWaitFor([this] { return !isEditing(); }, 1000);
}
