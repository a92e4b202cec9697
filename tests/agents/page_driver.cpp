/*
 * Wraps an Agents page for tests. The constructor builds the page, puts its "model" child under a
 * fatal-mode Qt model tester, shortens its timings, installs an ICMP factory (the one given or one
 * recording into echoes_), shows the page and runs SetUp. Clicks are aimed at the centres of cells
 * or heading sections, mapped from grid columns to model columns. The menu methods install a menu
 * runner on the grid only for the length of one synthesized right click. The runner collects the
 * page's item texts and checked items and may pick one item. Reads go to the grid's stored texts
 * and images.
 */
#include "page_driver.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "agents/grid/agent_grid.h"
#include "agents/model/agent_list_model.h"
#include "support/find_child.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/stored_text.h"

// QTest::qWaitFor keeps processing events while it polls pred.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) { return QTest::qWaitFor(pred, timeoutMs); }

PageDriver::PageDriver(int timingDivisor, IcmpSocketFactory factory, CGraphEntry* graph) {
  page_ = std::make_unique<CAutoDiscoveryPage>(graph);
  modelTester_ = std::make_unique<QAbstractItemModelTester>(FindChild<CAgentListModel>(page_, "model"),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
  page_->SetTimings(DiscoveryTimings{}.Shortened(timingDivisor));
  // An empty factory argument means the page's echoes are recorded in echoes_.
  page_->SetIcmpSocketFactory(factory ? std::move(factory) : echoes_.factory());
  page_->resize(1000, 700);
  page_->show();
  page_->SetUp();
}

// The tester goes before the page whose model it watches. Both go while echoes_ still exists,
// because the recording factory refers to echoes_ without owning it.
PageDriver::~PageDriver() {
  modelTester_.reset();
  page_.reset();
}

CAgentGrid& PageDriver::grid() { return *FindChild<CAgentGrid>(page_, "agentGrid"); }

void PageDriver::addRow(const std::string& host, const std::string& address, int snmp, int monitor,
                        const std::string& read, const std::string& write) {
  CSNMPAgent agent;
  agent.m_nMonitor = monitor;
  agent.m_nSNMP = snmp;
  agent.m_strHostName = host;
  agent.m_strIPAddress = address;
  agent.m_strReadCommunity = read;
  agent.m_strWriteCommunity = write;
  page_->AddAgentRow(agent, CAutoDiscoveryPage::kFromDocument, true, false);
}

namespace {

QPoint cellCentre(QTableView* view, int column, int row) {
  // scrollTo brings the cell into view first, so its visual rectangle lies inside the viewport and
  // the click lands on it.
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(index);
  return view->visualRect(index).center();
}

}  // namespace

void PageDriver::clickCell(int column, int row, bool ctrl) {
  QTableView* view = grid().view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                    cellCentre(view, column, row));
}

void PageDriver::doubleClickCell(int column, int row) {
  QTableView* view = grid().view();
  const QPoint at = cellCentre(view, column, row);
  // A plain click comes before the double click, so the row is already current when the
  // double-click event arrives.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList PageDriver::runMenu(const QString& choose, const std::function<void()>& rightClick) {
  QStringList shown;
  // Cleared on every menu, so checkedItems() reflects only the last menu shown.
  checked_.clear();
  // The runner captures shown by reference, which is valid only while rightClick runs. The runner
  // is removed before shown is returned. Separators are skipped, and the scan stops at "Copy".
  // With an empty or absent choose the runner returns nullptr, and no item is picked.
  grid().SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      if (action->text() == QStringLiteral("Copy")) break;  // the grid's own items follow
      shown << action->text();
      if (action->isChecked()) checked_ << action->text();
      if (action->text() == choose) chosen = action;
    }
    return chosen;
  });
  rightClick();
  grid().SetMenuRunner(nullptr);
  return shown;
}

QStringList PageDriver::rightClickCell(int column, int row, const QString& choose) {
  return runMenu(choose, [&] {
    QTableView* view = grid().view();
    QWidget* viewport = view->viewport();
    const QPoint at = cellCentre(view, column, row);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
  });
}

QStringList PageDriver::rightClickHeading(int column, const QString& choose) {
  return runMenu(choose, [&] {
    QHeaderView* heading = grid().view()->horizontalHeader();
    const int section = CGridModel::ModelColumn(column);
    // The point is the middle of the section in viewport coordinates. A section at x 120, 80 wide,
    // in a 24-pixel heading gives (160, 12). Only the context-menu event is sent here, with no
    // press or release.
    const QPoint at(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                    heading->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, heading->viewport()->mapToGlobal(at));
    QApplication::sendEvent(heading->viewport(), &event);
  });
}

void PageDriver::clickHeading(int column) {
  QHeaderView* heading = grid().view()->horizontalHeader();
  const int section = CGridModel::ModelColumn(column);
  const QPoint at(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                  heading->height() / 2);
  QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::string PageDriver::text(int column, int row) { return grid().StoredText(column, row); }

int PageDriver::image(int column, int row) { return grid().CellImage(column, row); }

std::vector<std::string> PageDriver::columnTexts(int column) {
  std::vector<std::string> out;
  // One text per row from 0 to AgentCount() - 1; empty when the page has no agents.
  for (int row = 0; row < page_->AgentCount(); ++row) out.push_back(text(column, row));
  return out;
}
