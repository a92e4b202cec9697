/*
 * Puts a QListView over a CEditListModel, with four QActions that sit in the tool bar and are also
 * added to the view so their keys work while the list has the focus. Selection and model changes
 * run updateActions, which enables the commands from the selected and current rows. Edits pass
 * through a CEditListDelegate that reports a refused duplicate; the widget passes the signal on at
 * once and shows its message later through a queued call. An event filter on the view turns a
 * plain Enter into editing the new-item row.
 */
#include "widgets/editlist/edit_list.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/messages/message_service.h"
#include "widgets/editlist/edit_list_delegate.h"

CEditList::CEditList(QWidget* parent)
    : QWidget(parent), model_(new CEditListModel(this)), view_(new QListView(this)), toolBar_(new QToolBar(this)) {
  // The object names let each part be found with findChild.
  model_->setObjectName(QStringLiteral("model"));
  view_->setObjectName(QStringLiteral("view"));
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setFocusPolicy(Qt::NoFocus);
  // Each prompt is the status-bar text, a line break, then the tip.
  makeAction(kNew, tr("New"), tr("Create a new item\nNew"), QStyle::SP_FileIcon);
  makeAction(kDelete, tr("Delete"), tr("Delete the selected items\nDelete (Delete)"), QStyle::SP_TrashIcon)
      ->setShortcut(QKeySequence::Delete);
  makeAction(kMoveUp, tr("Move Up"), tr("Move the item one up\nMove Up (Alt+Up Arrow)"), QStyle::SP_ArrowUp)
      ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
  makeAction(kMoveDown, tr("Move Down"), tr("Move the item one down\nMove Down (Alt+Down Arrow)"),
             QStyle::SP_ArrowDown)
      ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
  connect(actions_[kNew], &QAction::triggered, this, &CEditList::StartEditNewItem);
  connect(actions_[kDelete], &QAction::triggered, this, &CEditList::DeleteSelected);
  connect(actions_[kMoveUp], &QAction::triggered, this, &CEditList::MoveUp);
  connect(actions_[kMoveDown], &QAction::triggered, this, &CEditList::MoveDown);

  // The delegate is a child of the view, so it lives as long as the view does.
  auto* delegate = new CEditListDelegate(view_);
  // The message waits until the editor has closed: a box shown while the
  // editor commits would take its focus and make it commit a second time.
  connect(delegate, &CEditListDelegate::duplicateRefused, this, &CEditList::duplicateRefused);
  // Two connections to one signal: the direct one passes duplicateRefused on to listeners at once,
  // the queued one shows the box once control is back in the event loop.
  connect(delegate, &CEditListDelegate::duplicateRefused, this, &CEditList::tellDuplicate, Qt::QueuedConnection);
  view_->setItemDelegate(delegate);
  view_->setModel(model_);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  view_->setUniformItemSizes(true);
  // The filter is on the view itself, so eventFilter sees the view's key presses before the view
  // handles them.
  view_->installEventFilter(this);
  setFocusProxy(view_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(view_);

  // These connections come after setModel, since the selection model they watch is the one the
  // view has once a model is set.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CEditList::updateActions);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &CEditList::updateActions);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &CEditList::updateActions);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &CEditList::updateActions);
  connect(model_, &QAbstractItemModel::rowsMoved, this, &CEditList::updateActions);
  updateActions();
}

QAction* CEditList::makeAction(Command command, const QString& text, const QString& prompt, int icon) {
  auto* action = new QAction(text, this);
  // Only the icon number is kept here; loadIcons turns it into an icon on the first show.
  icons_[command] = icon;
  // "Create a new item\nNew" gives the status text "Create a new item" and the tip "New".
  action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
  action->setToolTip(prompt.section(QLatin1Char('\n'), 1));
  // The keys work while the list (or its editor) has the focus, not page-wide.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view_->addAction(action);
  toolBar_->addAction(action);
  actions_[command] = action;
  return action;
}

void CEditList::showEvent(QShowEvent* event) {
  loadIcons();
  QWidget::showEvent(event);
}

void CEditList::loadIcons() {
  // Showing the list again reuses the icons already set.
  if (iconsLoaded_) return;
  iconsLoaded_ = true;
  for (int command = 0; command < kCommandCount; ++command)
    actions_[command]->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icons_[command])));
}

QList<int> CEditList::SelectedRows() const {
  QList<int> rows;
  // The new-item row is left out; the rows are then sorted because the selection gives them in no
  // set order.
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    if (!model_->IsNewItemRow(index.row())) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CEditList::FirstSelectedRow() const {
  const QList<int> rows = SelectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

void CEditList::StartEditNewItem() {
  // The new-item row is always there, so this index is valid even for an empty list.
  const QModelIndex row = model_->index(model_->NewItemRow());
  view_->setFocus();
  // The view gets the focus and the current row before edit, so the editor opens on that row and
  // the actions follow it.
  view_->setCurrentIndex(row);
  view_->scrollTo(row);
  view_->edit(row);
}

void CEditList::DeleteSelected() {
  // Indexes come from SelectedRows, so the new-item row is never deleted.
  const QList<int> rows = SelectedRows();
  // From the last to the first, so that the rows still to go keep their numbers.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) model_->DeleteItem(*it);
}

void CEditList::MoveUp() { moveCurrent(-1); }

void CEditList::MoveDown() { moveCurrent(1); }

void CEditList::moveCurrent(int delta) {
  const int row = view_->currentIndex().row();
  // When the model refuses the move (past either end or off the items), the selection stays where
  // it was.
  if (!model_->MoveItem(row, delta)) return;
  const QModelIndex moved = model_->index(row + delta);
  // The selection and current row follow the item to its new row.
  view_->selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(moved);
}

void CEditList::updateActions() {
  // With 3 items (rows 0 to 2) and the new-item row at 3: current 0 enables only Down, current 2
  // only Up, and current 3 or none enables neither.
  const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
  const int items = model_->ItemCount();
  actions_[kDelete]->setEnabled(!SelectedRows().isEmpty());
  actions_[kMoveUp]->setEnabled(current > 0 && current < items);
  actions_[kMoveDown]->setEnabled(current >= 0 && current < items - 1);
}

void CEditList::tellDuplicate() {
  // Only the queued connection calls this, after the editor has closed.
  MessageService::instance().show(kDuplicateMessage, MessageIcon::Stop, MessageButtons::Ok);
}

bool CEditList::eventFilter(QObject* watched, QEvent* event) {
  // The Enter that ends an edit comes up from the editor as well: only a key
  // pressed on the list itself starts a new item.
  if (watched == view_ && event->type() == QEvent::KeyPress && view_->hasFocus()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Enter with no modifiers is taken; returning true keeps the view from handling it as
    // well.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      StartEditNewItem();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
