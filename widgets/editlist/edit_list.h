// An edit list: a one-column list of item texts with a small tool bar (New,
// Delete, Move Up, Move Down), in-place editing, and an empty last row that
// stands for a new item. Enter on the list starts editing that row; a text
// that another row has already is refused with a message. The rows live in
// a CEditListModel, whose rules (the new-item row, unique texts) this widget
// only presents.
#pragma once

#include <QList>
#include <QWidget>

#include "widgets/editlist/edit_list_model.h"

class QAction;
class QListView;
class QToolBar;

class CEditList : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kDuplicateMessage = "This item is already part of the list, please use another name";

  // The tool bar's commands.
  enum Command { kNew, kDelete, kMoveUp, kMoveDown, kCommandCount };

  explicit CEditList(QWidget* parent = nullptr);
  QAction* Action(Command command) const { return actions_[command]; }

  int ItemCount() const { return model_->ItemCount(); }
  QString ItemText(int row) const { return model_->ItemText(row); }
  QStringList Items() const { return model_->Items(); }
  int FindItem(const QString& text) const { return model_->FindItem(text); }
  // Appends an item before the new-item row; gives its row.
  int AddItem(const QString& text, int image = -1) { return model_->AppendItem(text, image); }
  int InsertItem(int row, const QString& text, int image = -1) { return model_->InsertItem(row, text, image); }
  bool DeleteItem(int row) { return model_->DeleteItem(row); }
  void DeleteAllItems() { model_->DeleteAllItems(); }

  // The image list that the rows' image indexes refer to, and the image of
  // items the operator types into the new-item row.
  void SetImageList(QList<QIcon> images) { model_->SetImages(std::move(images)); }
  void SetNewItemImage(int image) { model_->SetNewItemImage(image); }

  // Selected item rows in ascending order (the new-item row is never among them).
  QList<int> SelectedRows() const;
  // The first of them, or -1.
  int FirstSelectedRow() const;

  // The commands.
  void StartEditNewItem();
  void DeleteSelected();
  void MoveUp();
  void MoveDown();

 signals:
  // An operator's edit was refused because another row has the text.
  void duplicateRefused(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QAction* makeAction(Command command, const QString& text, const QString& prompt, int icon);
  void moveCurrent(int delta);
  void updateActions();
  void tellDuplicate();
  void loadIcons();

  CEditListModel* model_;
  QListView* view_;
  QToolBar* toolBar_;
  QAction* actions_[kCommandCount] = {};
  // The style's standard icon of each command, given to the actions when the
  // list is first shown (looking them up costs start-up time on a hidden page).
  int icons_[kCommandCount] = {};
  bool iconsLoaded_ = false;
};
