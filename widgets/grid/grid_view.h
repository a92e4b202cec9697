// The table view of a grid list: hands right clicks on cells to the grid
// list, which asks its page for the menu.
#pragma once

#include <QTableView>

class CGridList;

class CGridView : public QTableView {
  Q_OBJECT
 public:
  CGridView(CGridList* grid, QWidget* parent);

  // Whether an in-place editor is open on `index`.
  bool IsEditing(const QModelIndex& index) const {
    return state() == EditingState && currentIndex() == index;
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CGridList* grid_;
};
