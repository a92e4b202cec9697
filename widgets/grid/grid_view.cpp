#include "widgets/grid/grid_view.h"

#include <QContextMenuEvent>

#include <algorithm>

#include "widgets/grid/grid_list.h"

CGridView::CGridView(CGridList* grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

void CGridView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // The menu key: the menu of the current cell, shown at that cell.
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const QPoint at = viewport()->mapToGlobal(visualRect(current).center());
    grid_->ShowContextMenu(current.column(), current.row(), CGridList::kAreaCell, at);
    return;
  }
  const QModelIndex at = indexAt(event->pos());
  if (!at.isValid()) {
    // Below the last row or right of the last column: the grid's menu only
    // when the page offers one there.
    if (grid_->MenuBelowRows())
      grid_->ShowContextMenu(std::max(columnAt(event->pos().x()), 0), -1, CGridList::kAreaCell, event->globalPos());
    return;
  }
  grid_->ShowContextMenu(at.column(), at.row(), CGridList::kAreaCell, event->globalPos());
}
