/*
 * Commits the line editor's text through CEditListModel::SetItemText and emits duplicateRefused
 * when the model refuses it as a duplicate; any other model or editor uses the default commit.
 */
#include "widgets/editlist/edit_list_delegate.h"

#include <QLineEdit>

#include "widgets/editlist/edit_list_model.h"

void CEditListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* list = qobject_cast<CEditListModel*>(model);
  auto* line = qobject_cast<QLineEdit*>(editor);
  // The default commit covers any model or editor other than the edit list's own.
  if (!list || !line) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const QString text = line->text();
  // A refused text is not written to the model.
  if (list->SetItemText(index.row(), text) == CEditListModel::EditResult::kDuplicate) emit duplicateRefused(text);
}
