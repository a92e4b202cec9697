#include "browser/tree/my_tree_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>

#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "browser/info/mib_info_pane.h"
#include "browser/table/table_shape.h"
#include "browser/table/table_view_window.h"
#include "browser/tree/tree_image_delegate.h"
#include "mibdb/db/mib.h"
#include "platform/messages/message_service.h"
#include "res/res_paths.h"
#include "snmp/export/prom_export.h"
#include "workspace/mib_session/mib_objects.h"
#include "workspace/mib_session/mib_session.h"

CMyTreeView::CMyTreeView(MibSession& session, CMibInfoPane* infoPane, QWidget* parent)
    : QTreeView(parent), session_(session), infoPane_(infoPane), model_(new MibTreeModel(this)) {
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
  // Whole names: the column is as wide as its widest shown item, and a
  // horizontal scroll bar comes when that is wider than the pane.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWhatsThis(tr("<b>MIB Tree</b><p>The object identifier tree of the current MIB database. Selecting an "
                  "object shows its definition in the MIB Information window and makes it the starting point "
                  "of the Browser page's walk. The <i>MIB Tree</i> box on the toolbar narrows the tree to one "
                  "module; the right mouse button offers Graph MIB Variable, Expand and Collapse Branch, "
                  "Copy OID and Copy Name, Table View and Export for Prometheus.</p>"));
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

CMyTreeView::~CMyTreeView() = default;

void CMyTreeView::buildContextMenu() {
  contextMenu_ = new QMenu(tr("Tree"), this);
  contextMenu_->setObjectName(QStringLiteral("contextMenu"));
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
      {0, nullptr, nullptr, nullptr},
      {ID_CTX_COPY_OID, "Copy &OID", "Copy the numeric identifier of the selected object", &CMyTreeView::CopyOid},
      {ID_CTX_COPY_NAME, "Copy &Name", "Copy the full name of the selected object", &CMyTreeView::CopyName},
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
  // The table that the selected object lies in (the table, its entry or a
  // column), read from the default agent; offered only inside a table.
  QAction* tableView = contextMenu_->addAction(tr("&Table View"));
  tableView->setData(ID_CTX_TABLE_VIEW);
  tableView->setStatusTip(tr("Read the table from the default agent and show it as a table"));
  connect(tableView, &QAction::triggered, this,
          [this] { CTableViewWindow::Open(session_.SelectedOid(), window()); });
  // A module of the Prometheus SNMP exporter for the selected object (a
  // table, entry, column, scalar or subtree) and the default agent.
  QAction* promExport = contextMenu_->addAction(tr("Export for &Prometheus..."));
  promExport->setData(ID_CTX_PROM_EXPORT);
  promExport->setStatusTip(tr("Write a Prometheus SNMP exporter module for the selected object and the default Agent"));
  connect(promExport, &QAction::triggered, this, &CMyTreeView::ExportForPrometheus);
  connect(contextMenu_, &QMenu::aboutToShow, this, [this, tableView, promExport] {
    CTableShape shape;
    tableView->setEnabled(!session_.SwitchInProgress() && FindTableShape(session_.SelectedOid(), &shape));
    promExport->setEnabled(!session_.SwitchInProgress() && !session_.SelectedOid().empty());
  });
  // The menu is a window of its own, so the prompts of its items would stop
  // there; the view hands them on to its own window's status bar.
  connect(contextMenu_, &QMenu::hovered, this, [this](QAction* action) { showPrompt(action->statusTip()); });
  connect(contextMenu_, &QMenu::aboutToHide, this, [this] { showPrompt(QString()); });
}

void CMyTreeView::showPrompt(const QString& text) {
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(this, &tip);
  emit promptChanged(text);
}

QAction* CMyTreeView::ContextAction(int commandId) const {
  for (QAction* action : contextMenu_->actions())
    if (action->data().toInt() == commandId) return action;
  return nullptr;
}

void CMyTreeView::fillTree(const MibNode* topNode, const MibNode* chainParent, const QString& topText) {
  model_->Fill(topNode, chainParent, topText);
  session_.SetTreeTopItemText(model_->itemCount() > 0 ? model_->itemText(0).toLatin1().toStdString() : std::string());
}

void CMyTreeView::OnInitialUpdate() {
  if (initialised_) return;
  initialised_ = true;
  MibLockGuard lock(mib_lock());
  // The tree opens on the first module; the whole tree is filled only when
  // that module has no node of its own (a large database takes a while).
  // (A reload noticed on the way has rebuilt it on the root already.)
  if (mib_root() && (RerootByModule(mib_root(), 1) == 0 || model_->itemCount() > 0)) return;
  const MibNode* root = mib_root();
  if (root)
    fillTree(root->child, root, QStringLiteral("Root"));
  else
    model_->Clear();
}

void CMyTreeView::RerootTree(const MibNode* node) {
  MibLockGuard lock(mib_lock());
  if (!node) {
    model_->Clear();
    session_.SetTreeTopItemText({});
    return;
  }
  const QString text = node == mib_root() ? QStringLiteral("Root") : QString::fromLatin1(node->name ? node->name : "");
  const std::string selected = session_.SelectedOid();
  fillTree(node, node, text);
  // The pane follows the tree: a definition of an object the tree no longer
  // shows goes.
  if (infoPane_) infoPane_->KeepOnlyBelow(NodeOidText(node));
  keepSelection(selected);
}

void CMyTreeView::keepSelection(const std::string& selected) {
  if (selected.empty()) return;
  const int item = itemWithOidText(selected);
  if (item >= 0) {
    SelectItem(item);
    return;
  }
  // Gone from the tree: nothing is selected any more, for the pages and the
  // status bar as for the tree.
  session_.SetSelectedOid(std::string());
  emit objectSelected(QString());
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
  if (session_.SwitchInProgress()) return false;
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
  if (session_.SwitchInProgress()) return;
  if (isStale()) {
    // Not from inside the selection signal: the rebuild resets the model.
    queueReloadCheck();
    return;
  }
  const int item = SelectedItem();
  if (item < 0) return;
  const std::string selected = model_->itemOidText(item);
  session_.SetSelectedOid(selected);
  if (infoPane_) infoPane_->ShowDescription(selected);
  emit objectSelected(QString::fromStdString(selected));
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
  if (session_.SwitchInProgress()) return kNoImage;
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
  state.text = text.toLower().toLatin1().toStdString();  // the descriptors' own bytes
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
  emit graphVariableRequested(agent);
}

void CMyTreeView::ExportForPrometheus() {
  CSNMPAgent agent;
  if (!GetDefaultAgent(agent)) {
    MessageService::instance().show("No SNMP Agent is selected!", MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  ::ExportForPrometheus({session_.SelectedOid()}, agent, window());
}

void CMyTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // Every command acts on the selected item: a right click has selected the
  // item under the mouse (mousePressEvent); the menu key keeps the selection.
  contextMenu_->exec(event->globalPos());
  event->accept();
}

void CMyTreeView::mousePressEvent(QMouseEvent* event) {
  // A right press selects the item under the mouse, as a left press does,
  // so that the context menu that follows acts on the item clicked; it
  // neither expands nor starts a drag. Beside the items the selection stays.
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) setCurrentIndex(index);
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

void CMyTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  QTreeView::drawBranches(painter, rect, index);
  const int indent = indentation();
  if (indent <= 0 || isRightToLeft()) return;
  int depth = 0;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
  const int columns = depth + (rootIsDecorated() ? 1 : 0);
  if (columns == 0) return;
  const int left = rect.right() + 1 - columns * indent;
  const int midY = rect.top() + rect.height() / 2;
  const bool hasChildren = model()->hasChildren(index);
  // Room left free around an item's expand mark.
  const int gap = hasChildren ? 5 : 0;

  painter->save();
  QPen pen(palette().color(QPalette::Dark));
  pen.setStyle(Qt::DotLine);
  painter->setPen(pen);
  auto hasNextSibling = [this](const QModelIndex& i) { return i.sibling(i.row() + 1, 0).isValid(); };
  // The item's own column: up to the parent's line, on to the next sibling,
  // and across to the item.
  const int ownX = left + (columns - 1) * indent + indent / 2;
  painter->drawLine(ownX, rect.top(), ownX, midY - gap);
  if (hasNextSibling(index)) painter->drawLine(ownX, midY + gap, ownX, rect.bottom());
  painter->drawLine(ownX + gap, midY, left + columns * indent - 2, midY);
  // The columns of the ancestors that have siblings still to come.
  int column = columns - 2;
  for (QModelIndex up = index.parent(); up.isValid() && column >= 0; up = up.parent(), --column) {
    if (!hasNextSibling(up)) continue;
    const int x = left + column * indent + indent / 2;
    painter->drawLine(x, rect.top(), x, rect.bottom());
  }
  painter->restore();
}

void CMyTreeView::CopyOid() {
  const int item = SelectedItem();
  if (item < 0) return;
  QApplication::clipboard()->setText(QString::fromStdString(model_->itemOidText(item)));
}

void CMyTreeView::CopyName() {
  const int item = SelectedItem();
  if (item < 0) return;
  QApplication::clipboard()->setText(FullNameOf(model_->itemOidText(item)));
}

QString CMyTreeView::FullNameOf(const std::string& oidText) {
  if (oidText.empty()) return {};
  MibLockGuard lock(mib_lock());
  const MibOid* oid = mib_name_to_oid(oidText.c_str());
  const char* name = oid ? mib_oid_to_name(oid, 0) : nullptr;
  return name ? QString::fromLatin1(name) : QString();
}

QStringList CMyTreeView::DatabaseNames() {
  QStringList names;
  MibLockGuard lock(mib_lock());
  const MibNode* root = mib_root();
  if (!root) return names;
  // Tree order without recursion: the node, its children, its next sibling.
  const MibNode* node = root->child;
  while (node) {
    if (node->name && *node->name) names << QString::fromLatin1(node->name);
    if (node->child) {
      node = node->child;
      continue;
    }
    while (node && node != root && !node->next) node = node->parent;
    if (!node || node == root) break;
    node = node->next;
  }
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  return names;
}

int CMyTreeView::itemWithOidText(const std::string& oidText) const {
  for (int item = 0; item < model_->itemCount(); ++item)
    if (model_->itemOidText(item) == oidText) return item;
  return -1;
}

CMyTreeView::GoToResult CMyTreeView::GoTo(const QString& text) {
  RebuildIfReloaded();
  const std::string wanted = text.trimmed().toLatin1().toStdString();
  if (wanted.empty()) return GoToResult::kNotInDatabase;
  std::string objectOid;
  {
    MibLockGuard lock(mib_lock());
    const MibOid* oid = mib_name_to_oid(wanted.c_str());
    if (!oid) return GoToResult::kNotInDatabase;
    // The deepest node the identifier names; what is left is an instance.
    MibOid matched;
    MibRecord* record = nullptr;
    const int found = mib_lookup_record(oid, &record, &matched);
    if (record) mib_free_record(record);
    const char* numeric = matched.ids && found != MIB_NOT_FOUND ? mib_oid_to_numeric(&matched) : nullptr;
    if (numeric) objectOid = numeric;
    delete[] matched.ids;
    if (objectOid.empty()) return GoToResult::kNotInDatabase;
  }
  int item = itemWithOidText(objectOid);
  bool rerooted = false;
  if (item < 0) {
    // Outside the module shown now: back to the whole tree.
    {
      MibLockGuard lock(mib_lock());
      RerootTree(mib_root());
    }
    rerooted = true;
    item = itemWithOidText(objectOid);
    if (item < 0) return GoToResult::kNotInDatabase;
  }
  SelectItem(item);
  return rerooted ? GoToResult::kSelectedAfterReroot : GoToResult::kSelected;
}
