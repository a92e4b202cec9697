// One cell of a grid list and one row of cells.
//
// A cell holds its raw value (a text, a number, a check state, an image index
// or the entries of a drop-down) together with its kind, so that sorting,
// copying, printing and export read values, never the text on the screen.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class GridCellKind : quint8 {
  Text,      // a text (the default: an empty text is an empty cell)
  Number,    // a number, shown in decimal (integers without a fraction)
  Check,     // a check box; its value is 1 (ticked) or 0
  Image,     // an image of the grid's image list, by index (-1: none)
  DropDown,  // one of a list of entries, edited with a combo box
};

class CGridCell {
 public:
  CGridCell() = default;

  static CGridCell Text(const QString& text);
  static CGridCell Number(double value);
  static CGridCell Check(bool checked);
  static CGridCell Image(int index);
  // The cell shows `current`, which need not be one of the entries.
  static CGridCell DropDown(const QStringList& entries, const QString& current);

  GridCellKind kind() const { return kind_; }
  // Text and DropDown: the text; Number: the number in decimal; Check and
  // Image: empty.
  QString text() const;
  // Number: the number; Check: 1 or 0; Image: the index; others: 0.
  double number() const { return value_; }
  bool checked() const { return kind_ == GridCellKind::Check && value_ != 0; }
  int image() const { return kind_ == GridCellKind::Image ? static_cast<int>(value_) : -1; }
  // DropDown: its entries; others: none.
  QStringList entries() const;

  // A Text cell with no text.
  bool isEmpty() const { return kind_ == GridCellKind::Text && text_.isEmpty(); }

  // Changes of a cell in place (they keep the kind where it makes sense).
  void setText(const QString& text) { text_ = text; }
  void setValue(double value) { value_ = value; }

 private:
  // A cell is kept small: a grid of a long walk holds tens of thousands of
  // them. The drop-down entries are shared between the cells that show the
  // same list.
  QString text_;
  std::shared_ptr<const QStringList> entries_;
  double value_ = 0;
  GridCellKind kind_ = GridCellKind::Text;
};

// One row: the cell of the row-header column and the cells of the columns.
struct CGridRow {
  CGridCell header;
  std::vector<CGridCell> cells;
};

using CGridRows = std::vector<CGridRow>;

Q_DECLARE_METATYPE(CGridCell)
Q_DECLARE_METATYPE(CGridRow)
Q_DECLARE_METATYPE(CGridRows)
