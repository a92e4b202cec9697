// The items of the MIB tree view, over the loaded node area of the database.
//
// The tree always has one top-level item (the top item). A fill copies, under
// the library lock, the shape of the shown (sub)tree, each node's arc and
// descriptor, into flat arrays in tree order (an item, then its children's
// chain, then its next sibling). Afterwards nothing here follows a node
// reference again, so a reload of the database that voids every node cannot
// be read through a stale item; the bound node stays only as the item's
// identity. The whole tree exists at once: nothing is filled on expansion.
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <string>
#include <vector>

struct MibNode;

class MibTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // Roles beyond the display text.
  enum Role {
    OidTextRole = Qt::UserRole + 1,  // NodeOidText of the bound node (QString)
    ItemIdRole,                      // position of the item in tree order (int)
  };

  explicit MibTreeModel(QObject* parent = nullptr);

  // Rebuilds the items: the top item bound to topNode with the text topText,
  // and below it the sibling chain that starts at chainParent's first child,
  // with all descendants. Takes mib_lock(); the nodes must be of the current
  // load. A null chainParent gives an empty tree.
  void Fill(const MibNode* topNode, const MibNode* chainParent, const QString& topText);
  // No items at all.
  void Clear();

  // The load counter of the database when the items were filled.
  uint64_t loadCount() const { return loadCount_; }

  // Items by position in tree order: 0 is the top item.
  int itemCount() const { return static_cast<int>(items_.size()); }
  int itemAt(const QModelIndex& index) const;  // -1 for an invalid index
  QModelIndex indexOfItem(int item) const;
  QString itemText(int item) const;
  // Whether the item's text contains needle, ignoring letter case (the
  // descriptors are single-byte texts); needle is lower case already.
  bool itemTextContains(int item, const std::string& lowerNeedle) const;
  std::string itemOidText(int item) const;
  const MibNode* boundNode(int item) const;
  bool itemHasChildren(int item) const;
  int parentItem(int item) const;
  // The item after the last descendant of item, in tree order.
  int subtreeEnd(int item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Item {
    const MibNode* node = nullptr;  // identity only, never followed after the fill
    int parent = -1;
    int row = 0;                     // position among the parent's children
    int childCount = 0;
    int firstChildSlot = 0;          // into childIds_
    int subtreeEnd = 0;              // first item after the last descendant
    uint32_t arc = 0;
    uint32_t nameOffset = 0;         // into names_
    uint32_t nameLength = 0;
  };

  int addItem(const MibNode* node, int parent, const char* name, size_t nameLength);

  std::vector<Item> items_;
  std::vector<int> childIds_;  // the children of each item, contiguous, in row order
  std::string names_;          // every descriptor, one after the other
  std::string topOidText_;     // NodeOidText of the top item's node
  std::string chainBaseOidText_;  // NodeOidText of the node whose children the top item shows
  uint64_t loadCount_ = 0;
};
