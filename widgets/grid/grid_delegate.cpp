#include "widgets/grid/grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>

#include "widgets/grid/grid_cell.h"
#include "widgets/grid/grid_model.h"

namespace {
bool IsDropDown(const QModelIndex& index) {
  return index.data(GridKindRole).toInt() == static_cast<int>(GridCellKind::DropDown);
}
}  // namespace

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  if (!IsDropDown(index)) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("gridDropDown"));
  combo->addItems(index.data(GridEntriesRole).toStringList());
  // A choice is a finished edit: store it at once, as a list box would.
  connect(combo, &QComboBox::activated, this, [this, combo](int) {
    auto* self = const_cast<CGridDelegate*>(this);
    emit self->commitData(combo);
    emit self->closeEditor(combo);
  });
  return combo;
}

void CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsDropDown(index)) {
    combo->setCurrentIndex(combo->findText(index.data(GridTextRole).toString(), Qt::MatchExactly));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void CGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsDropDown(index)) {
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void CGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() == 0) {
    // The row-header column reads as a heading, not as data.
    option->backgroundBrush = option->palette.brush(QPalette::Button);
    option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::ButtonText));
  }
  if (IsDropDown(index)) option->features |= QStyleOptionViewItem::HasDisplay;
}
