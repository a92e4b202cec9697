/*
 * Asks the view for each item's image every time a style option is built; kNoImage keeps whatever
 * the base delegate set, any other image puts the view's icon in as a 12 by 12 decoration.
 */
#include "browser/tree/tree_image_delegate.h"

#include "browser/tree/my_tree_view.h"

TreeImageDelegate::TreeImageDelegate(CMyTreeView* view) : QStyledItemDelegate(view), view_(view) {}

void TreeImageDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const int image = view_->ItemImage(index);
  if (image == CMyTreeView::kNoImage) return;
  option->icon = view_->ImageIcon(image);
  option->features |= QStyleOptionViewItem::HasDecoration;
  option->decorationSize = QSize(12, 12);
}
