// In-place editing of an edit list's rows: the edited text goes through the
// list's rule (CEditListModel::SetItemText) instead of being written as is,
// and a refused duplicate is announced so that the list can tell the
// operator once the editor has closed.
#pragma once

#include <QStyledItemDelegate>

class CEditListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 signals:
  void duplicateRefused(const QString& text) const;
};
