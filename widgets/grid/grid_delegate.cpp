/*
 * Chooses editors and paints cells from the kind the model reports under GridKindRole. Drop-down
 * cells get a combo box filled from GridEntriesRole, set to the cell's text, and write back the
 * chosen entry's text through setData; every other cell uses the stock editor path. Painting draws
 * Number, Text and DropDown cells itself and hands Check and Image cells to the base class, whose
 * look initStyleOption adjusts.
 */
#include "widgets/grid/grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <limits>

#include "widgets/grid/grid_cell.h"
#include "widgets/grid/grid_model.h"

namespace {
bool IsDropDown(const QModelIndex& index) {
  return index.data(GridKindRole).toInt() == static_cast<int>(GridCellKind::DropDown);
}
}  // namespace

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  if (!IsDropDown(index)) {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A cell may hold a stored text of any length; the line editor's default
    // limit would cut it as soon as the editor opened.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
  }
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("gridDropDown"));
  // The entries come from the model each time an editor opens, so a changed entry list shows at
  // the next edit.
  combo->addItems(index.data(GridEntriesRole).toStringList());
  // A choice is a finished edit: store it at once, as a list box would.
  connect(combo, &QComboBox::activated, this, [this, combo](int) {
    // The lambda holds a const pointer, and emitting the delegate's signals needs a non-const
    // object.
    auto* self = const_cast<CGridDelegate*>(this);
    emit self->commitData(combo);
    emit self->closeEditor(combo);
  });
  return combo;
}

void CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsDropDown(index)) {
    // findText gives -1 when the cell's text is not an entry, which leaves the combo with no
    // current entry.
    combo->setCurrentIndex(combo->findText(index.data(GridTextRole).toString(), Qt::MatchExactly));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void CGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsDropDown(index)) {
    // With no current entry (index -1) nothing is written, so opening and closing the combo keeps
    // a text that is not in the list.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void CGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto kind = static_cast<GridCellKind>(index.data(GridKindRole).toInt());
  if (kind == GridCellKind::Check || kind == GridCellKind::Image) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Disabled wins over active; an enabled widget without focus uses the Inactive colours.
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
  const bool selected = option.state & QStyle::State_Selected;
  // Column 0 of the model is painted as the row header.
  const bool rowHeader = index.column() == 0;
  if (selected)
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  else if (rowHeader)
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Button));

  const QString text = index.data(Qt::DisplayRole).toString();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  if (!text.isEmpty()) {
    // Keeps the text off the cell edges by the style's focus-frame margin plus one pixel on each
    // side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
    const Qt::Alignment alignment =
        Qt::AlignVCenter | (kind == GridCellKind::Number ? Qt::AlignRight : Qt::AlignLeft);
    const QPalette::ColorRole role =
        selected ? QPalette::HighlightedText : (rowHeader ? QPalette::ButtonText : QPalette::Text);
    const QPen oldPen = painter->pen();
    painter->setPen(option.palette.color(group, role));
    // Eliding is done only for text that does not fit; the mode comes per cell from GridElideRole.
    const QString shown = option.fontMetrics.horizontalAdvance(text) <= box.width()
                              ? text
                              : option.fontMetrics.elidedText(
                                    text, static_cast<Qt::TextElideMode>(index.data(GridElideRole).toInt()),
                                    box.width());
    painter->drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, shown);
    painter->setPen(oldPen);
  }
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Copies the view item's base QStyleOption fields (rect, state, palette) into the focus
    // option.
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

void CGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A selected row is marked across all its cells, images and check boxes
  // included.
  option->showDecorationSelected = true;
  if (index.column() == 0 && !(option->state & QStyle::State_Selected)) {
    // The row-header column reads as a heading, not as data (the check-box
    // and image cells; text cells are painted above).
    option->backgroundBrush = option->palette.brush(QPalette::Button);
    option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::ButtonText));
  }
  // Sets HasDisplay on drop-down cells so the base class treats them as cells with text.
  if (IsDropDown(index)) option->features |= QStyleOptionViewItem::HasDisplay;
}
