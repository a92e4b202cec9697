/*
 * Builds grid cells through one factory per kind, each setting only the fields that kind uses, and
 * reads them back as display text or entry lists.
 */
#include "widgets/grid/grid_cell.h"

#include <cmath>

CGridCell CGridCell::Text(const QString& text) {
  CGridCell cell;
  cell.text_ = text;
  return cell;
}

CGridCell CGridCell::Number(double value) {
  CGridCell cell;
  cell.kind_ = GridCellKind::Number;
  cell.value_ = value;
  return cell;
}

CGridCell CGridCell::Check(bool checked) {
  CGridCell cell;
  cell.kind_ = GridCellKind::Check;
  // Kept as 1 or 0 so that number() gives a sortable value for check cells.
  cell.value_ = checked ? 1 : 0;
  return cell;
}

CGridCell CGridCell::Image(int index) {
  CGridCell cell;
  cell.kind_ = GridCellKind::Image;
  cell.value_ = index;
  return cell;
}

CGridCell CGridCell::DropDown(const QStringList& entries, const QString& current) {
  CGridCell cell;
  cell.kind_ = GridCellKind::DropDown;
  cell.text_ = current;
  // One shared copy of the entries; copying the cell shares it.
  cell.entries_ = std::make_shared<const QStringList>(entries);
  return cell;
}

QString CGridCell::text() const {
  switch (kind_) {
    case GridCellKind::Text:
    case GridCellKind::DropDown:
      return text_;
    case GridCellKind::Number:
      // Whole numbers without a fraction, as the pages' counters read.
      if (std::isfinite(value_) && value_ == std::trunc(value_) && std::fabs(value_) < 9.0e15)
        return QString::number(static_cast<qint64>(value_));
      return QString::number(value_, 'g', 15);
    case GridCellKind::Check:
    case GridCellKind::Image:
      break;
  }
  return QString();
}

QStringList CGridCell::entries() const {
  return entries_ ? *entries_ : QStringList();
}
