#include "widgets/grid/grid_view.h"

#include <QContextMenuEvent>

#include "widgets/grid/grid_list.h"

CGridView::CGridView(CGridList* grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

void CGridView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex at = indexAt(event->pos());
  event->accept();
  if (!at.isValid()) return;  // below the last row or right of the last column
  grid_->ShowContextMenu(at.column(), at.row(), CGridList::kAreaCell, event->globalPos());
}
