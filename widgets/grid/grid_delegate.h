// Paints and edits the cells of a grid list: a combo box for drop-down
// cells, a line edit for the others, the row-header column in the colour of
// a heading.
#pragma once

#include <QStyledItemDelegate>

class CGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Text cells take a short way: a fill for selection or the row-header
  // colour and one drawText, without the style's item layout per cell
  // (which is what made a grid busy with a walk slow to repaint).
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
