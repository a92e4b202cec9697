// The table behind a grid list: rows of cells, the column captions and the
// images of the grid.
//
// Grid addresses are (column, row) with column -1 the row-header column and
// row -1 the heading row. In the model the row-header column is model column
// 0 and grid column c is model column c + 1; rows are the same. The model
// knows nothing of widgets; what the page decides (which cells may be edited
// or checked, how rows compare) reaches it as plain functions set by the
// grid list.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

#include "widgets/grid/grid_cell.h"

// Raw values of a cell, beside the display roles, so that nothing parses the
// shown text.
enum GridRole {
  GridKindRole = Qt::UserRole,  // int(GridCellKind)
  GridTextRole,                 // QString: the cell's own text
  GridNumberRole,               // double: number, check state 1/0, image index
  GridEntriesRole,              // QStringList: the entries of a drop-down
  GridImageNameRole,            // QString: name of the cell's image (export, copy)
  GridElideRole,                // int(Qt::TextElideMode): where a text too long for its cell is cut
};

class CGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Grid column -> model column and back.
  static int ModelColumn(int column) { return column + 1; }
  static int GridColumn(int modelColumn) { return modelColumn - 1; }

  explicit CGridModel(QObject* parent = nullptr);

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Shape. New rows and columns hold empty text cells.
  int GridColumnCount() const { return columns_; }
  void SetGridColumnCount(int columns);
  int GridRowCount() const { return static_cast<int>(rows_.size()); }
  void SetGridRowCount(int rows);
  // One reset: `columns` columns, `rows` rows of empty cells, captions kept.
  void Reset(int columns, int rows);

  // Cells (row -1: the captions).
  const CGridCell& Cell(int column, int row) const;
  void SetCell(int column, int row, const CGridCell& cell);
  QString Caption(int column) const;
  void SetCaption(int column, const QString& caption);

  // Writes `rows` from `firstRow` on, growing the table when they run past
  // its end: one dataChanged for the rows overwritten, one insertion for the
  // rows added. Each row replaces the whole row, its header cell included:
  // cells missing from a row become empty, extra ones are dropped.
  void SetRows(int firstRow, CGridRows rows);
  void DeleteRow(int row);
  // Removes count rows from first on in one model removal.
  void DeleteRows(int first, int count);
  // Swaps the row with the one above it (no-op for row 0).
  void MoveRowUp(int row);
  // Emits dataChanged for the whole row.
  void RedrawRow(int row);

  // Reorders rows 0..count-1 by `less` (a stable sort), keeping persistent
  // indexes (selection, current row) on their rows.
  void SortRows(int count, const std::function<bool(int rowA, int rowB)>& less);
  // Puts the first order.size() rows in a new order: new row i is the old
  // row order[i] (a permutation). Persistent indexes follow their rows.
  void ReorderRows(const std::vector<int>& order);

  // Last row holding any non-empty cell, plus one.
  int FilledRowCount() const;

  // Images of Image cells, by index; the names stand for them in copied and
  // exported text (default: the index).
  void SetImages(const QList<QIcon>& images, const QStringList& names);
  QIcon ImageIcon(int index) const;
  QString ImageName(int index) const;

  // Per column (grid columns; they outlast Reset): where a text too long for
  // its cell is cut (default Qt::ElideRight), ...
  void SetColumnElideMode(int column, Qt::TextElideMode mode);
  Qt::TextElideMode ColumnElideMode(int column) const;
  // ... the tip of the column's cells: the text of another column of the
  // same row (a hidden column that holds the whole of what is shown), and
  // the tip of its heading. Empty texts give no tip.
  void SetColumnToolTipSource(int column, int sourceColumn);
  void SetColumnHeadingToolTip(int column, const QString& tip);

  // The text of a cell as copy, export and print use it.
  QString PlainText(int column, int row) const;

  // What the page decides, asked per cell (grid columns and rows).
  std::function<bool(int column, int row)> canEdit;
  std::function<bool(int column, int row)> canCheck;

 signals:
  // Changes made by the operator through a view (not by the Set calls).
  void checkToggled(int column, int row, bool checked);
  void textEdited(int column, int row, const QString& text);
  void dropDownChosen(int column, int row, int entry, const QString& text);

 private:
  CGridCell& CellRef(int column, int row);
  bool Contains(const QModelIndex& index) const;

  int columns_ = 0;
  CGridRows rows_;
  CGridRow heading_;
  QList<QIcon> images_;
  QStringList imageNames_;
  std::map<int, Qt::TextElideMode> elide_;
  std::map<int, int> toolTipSource_;
  std::map<int, QString> headingTips_;
};
