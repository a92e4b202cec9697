#include "browser/tree/my_tree_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/page_refs.h"
#include "browser/info/mib_info_pane.h"
#include "browser/tree/mib_tree_state.h"
#include "browser/tree/tree_image_delegate.h"
#include "mibdb/db/mib.h"
#include "platform/messages/message_service.h"
#include "res/res_paths.h"

namespace {
CMyTreeView* theTreeView = nullptr;
}

CMyTreeView* CMyTreeView::Instance() { return theTreeView; }

CMyTreeView::CMyTreeView(QWidget* parent) : QTreeView(parent), model_(new MibTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setIconSize(QSize(12, 12));
  setItemDelegate(new TreeImageDelegate(this));
  // The selection stays visible when the tree loses the focus.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);

  images_ = {QIcon(QString::fromLatin1(res::kImageBranchOpen)), QIcon(QString::fromLatin1(res::kImageBranchClosed)),
             QIcon(QString::fromLatin1(res::kImageLeafPlain)), QIcon(QString::fromLatin1(res::kImageLeafGraph))};
  buildContextMenu();
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CMyTreeView::onSelectionChanged);
}

CMyTreeView::~CMyTreeView() {
  if (theTreeView == this) theTreeView = nullptr;
}

void CMyTreeView::buildContextMenu() {
  contextMenu_ = new QMenu(tr("Tree"), this);
  struct Entry {
    int id;
    const char* text;
    const char* prompt;
    void (CMyTreeView::*handler)();
  };
  const Entry entries[] = {
      {ID_GRAPH_MIB_VARIABLE, "&Graph MIB Variable", "Graph MIB Variable using the selected Agent from DropDown List",
       &CMyTreeView::GraphMibVariable},
      {0, nullptr, nullptr, nullptr},
      {ID_CTX_EXPAND_BRANCH, "&Expand Branch", "Expand the Branch", &CMyTreeView::ExpandBranch},
      {ID_CTX_COLLAPSE_BRANCH, "&Collapse Branch", "Collapse the Branch", &CMyTreeView::CollapseBranch},
  };
  for (const Entry& e : entries) {
    if (!e.text) {
      contextMenu_->addSeparator();
      continue;
    }
    QAction* action = contextMenu_->addAction(QString::fromLatin1(e.text));
    action->setData(e.id);
    action->setStatusTip(QString::fromLatin1(e.prompt));
    connect(action, &QAction::triggered, this, e.handler);
  }
}

QAction* CMyTreeView::ContextAction(int commandId) const {
  for (QAction* action : contextMenu_->actions())
    if (action->data().toInt() == commandId) return action;
  return nullptr;
}

void CMyTreeView::fillTree(const MibNode* topNode, const MibNode* chainParent, const QString& topText) {
  model_->Fill(topNode, chainParent, topText);
  SetTreeTopItemText(model_->itemCount() > 0 ? model_->itemText(0).toStdString() : std::string());
}

void CMyTreeView::OnInitialUpdate() {
  if (initialised_) return;
  initialised_ = true;
  MibLockGuard lock(mib_lock());
  const MibNode* root = mib_root();
  if (root)
    fillTree(root->child, root, QStringLiteral("Root"));
  else
    model_->Clear();
  theTreeView = this;
  RerootByModule(mib_root(), 1);
}

void CMyTreeView::RerootTree(const MibNode* node) {
  MibLockGuard lock(mib_lock());
  if (!node) {
    model_->Clear();
    SetTreeTopItemText({});
    return;
  }
  const QString text = node == mib_root() ? QStringLiteral("Root") : QString::fromLatin1(node->name ? node->name : "");
  fillTree(node, node, text);
}

int CMyTreeView::RerootByModule(const MibNode* start, int moduleIndex) {
  MibLockGuard lock(mib_lock());
  if (moduleIndex == 0) {
    RerootTree(mib_root());
    return 0;
  }
  if (!start) return 1;
  // Every lookup may reload a database that changed on disk, which voids all
  // nodes; the walk stops at once when the load counter moves.
  const uint64_t load = mib_load_count();
  const MibNode* node = start;
  while (node) {
    if (node->arc != 0) {
      const std::string text = NodeOidText(node);
      if (text.size() > 4) {
        MibRecord* record = nullptr;
        const MibOid* oid = mib_name_to_oid(text.c_str());
        const int found = oid ? mib_lookup_record(oid, &record, nullptr) : MIB_NOT_FOUND;
        if (mib_load_count() != load) {
          if (record) mib_free_record(record);
          RebuildIfReloaded();
          return 1;
        }
        const bool wanted = found == MIB_OK && record && static_cast<int>(record->module) == moduleIndex;
        if (record) mib_free_record(record);
        if (wanted) {
          RerootTree(node);
          return 0;
        }
      }
    }
    // Tree order: the node, its children's chain, then its next sibling.
    if (node->child) {
      node = node->child;
      continue;
    }
    while (node && node != start && !node->next) node = node->parent;
    if (!node || node == start) break;
    node = node->next;
  }
  return 1;
}

bool CMyTreeView::RebuildIfReloaded() {
  reloadCheckQueued_ = false;
  if (MibSwitchInProgress) return false;
  MibLockGuard lock(mib_lock());
  if (model_->loadCount() == mib_load_count()) return false;
  RerootTree(mib_root());
  emit treeRebuiltAfterReload();
  return true;
}

void CMyTreeView::CollapseTopItem() { collapse(model_->indexOfItem(0)); }

int CMyTreeView::SelectedItem() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : model_->itemAt(selected.first());
}

void CMyTreeView::SelectItem(int item) {
  const QModelIndex index = model_->indexOfItem(item);
  if (!index.isValid()) return;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
  setCurrentIndex(index);
  scrollTo(index);
}

QString CMyTreeView::TopItemText() const { return model_->itemCount() > 0 ? model_->itemText(0) : QString(); }

void CMyTreeView::onSelectionChanged() {
  if (MibSwitchInProgress) return;
  if (isStale()) {
    // Not from inside the selection signal: the rebuild resets the model.
    queueReloadCheck();
    return;
  }
  const int item = SelectedItem();
  if (item < 0) return;
  SetSelectedOid(model_->itemOidText(item));
  if (TheMibInfoPane) TheMibInfoPane->ShowDescription(SelectedOid());
  // The description may have been the lookup that noticed a changed file.
  if (isStale()) queueReloadCheck();
}

bool CMyTreeView::isStale() const {
  MibLockGuard lock(mib_lock());
  return model_->loadCount() != mib_load_count();
}

void CMyTreeView::queueReloadCheck() const {
  if (reloadCheckQueued_) return;
  reloadCheckQueued_ = true;
  QTimer::singleShot(0, const_cast<CMyTreeView*>(this), &CMyTreeView::RebuildIfReloaded);
}

int CMyTreeView::ItemImage(const QModelIndex& index) const {
  if (MibSwitchInProgress) return kNoImage;
  const int item = model_->itemAt(index);
  if (item < 0) return kNoImage;
  if (model_->itemHasChildren(item)) return isExpanded(index) ? kExpanded : kCollapsed;
  const bool graphable = IsGraphableObject(model_->itemOidText(item));
  // The lookup may have reloaded a changed file; rebuild, but not while painting.
  if (isStale()) queueReloadCheck();
  return graphable ? kGraphableLeaf : kLeaf;
}

const QIcon& CMyTreeView::ImageIcon(int image) const {
  static const QIcon none;
  return (image >= 0 && image < static_cast<int>(images_.size())) ? images_[static_cast<size_t>(image)] : none;
}

bool CMyTreeView::FindNextInTree(const QString& text, TreeSearchState& state) {
  RebuildIfReloaded();
  state.text = text.toLower().toStdString();
  state.visits = 0;
  const int selected = SelectedItem();
  const int count = model_->itemCount();
  for (int item = 0; item < count; ++item) {
    ++state.visits;
    if (item != selected && state.visits >= state.lastHit && model_->itemTextContains(item, state.text)) {
      SelectItem(item);
      state.lastHit = state.visits;
      return true;
    }
  }
  return false;
}

void CMyTreeView::ExpandAll() {
  RebuildIfReloaded();
  expandAll();
}

void CMyTreeView::CollapseAll() {
  RebuildIfReloaded();
  collapseAll();
}

void CMyTreeView::setBranchExpanded(int item, bool expanded) {
  if (expanded) {
    if (model_->itemHasChildren(item)) expandRecursively(model_->indexOfItem(item));
  } else {
    // The head first: once it is collapsed the items below are no longer
    // shown, so collapsing them does not lay the view out again each time.
    const int end = model_->subtreeEnd(item);
    for (int id = item; id < end; ++id) {
      // Leaves too: expanding a branch recursively marks its leaves expanded.
      const QModelIndex index = model_->indexOfItem(id);
      if (isExpanded(index)) collapse(index);
    }
  }
}

void CMyTreeView::ExpandBranch() {
  RebuildIfReloaded();
  const int item = SelectedItem();
  if (item < 0) return;
  setBranchExpanded(item, true);
  scrollTo(model_->indexOfItem(item));
}

void CMyTreeView::CollapseBranch() {
  RebuildIfReloaded();
  const int item = SelectedItem();
  if (item < 0) return;
  setBranchExpanded(item, false);
  scrollTo(model_->indexOfItem(item));
}

void CMyTreeView::GraphMibVariable() {
  CSNMPAgent agent;
  if (!GetDefaultAgent(agent)) {
    MessageService::instance().show("No SNMP Agent is selected!", MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  if (TheGraphEntry) TheGraphEntry->AddMonitoredVariable(agent, CGraphEntry::kFromMibTree);
}

void CMyTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // Every command acts on the selected item; showing the menu selects nothing.
  contextMenu_->exec(event->globalPos());
  event->accept();
}

void CMyTreeView::mousePressEvent(QMouseEvent* event) {
  // A right press only opens the context menu: the selection stays.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}
