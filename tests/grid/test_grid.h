// A grid list whose page decisions are set by the test and whose events are
// recorded in order, plus the operator's mouse gestures on a grid.
#pragma once

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "widgets/grid/grid_list.h"
#include "widgets/grid/grid_model.h"

class CTestGrid : public CGridList {
 public:
  using CGridList::CGridList;

  std::function<bool(int)> canSize;
  std::function<bool(int, int)> canEdit;
  std::function<bool(int, int)> canCheck;
  std::function<bool(int)> canSort;
  std::function<int(int, int, int)> compare;
  std::function<void(int, int, int, QMenu*)> fillMenu;
  std::function<void(int, int)> onClick;
  std::function<void(int, int, bool)> onCheck;
  std::vector<int> selectionAtMenu;  // SelectedRows() when the menu was asked for

  // "click 2 5", "edited 1 3 text", ... in the order they arrived.
  std::vector<std::string> events;

 protected:
  bool CanSizeColumn(int column) const override { return canSize ? canSize(column) : true; }
  bool CanEditCell(int column, int row) const override { return canEdit && canEdit(column, row); }
  bool CanCheckCell(int column, int row) const override { return canCheck ? canCheck(column, row) : true; }
  bool CanSortColumn(int column) const override { return canSort && canSort(column); }
  int CompareCells(int column, int a, int b) const override {
    return compare ? compare(column, a, b) : CGridList::CompareCells(column, a, b);
  }
  void OnMenuStart(int column, int row, int area, QMenu* menu) override {
    events.push_back("menu " + Where(column, row) + " " + std::to_string(area));
    selectionAtMenu = SelectedRows();
    if (fillMenu) fillMenu(column, row, area, menu);
  }
  void OnMenuCommand(int column, int row, int area, int id) override {
    events.push_back("command " + Where(column, row) + " " + std::to_string(area) + " " + std::to_string(id));
  }
  void OnCellClick(int column, int row) override {
    events.push_back("click " + Where(column, row));
    if (onClick) onClick(column, row);
  }
  void OnCellDoubleClick(int column, int row) override { events.push_back("dclick " + Where(column, row)); }
  void OnCheckChanged(int column, int row, bool checked) override {
    events.push_back("check " + Where(column, row) + (checked ? " on" : " off"));
    if (onCheck) onCheck(column, row, checked);
  }
  void OnCellEdited(int column, int row, const QString& text) override {
    events.push_back("edited " + Where(column, row) + " " + text.toStdString());
  }
  void OnDropDownChanged(int column, int row, int entry, const QString& text) override {
    events.push_back("dropdown " + Where(column, row) + " " + std::to_string(entry) + " " + text.toStdString());
  }
  void OnRowsSorted(int column, bool ascending) override {
    events.push_back("sorted " + std::to_string(column) + (ascending ? " up" : " down"));
  }

 private:
  static std::string Where(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }
};

// The centre of a cell in the view's viewport.
inline QPoint CellCenter(const CGridList& grid, int column, int row) {
  const QModelIndex index = grid.model()->index(row, CGridModel::ModelColumn(column));
  return grid.view()->visualRect(index).center();
}

inline QPoint HeadingCenter(const CGridList& grid, int column) {
  QHeaderView* heading = grid.view()->horizontalHeader();
  const int section = CGridModel::ModelColumn(column);
  return QPoint(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                heading->height() / 2);
}

// A right click as the platform delivers it: press, the context-menu
// request, release.
inline void RightClick(QWidget* viewport, const QPoint& pos) {
  QTest::mousePress(viewport, Qt::RightButton, {}, pos);
  QContextMenuEvent request(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
  QCoreApplication::sendEvent(viewport, &request);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, pos);
}

// The in-place editor open in the grid, if any (closed editors are hidden
// at once and deleted later).
template <typename Editor>
Editor* OpenEditor(const CGridList& grid) {
  for (Editor* editor : grid.view()->viewport()->findChildren<Editor*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

// Enter in an in-place editor: the view stores the text from a queued call.
inline void CommitEditor(QWidget* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// Texts of a menu's items, separators as "-".
inline std::vector<std::string> MenuTexts(const QMenu* menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu->actions())
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  return texts;
}
