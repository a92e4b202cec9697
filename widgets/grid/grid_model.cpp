#include "widgets/grid/grid_model.h"

#include <algorithm>
#include <numeric>

namespace {
const CGridCell kNoCell;
}

CGridModel::CGridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool CGridModel::Contains(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.row() < GridRowCount() && index.column() <= columns_;
}

int CGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : GridRowCount();
}

int CGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_ + 1;
}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
  if (!Contains(index))
    return QVariant();
  const CGridCell& cell = Cell(GridColumn(index.column()), index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (cell.kind() == GridCellKind::Check || cell.kind() == GridCellKind::Image) return QVariant();
      return cell.text();
    case Qt::CheckStateRole:
      if (cell.kind() != GridCellKind::Check) return QVariant();
      return cell.checked() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
      if (cell.kind() != GridCellKind::Image || cell.image() < 0 || cell.image() >= images_.size())
        return QVariant();
      return images_.at(cell.image());
    case Qt::TextAlignmentRole:
      if (cell.kind() == GridCellKind::Number)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return QVariant();
    case GridKindRole:
      return static_cast<int>(cell.kind());
    case GridTextRole:
      return cell.text();
    case GridNumberRole:
      return cell.number();
    case GridEntriesRole:
      return cell.entries();
    case GridImageNameRole:
      return cell.kind() == GridCellKind::Image ? ImageName(cell.image()) : QString();
    case GridElideRole:
      return static_cast<int>(ColumnElideMode(GridColumn(index.column())));
    case Qt::ToolTipRole: {
      const auto source = toolTipSource_.find(GridColumn(index.column()));
      if (source == toolTipSource_.end()) return QVariant();
      const QString tip = Cell(source->second, index.row()).text();
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
      return QVariant();
  }
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!Contains(index))
    return false;
  const int column = GridColumn(index.column());
  const int row = index.row();
  CGridCell& cell = CellRef(column, row);
  if (role == Qt::CheckStateRole) {
    if (cell.kind() != GridCellKind::Check || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked ||
                         (value.typeId() == QMetaType::Int && value.toInt() == Qt::Checked);
    if (checked == cell.checked()) return true;
    cell.setValue(checked ? 1 : 0);
    emit dataChanged(index, index, {Qt::CheckStateRole, GridNumberRole});
    emit checkToggled(column, row, checked);
    return true;
  }
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const QString text = value.toString();
  switch (cell.kind()) {
    case GridCellKind::Text:
      if (text == cell.text()) return true;
      cell.setText(text);
      emit dataChanged(index, index);
      emit textEdited(column, row, text);
      return true;
    case GridCellKind::Number: {
      bool ok = false;
      const double number = text.trimmed().toDouble(&ok);
      if (!ok) return false;
      cell.setValue(number);
      emit dataChanged(index, index);
      emit textEdited(column, row, cell.text());
      return true;
    }
    case GridCellKind::DropDown: {
      if (text == cell.text()) return true;
      cell.setText(text);
      emit dataChanged(index, index);
      emit dropDownChosen(column, row, static_cast<int>(cell.entries().indexOf(text)), text);
      return true;
    }
    case GridCellKind::Check:
    case GridCellKind::Image:
      break;
  }
  return false;
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole && section >= 0 && section < GridRowCount()) return section + 1;
    return QVariant();
  }
  if (section < 0 || section > columns_) return QVariant();
  if (role == Qt::DisplayRole) return Caption(GridColumn(section));
  if (role == Qt::ToolTipRole) {
    const auto tip = headingTips_.find(GridColumn(section));
    if (tip != headingTips_.end() && !tip->second.isEmpty()) return tip->second;
  }
  return QVariant();
}

void CGridModel::SetColumnElideMode(int column, Qt::TextElideMode mode) {
  elide_[column] = mode;
  if (column >= -1 && column < columns_ && GridRowCount() > 0)
    emit dataChanged(index(0, ModelColumn(column)), index(GridRowCount() - 1, ModelColumn(column)));
}

Qt::TextElideMode CGridModel::ColumnElideMode(int column) const {
  const auto mode = elide_.find(column);
  return mode == elide_.end() ? Qt::ElideRight : mode->second;
}

void CGridModel::SetColumnToolTipSource(int column, int sourceColumn) { toolTipSource_[column] = sourceColumn; }

void CGridModel::SetColumnHeadingToolTip(int column, const QString& tip) {
  headingTips_[column] = tip;
  if (column >= -1 && column < columns_) emit headerDataChanged(Qt::Horizontal, ModelColumn(column), ModelColumn(column));
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const {
  if (!Contains(index))
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int column = GridColumn(index.column());
  const int row = index.row();
  const CGridCell& cell = Cell(column, row);
  switch (cell.kind()) {
    case GridCellKind::Check:
      if (!canCheck || canCheck(column, row)) result |= Qt::ItemIsUserCheckable;
      break;
    case GridCellKind::Text:
    case GridCellKind::Number:
    case GridCellKind::DropDown:
      if (canEdit && canEdit(column, row)) result |= Qt::ItemIsEditable;
      break;
    case GridCellKind::Image:
      break;
  }
  return result;
}

void CGridModel::SetGridColumnCount(int columns) {
  columns = std::max(0, columns);
  if (columns == columns_) return;
  const bool grow = columns > columns_;
  if (grow)
    beginInsertColumns(QModelIndex(), ModelColumn(columns_), ModelColumn(columns - 1));
  else
    beginRemoveColumns(QModelIndex(), ModelColumn(columns), ModelColumn(columns_ - 1));
  columns_ = columns;
  heading_.cells.resize(columns);
  for (CGridRow& row : rows_) row.cells.resize(columns);
  if (grow)
    endInsertColumns();
  else
    endRemoveColumns();
}

void CGridModel::SetGridRowCount(int rows) {
  rows = std::max(0, rows);
  const int old = GridRowCount();
  if (rows == old) return;
  if (rows > old) {
    beginInsertRows(QModelIndex(), old, rows - 1);
    rows_.resize(rows);
    for (int r = old; r < rows; ++r) rows_[r].cells.resize(columns_);
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), rows, old - 1);
    rows_.resize(rows);
    endRemoveRows();
  }
}

void CGridModel::Reset(int columns, int rows) {
  beginResetModel();
  columns_ = std::max(0, columns);
  heading_.cells.resize(columns_);
  rows_.clear();
  rows_.shrink_to_fit();
  rows_.resize(std::max(0, rows));
  for (CGridRow& row : rows_) row.cells.resize(columns_);
  endResetModel();
}

const CGridCell& CGridModel::Cell(int column, int row) const {
  if (column < -1 || column >= columns_ || row < -1 || row >= GridRowCount()) return kNoCell;
  const CGridRow& r = row == -1 ? heading_ : rows_[row];
  return column == -1 ? r.header : r.cells[column];
}

CGridCell& CGridModel::CellRef(int column, int row) {
  CGridRow& r = row == -1 ? heading_ : rows_[row];
  return column == -1 ? r.header : r.cells[column];
}

void CGridModel::SetCell(int column, int row, const CGridCell& cell) {
  if (column < -1 || column >= columns_ || row < -1 || row >= GridRowCount()) return;
  CellRef(column, row) = cell;
  if (row == -1) {
    emit headerDataChanged(Qt::Horizontal, ModelColumn(column), ModelColumn(column));
  } else {
    const QModelIndex at = index(row, ModelColumn(column));
    emit dataChanged(at, at);
  }
}

QString CGridModel::Caption(int column) const {
  return Cell(column, -1).text();
}

void CGridModel::SetCaption(int column, const QString& caption) {
  SetCell(column, -1, CGridCell::Text(caption));
}

void CGridModel::SetRows(int firstRow, CGridRows rows) {
  if (firstRow < 0 || rows.empty()) return;
  const int old = GridRowCount();
  const int end = firstRow + static_cast<int>(rows.size());
  // Rows between the old end and firstRow (a gap) are empty rows.
  for (CGridRow& row : rows) row.cells.resize(columns_);
  const int overwriteEnd = std::min(end, old);
  for (int r = firstRow; r < overwriteEnd; ++r) {
    CGridRow& source = rows[r - firstRow];
    rows_[r] = std::move(source);
  }
  if (firstRow < overwriteEnd)
    emit dataChanged(index(firstRow, 0), index(overwriteEnd - 1, columns_));
  if (end > old) {
    beginInsertRows(QModelIndex(), old, end - 1);
    // Geometric growth: a long walk grows the grid block by block.
    if (static_cast<size_t>(end) > rows_.capacity())
      rows_.reserve(std::max<size_t>(end, rows_.capacity() + rows_.capacity() / 2));
    for (int r = old; r < end; ++r) {
      if (r < firstRow) {
        rows_.emplace_back().cells.resize(columns_);
      } else {
        rows_.push_back(std::move(rows[r - firstRow]));
      }
    }
    endInsertRows();
  }
}

void CGridModel::DeleteRow(int row) {
  if (row < 0 || row >= GridRowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void CGridModel::DeleteRows(int first, int count) {
  if (first < 0 || count <= 0 || first >= GridRowCount()) return;
  count = std::min(count, GridRowCount() - first);
  beginRemoveRows(QModelIndex(), first, first + count - 1);
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
  endRemoveRows();
}

void CGridModel::MoveRowUp(int row) {
  if (row <= 0 || row >= GridRowCount()) return;
  // Moving row r before row r-1 is what Qt calls a move to r-1.
  beginMoveRows(QModelIndex(), row, row, QModelIndex(), row - 1);
  std::swap(rows_[row], rows_[row - 1]);
  endMoveRows();
}

void CGridModel::RedrawRow(int row) {
  if (row < 0 || row >= GridRowCount()) return;
  emit dataChanged(index(row, 0), index(row, columns_));
}

void CGridModel::SortRows(int count, const std::function<bool(int, int)>& less) {
  count = std::clamp(count, 0, GridRowCount());
  if (count < 2) return;
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), less);
  ReorderRows(order);
}

void CGridModel::ReorderRows(const std::vector<int>& order) {
  const int count = static_cast<int>(order.size());
  if (count < 2 || count > GridRowCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPlace(count);
  for (int to = 0; to < count; ++to) newPlace[order[to]] = to;
  CGridRows sorted;
  sorted.reserve(count);
  for (int to = 0; to < count; ++to) sorted.push_back(std::move(rows_[order[to]]));
  std::move(sorted.begin(), sorted.end(), rows_.begin());
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    const int r = old.row() < count ? newPlace[old.row()] : old.row();
    after.push_back(index(r, old.column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CGridModel::FilledRowCount() const {
  for (int r = GridRowCount() - 1; r >= 0; --r) {
    const CGridRow& row = rows_[r];
    if (!row.header.isEmpty()) return r + 1;
    for (const CGridCell& cell : row.cells)
      if (!cell.isEmpty()) return r + 1;
  }
  return 0;
}

void CGridModel::SetImages(const QList<QIcon>& images, const QStringList& names) {
  images_ = images;
  imageNames_ = names;
  if (GridRowCount() > 0) emit dataChanged(index(0, 0), index(GridRowCount() - 1, columns_));
}

QIcon CGridModel::ImageIcon(int index) const {
  return index >= 0 && index < images_.size() ? images_.at(index) : QIcon();
}

QString CGridModel::ImageName(int index) const {
  if (index < 0) return QString();
  if (index < imageNames_.size()) return imageNames_.at(index);
  return QString::number(index);
}

QString CGridModel::PlainText(int column, int row) const {
  const CGridCell& cell = Cell(column, row);
  switch (cell.kind()) {
    case GridCellKind::Check:
      return cell.checked() ? QStringLiteral("1") : QStringLiteral("0");
    case GridCellKind::Image:
      return ImageName(cell.image());
    default:
      return cell.text();
  }
}
