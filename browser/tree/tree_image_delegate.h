// Draws each item of the MIB tree with the image the view computes for it at
// that moment (expanded or collapsed branch, plain or graphable leaf): the
// images are never stored with the items.
#pragma once

#include <QStyledItemDelegate>

class CMyTreeView;

class TreeImageDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TreeImageDelegate(CMyTreeView* view);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  CMyTreeView* view_;
};
