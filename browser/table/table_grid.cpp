/*
 * Adds cell tips and Refresh/Stop menu items to the grid list. Tips live in a table indexed by
 * row, then grid column, which the caller fills through AddRowTips. The menu takes its enabled
 * state from the isReading callback and passes chosen ids to onCommand.
 */
#include "browser/table/table_grid.h"

#include <QHelpEvent>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

#include "widgets/grid/grid_model.h"

QString CTableGrid::CellTip(int column, int row) const {
  // A row or column out of range, or a row whose tip list is short or empty, gives an empty tip.
  if (row < 0 || size_t(row) >= tips_.size() || column < 0 || size_t(column) >= tips_[size_t(row)].size()) return {};
  return tips_[size_t(row)][size_t(column)];
}

bool CTableGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport() && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex at = view()->indexAt(help->pos());
    // The view column is mapped to the grid column before the lookup; an empty tip falls through
    // to the grid list's own handling.
    const QString tip = at.isValid() ? CellTip(CGridModel::GridColumn(at.column()), at.row()) : QString();
    if (!tip.isEmpty()) {
      QToolTip::showText(help->globalPos(), tip, view()->viewport(), view()->visualRect(at));
      return true;
    }
  }
  return CGridList::eventFilter(watched, event);
}

void CTableGrid::OnMenuStart(int, int, int area, QMenu* menu) {
  if (area != kAreaCell) return;
  // Without an isReading callback, reading counts as false: Refresh is enabled and Stop is
  // disabled.
  const bool reading = isReading && isReading();
  menu->addAction(tr("Refresh"))->setData(kMenuRefresh);
  menu->actions().back()->setEnabled(!reading);
  menu->addAction(tr("Stop"))->setData(kMenuStop);
  menu->actions().back()->setEnabled(reading);
}

void CTableGrid::OnMenuCommand(int, int, int, int id) {
  // Every id is forwarded unfiltered; nothing happens when onCommand is unset.
  if (onCommand) onCommand(id);
}
