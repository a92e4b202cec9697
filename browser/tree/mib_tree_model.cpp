/*
 * Builds a flat, read-only Qt item model of a MIB subtree. Fill copies each node's arc and
 * descriptor under the library lock into items_ in tree order, with the descriptors packed into
 * names_, then builds the contiguous child table childIds_ and each item's subtreeEnd from those
 * copies. The Qt overrides and the item accessors read only these arrays, using the item's
 * position as the index's internal id. Item 0 is the only top-level row, and the accessors check
 * the item range, giving an empty or neutral value outside it.
 */
#include "browser/tree/mib_tree_model.h"

#include <algorithm>
#include <cstring>

#include "workspace/mib_session/mib_objects.h"
#include "mibdb/db/mib.h"

namespace {

// A tree that links back into itself would never end; no real database comes
// near this many nodes.
constexpr size_t kMaxItems = size_t{1} << 22;

// Lowers ASCII letters only; any other byte compares as it is.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

MibTreeModel::MibTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

int MibTreeModel::addItem(const MibNode* node, int parent, const char* name, size_t nameLength) {
  Item item;
  item.node = node;
  item.parent = parent;
  item.arc = node ? node->arc : 0;
  item.nameOffset = static_cast<uint32_t>(names_.size());
  item.nameLength = static_cast<uint32_t>(nameLength);
  names_.append(name, nameLength);
  // row is the parent's count before this child, so the children number 0, 1, 2 in the order they
  // are added.
  if (parent >= 0) item.row = items_[parent].childCount++;
  items_.push_back(item);
  return static_cast<int>(items_.size()) - 1;
}

void MibTreeModel::Fill(const MibNode* topNode, const MibNode* chainParent, const QString& topText) {
  beginResetModel();
  items_.clear();
  childIds_.clear();
  names_.clear();
  {
    MibLockGuard lock(mib_lock());
    // The load counter is read under the same lock as the copy, so it names the load that the
    // items came from.
    loadCount_ = mib_load_count();
    // A null chainParent leaves items_ empty, without even a top item, so the model shows no rows.
    if (chainParent) {
      topOidText_ = NodeOidText(topNode);
      chainBaseOidText_ = NodeOidText(chainParent);
      const QByteArray top = topText.toLatin1();
      // The top item becomes item 0, which is the parent that the first frame below refers to.
      addItem(topNode, -1, top.constData(), static_cast<size_t>(top.size()));

      // FillBranch, depth first without recursion: each frame is the rest of
      // one sibling chain and the item its nodes go under.
      struct Frame {
        const MibNode* next;
        int parent;
      };
      std::vector<Frame> stack{{chainParent->child, 0}};
      // At kMaxItems the walk stops quietly and the tree stays partial.
      while (!stack.empty() && items_.size() < kMaxItems) {
        Frame& frame = stack.back();
        const MibNode* node = frame.next;
        if (!node) {
          stack.pop_back();
          continue;
        }
        // The frame moves to the next sibling before the walk goes down, so once the child chain
        // is done the walk resumes at the next sibling; frame is not used after push_back, which
        // may reallocate the stack.
        frame.next = node->next;
        const char* name = node->name ? node->name : "";
        const int id = addItem(node, frame.parent, name, std::strlen(name));
        if (node->child) stack.push_back({node->child, id});
      }
    }
  }

  // Children of each item side by side, so that a row is found at once.
  int slot = 0;
  for (Item& item : items_) {
    item.firstChildSlot = slot;
    slot += item.childCount;
  }
  childIds_.assign(static_cast<size_t>(slot), -1);
  // The loop starts at 1 because item 0 has no parent.
  for (size_t id = 1; id < items_.size(); ++id) {
    const Item& item = items_[id];
    childIds_[static_cast<size_t>(items_[item.parent].firstChildSlot + item.row)] = static_cast<int>(id);
  }
  // In tree order a subtree is one run of items that starts with its head.
  for (size_t id = 0; id < items_.size(); ++id) items_[id].subtreeEnd = static_cast<int>(id) + 1;
  // Children come after their parent in tree order, so walking backwards finishes each item's end
  // before it is merged into its parent, e.g. top, A, B under A, C give ends 4, 3, 3, 4.
  for (size_t id = items_.size(); id-- > 1;) {
    Item& parent = items_[items_[id].parent];
    parent.subtreeEnd = std::max(parent.subtreeEnd, items_[id].subtreeEnd);
  }
  endResetModel();
}

void MibTreeModel::Clear() {
  beginResetModel();
  items_.clear();
  childIds_.clear();
  names_.clear();
  topOidText_.clear();
  chainBaseOidText_.clear();
  {
    MibLockGuard lock(mib_lock());
    loadCount_ = mib_load_count();
  }
  endResetModel();
}

int MibTreeModel::itemAt(const QModelIndex& index) const {
  // Indexes made by another model are rejected, as are ids beyond the current items.
  if (!index.isValid() || index.model() != this) return -1;
  const auto id = static_cast<size_t>(index.internalId());
  return id < items_.size() ? static_cast<int>(id) : -1;
}

QModelIndex MibTreeModel::indexOfItem(int item) const {
  if (item < 0 || item >= itemCount()) return {};
  return createIndex(items_[item].row, 0, static_cast<quintptr>(item));
}

QString MibTreeModel::itemText(int item) const {
  if (item < 0 || item >= itemCount()) return {};
  const Item& it = items_[item];
  return QString::fromLatin1(names_.data() + it.nameOffset, static_cast<qsizetype>(it.nameLength));
}

bool MibTreeModel::itemTextContains(int item, const std::string& lowerNeedle) const {
  if (item < 0 || item >= itemCount()) return false;
  const Item& it = items_[item];
  const char* begin = names_.data() + it.nameOffset;
  const char* end = begin + it.nameLength;
  // Only the descriptor's bytes are lowered: "IfDescr" matches "descr", but an upper-case needle
  // never matches anything.
  return std::search(begin, end, lowerNeedle.begin(), lowerNeedle.end(),
                     [](char a, char b) { return lowerAscii(a) == b; }) != end ||
         lowerNeedle.empty();
}

std::string MibTreeModel::itemOidText(int item) const {
  if (item < 0 || item >= itemCount()) return {};
  // Item 0 uses the stored text, since its node need not lie under the chain base.
  if (item == 0) return topOidText_;
  // Climb the items as NodeOidText climbs the nodes; above the top level the
  // climb goes on through the node whose children the top item shows.
  std::string text;
  // The climb stops below item 0, e.g. arc 2 under arc 1 under the top gives chainBaseOidText_ +
  // ".1.2".
  for (int id = item; id > 0; id = items_[id].parent) text = "." + std::to_string(items_[id].arc) + text;
  return chainBaseOidText_ + text;
}

const MibNode* MibTreeModel::boundNode(int item) const {
  return (item >= 0 && item < itemCount()) ? items_[item].node : nullptr;
}

bool MibTreeModel::itemHasChildren(int item) const {
  return item >= 0 && item < itemCount() && items_[item].childCount > 0;
}

int MibTreeModel::parentItem(int item) const {
  return (item >= 0 && item < itemCount()) ? items_[item].parent : -1;
}

int MibTreeModel::subtreeEnd(int item) const {
  // Outside the range the item itself comes back, so a loop from item to subtreeEnd(item) runs
  // zero times.
  return (item >= 0 && item < itemCount()) ? items_[item].subtreeEnd : item;
}

QModelIndex MibTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // At the top level only row 0 exists, and only when there are items.
  if (!parent.isValid()) return (row == 0 && !items_.empty()) ? indexOfItem(0) : QModelIndex();
  const int p = itemAt(parent);
  if (p < 0 || row >= items_[p].childCount) return {};
  return indexOfItem(childIds_[static_cast<size_t>(items_[p].firstChildSlot + row)]);
}

QModelIndex MibTreeModel::parent(const QModelIndex& child) const {
  const int id = itemAt(child);
  // Item 0 and invalid indexes give no parent, so the top item is a root row.
  return id > 0 ? indexOfItem(items_[id].parent) : QModelIndex();
}

int MibTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return items_.empty() ? 0 : 1;
  if (parent.column() != 0) return 0;
  const int id = itemAt(parent);
  return id < 0 ? 0 : items_[id].childCount;
}

int MibTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool MibTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant MibTreeModel::data(const QModelIndex& index, int role) const {
  const int id = itemAt(index);
  if (id < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      return itemText(id);
    case OidTextRole:
      return QString::fromStdString(itemOidText(id));
    case ItemIdRole:
      return id;
    default:
      return {};
  }
}

Qt::ItemFlags MibTreeModel::flags(const QModelIndex& index) const {
  if (itemAt(index) < 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
