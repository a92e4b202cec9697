/*
 * Holds the items as text-and-image pairs and reports each change to views through
 * QAbstractListModel's begin/end and dataChanged calls. rowCount counts one row past the items;
 * that new-item row has no entry in items_, so reads go through isItemRow. setData hands operator
 * edits to SetItemText, which turns an edit of the new-item row into InsertItem.
 */
#include "widgets/editlist/edit_list_model.h"

CEditListModel::CEditListModel(QObject* parent) : QAbstractListModel(parent) {}

QString CEditListModel::ItemText(int row) const { return isItemRow(row) ? items_[row].text : QString(); }

QStringList CEditListModel::Items() const {
  QStringList texts;
  texts.reserve(items_.size());
  for (const Item& item : items_) texts << item.text;
  return texts;
}

int CEditListModel::FindItem(const QString& text, int exceptRow) const {
  for (int row = 0; row < ItemCount(); ++row)
    if (row != exceptRow && items_[row].text.compare(text, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

int CEditListModel::InsertItem(int row, const QString& text, int image) {
  // ItemCount() is the new-item row's position, so a clamped row lands just before it.
  if (row < 0 || row > ItemCount()) row = ItemCount();
  beginInsertRows({}, row, row);
  items_.insert(row, Item{text, image});
  endInsertRows();
  return row;
}

bool CEditListModel::DeleteItem(int row) {
  if (!isItemRow(row)) return false;
  beginRemoveRows({}, row, row);
  items_.removeAt(row);
  endRemoveRows();
  return true;
}

void CEditListModel::DeleteAllItems() {
  if (items_.isEmpty()) return;
  beginRemoveRows({}, 0, ItemCount() - 1);
  items_.clear();
  endRemoveRows();
}

bool CEditListModel::MoveItem(int row, int delta) {
  const int to = row + delta;
  if ((delta != -1 && delta != 1) || !isItemRow(row) || !isItemRow(to)) return false;
  // beginMoveRows names the row before which the moved row lands.
  beginMoveRows({}, row, row, {}, delta < 0 ? to : to + 1);
  // For row 2, delta +1 gives beginMoveRows destination 4 and QList::move target 3; delta -1 gives
  // 1 for both.
  items_.move(row, to);
  endMoveRows();
  return true;
}

CEditListModel::EditResult CEditListModel::SetItemText(int row, const QString& text) {
  if (row < 0 || row > NewItemRow() || text.isEmpty()) return EditResult::kUnchanged;
  // Checked before FindItem, so confirming an unchanged text is not reported as a duplicate; a
  // case-only change ("foo" to "Foo") passes, as FindItem skips the row itself.
  if (isItemRow(row) && items_[row].text == text) return EditResult::kUnchanged;
  if (FindItem(text, row) >= 0) return EditResult::kDuplicate;
  if (IsNewItemRow(row)) {
    InsertItem(row, text, newItemImage_);
    return EditResult::kChanged;
  }
  items_[row].text = text;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
  return EditResult::kChanged;
}

void CEditListModel::SetImages(QList<QIcon> images) {
  images_ = std::move(images);
  // Only the decoration role changes; an empty list sends nothing.
  if (!items_.isEmpty()) emit dataChanged(index(0), index(ItemCount() - 1), {Qt::DecorationRole});
}

int CEditListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ItemCount() + 1; }

QVariant CEditListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return ItemText(row);
    case Qt::DecorationRole: {
      // An image index outside images_, or -1, gives no icon.
      const int image = isItemRow(row) ? items_[row].image : -1;
      if (image >= 0 && image < images_.size()) return images_[image];
      return {};
    }
    case ImageRole:
      return isItemRow(row) ? items_[row].image : -1;
    case NewItemRole:
      return IsNewItemRow(row);
    default:
      return {};
  }
}

bool CEditListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  // kUnchanged and kDuplicate both report false to the view.
  return SetItemText(index.row(), value.toString()) == EditResult::kChanged;
}

Qt::ItemFlags CEditListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}
