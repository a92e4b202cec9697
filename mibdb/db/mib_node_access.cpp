// Links of the loaded tree, converted on first use until mib_root() asks
// for the whole tree.
#include <cstring>

#include "mibdb/db/mib_format.h"
#include "mibdb/db/mib_node_area.h"
#include "mibdb/db/mib_state.h"

using namespace mibfmt;

namespace {

using LazyNode = MibDatabaseState::LazyNode;

enum : uint8_t { kLinkNext = 1, kLinkParent = 2, kLinkChild = 4, kLinkLeft = 8, kLinkRight = 16 };

LazyNode* lazy(const MibNode* n) { return reinterpret_cast<LazyNode*>(const_cast<MibNode*>(n)); }

// The node at `at` of the area, converted once; nullptr when it does not lie
// inside the area with its descriptor.
MibNode* nodeAt(MibDatabaseState& s, uint32_t at) {
  if (at == kNone || s.rawSize < kNodeFixed + 1 || at > s.rawSize - (kNodeFixed + 1)) return nullptr;
  if (auto it = s.lazyAt.find(at); it != s.lazyAt.end()) return it->second;
  if (!textFits(s.raw, s.rawSize, uint64_t(at) + kNodeFixed)) return nullptr;
  const unsigned char* p = s.raw + at;
  LazyNode& l = s.lazyNodes.emplace_back();
  l.at = at;
  l.rawParent = get32(p + kNodeParent);
  l.node.record = get32(p + kNodeRecord);
  l.node.arc = get32(p + kNodeArc);
  l.node.name = reinterpret_cast<const char*>(p + kNodeFixed);
  s.lazyAt.emplace(at, &l.node);
  return &l.node;
}

// Follows one link of a lazy node, checking where it lands.
MibNode* follow(const MibNode* from, uint8_t bit, uint32_t field, MibNode* MibNode::*slot) {
  LazyNode* l = lazy(from);
  if (l->known & bit) return l->node.*slot;
  MibDatabaseState& s = mibState();
  MibNode* to = nodeAt(s, get32(s.raw + l->at + field));
  if (to) {
    const LazyNode* t = lazy(to);
    bool fits = true;
    switch (bit) {
      case kLinkChild:  // the child names this node as its parent
        fits = t->rawParent == l->at;
        break;
      case kLinkNext:  // a sibling: the same parent and a higher arc, so a chain always ends
        fits = t->rawParent == l->rawParent && to->arc > from->arc;
        break;
      case kLinkParent:  // the parent holds this node in its child chain
        fits = t->at != l->at && mibFindArc(mibChild(to), from->arc) == from;
        break;
      default:  // the name index: the search keeps its own bounds
        fits = t->at != l->at;
        break;
    }
    if (!fits) to = nullptr;
  }
  l->node.*slot = to;
  l->known |= bit;
  return to;
}

}  // namespace

MibNode* mibChild(const MibNode* n) {
  return mibState().fullTree ? n->child : follow(n, kLinkChild, kNodeChild, &MibNode::child);
}
MibNode* mibNext(const MibNode* n) {
  return mibState().fullTree ? n->next : follow(n, kLinkNext, kNodeNext, &MibNode::next);
}
MibNode* mibParent(const MibNode* n) {
  return mibState().fullTree ? n->parent : follow(n, kLinkParent, kNodeParent, &MibNode::parent);
}
MibNode* mibLeft(const MibNode* n) {
  return mibState().fullTree ? n->left : follow(n, kLinkLeft, kNodeLeft, &MibNode::left);
}
MibNode* mibRight(const MibNode* n) {
  return mibState().fullTree ? n->right : follow(n, kLinkRight, kNodeRight, &MibNode::right);
}

MibNode* mibLazyRoot() {
  MibDatabaseState& s = mibState();
  MibNode* root = nodeAt(s, 0);
  // The root has arc 0 and no parent: identifiers are built by climbing
  // parent links up to it.
  if (!root || root->arc != 0 || lazy(root)->rawParent != kNone) return nullptr;
  lazy(root)->known |= kLinkParent;  // none
  return root;
}

bool mibConvertWholeTree() {
  MibDatabaseState& s = mibState();
  if (s.fullTree) return true;
  // The converted tree is kept apart from the file: the desktop program
  // holds its nodes for long, and a file rewritten in place under a mapping
  // would take the descriptors with it.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[s.rawSize ? s.rawSize : 1]);
  if (s.rawSize) std::memcpy(copy.get(), s.raw, s.rawSize);
  MibNodeArea area;
  if (!mibBuildNodeArea(copy.get(), s.rawSize, &area)) return false;
  s.lazyNodes.clear();
  s.lazyAt.clear();
  s.nodeArea = std::move(copy);
  s.raw = s.nodeArea.get();
  s.nodes = std::move(area.nodes);
  s.nodeCount = area.count;
  s.fullTree = true;
  s.root = &s.nodes[0];
  s.indexRoot = s.root->child;
  MibNode* n = s.root;
  for (uint32_t arc : {1u, 3u, 6u, 1u}) {
    n = n ? mibFindArc(n->child, arc) : nullptr;
    if (n && n->arc != arc) n = nullptr;
  }
  s.internet = n;
  return true;
}
