// Links of the loaded tree, converted on first use until mib_root() asks
// for the whole tree.
#include <algorithm>
#include <cstring>
#include <string>

#include "mibdb/db/mib_format.h"
#include "mibdb/db/mib_node_area.h"
#include "mibdb/db/mib_state.h"

using namespace mibfmt;

namespace {

using LazyNode = MibDatabaseState::LazyNode;

enum : uint8_t { kLinkNext = 1, kLinkParent = 2, kLinkChild = 4, kLinkLeft = 8, kLinkRight = 16 };

LazyNode* lazy(const MibNode* n) { return reinterpret_cast<LazyNode*>(const_cast<MibNode*>(n)); }

// Block `index` of the node area, read on first use; nullptr when the read
// came back short or the file changed meanwhile (then the file is marked
// changed, and the calls fail until the next load).
const unsigned char* rawBlock(MibDatabaseState& s, uint32_t index) {
  if (index >= s.rawBlocks.size() || s.fileChanged) return nullptr;
  std::unique_ptr<unsigned char[]>& block = s.rawBlocks[index];
  if (!block) {
    const uint32_t from = index * kMibRawBlockSize;
    const uint32_t length = std::min(kMibRawBlockSize, s.rawSize - from);
    std::unique_ptr<unsigned char[]> read(new unsigned char[length]);
    if (!mibReadAt(s.fd, s.rawOffset + from, read.get(), length) || !mibFileUnchanged(s)) {
      s.fileChanged = true;
      return nullptr;
    }
    block = std::move(read);
  }
  return block.get();
}

// Copies `length` bytes at `at` of the node area (inside it) into `out`.
bool rawBytes(MibDatabaseState& s, uint32_t at, uint32_t length, unsigned char* out) {
  while (length > 0) {
    const unsigned char* block = rawBlock(s, at / kMibRawBlockSize);
    if (!block) return false;
    const uint32_t offset = at % kMibRawBlockSize;
    const uint32_t n = std::min(length, kMibRawBlockSize - offset);
    std::memcpy(out, block + offset, n);
    out += n;
    at += n;
    length -= n;
  }
  return true;
}

// The NUL-terminated text at `at`; false when it does not end inside the
// area (or the area could not be read).
bool rawText(MibDatabaseState& s, uint32_t at, std::string* out) {
  out->clear();
  while (at < s.rawSize) {
    const unsigned char* block = rawBlock(s, at / kMibRawBlockSize);
    if (!block) return false;
    const uint32_t offset = at % kMibRawBlockSize;
    const uint32_t n = std::min(s.rawSize - at, kMibRawBlockSize - offset);
    const auto* begin = reinterpret_cast<const char*>(block + offset);
    if (const void* nul = std::memchr(begin, 0, n)) {
      out->append(begin, static_cast<const char*>(nul));
      return true;
    }
    out->append(begin, n);
    at += n;
  }
  return false;
}

// The node at `at` of the area, converted once; nullptr when it does not lie
// inside the area with its descriptor, or could not be read.
MibNode* nodeAt(MibDatabaseState& s, uint32_t at) {
  if (at == kNone || s.rawSize < kNodeFixed + 1 || at > s.rawSize - (kNodeFixed + 1)) return nullptr;
  if (auto it = s.lazyAt.find(at); it != s.lazyAt.end()) return it->second;
  unsigned char p[kNodeFixed];
  std::string name;
  if (!rawBytes(s, at, kNodeFixed, p) || !rawText(s, at + kNodeFixed, &name)) return nullptr;
  LazyNode& l = s.lazyNodes.emplace_back();
  l.at = at;
  l.rawParent = get32(p + kNodeParent);
  l.rawNext = get32(p + kNodeNext);
  l.rawChild = get32(p + kNodeChild);
  l.rawLeft = get32(p + kNodeLeft);
  l.rawRight = get32(p + kNodeRight);
  l.node.record = get32(p + kNodeRecord);
  l.node.arc = get32(p + kNodeArc);
  l.name = std::move(name);
  l.node.name = l.name.c_str();
  s.lazyAt.emplace(at, &l.node);
  return &l.node;
}

// Follows one link of a lazy node, checking where it lands.
MibNode* follow(const MibNode* from, uint8_t bit, uint32_t LazyNode::*field, MibNode* MibNode::*slot) {
  LazyNode* l = lazy(from);
  if (l->known & bit) return l->node.*slot;
  MibDatabaseState& s = mibState();
  MibNode* to = nodeAt(s, l->*field);
  // A link that could not be read is not known to be none: it is read
  // again after the next load, and this call fails meanwhile.
  if (!to && s.fileChanged) return nullptr;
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
  return mibState().fullTree ? n->child : follow(n, kLinkChild, &LazyNode::rawChild, &MibNode::child);
}
MibNode* mibNext(const MibNode* n) {
  return mibState().fullTree ? n->next : follow(n, kLinkNext, &LazyNode::rawNext, &MibNode::next);
}
MibNode* mibParent(const MibNode* n) {
  return mibState().fullTree ? n->parent : follow(n, kLinkParent, &LazyNode::rawParent, &MibNode::parent);
}
MibNode* mibLeft(const MibNode* n) {
  return mibState().fullTree ? n->left : follow(n, kLinkLeft, &LazyNode::rawLeft, &MibNode::left);
}
MibNode* mibRight(const MibNode* n) {
  return mibState().fullTree ? n->right : follow(n, kLinkRight, &LazyNode::rawRight, &MibNode::right);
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
  // The whole area is read at once; the desktop program holds its nodes for
  // long, with the descriptors pointing into this copy.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[s.rawSize ? s.rawSize : 1]);
  if (s.fileChanged || (s.rawSize && !mibReadAt(s.fd, s.rawOffset, copy.get(), s.rawSize)) || !mibFileUnchanged(s)) {
    s.fileChanged = true;
    return false;
  }
  MibNodeArea area;
  if (!mibBuildNodeArea(copy.get(), s.rawSize, &area)) return false;
  s.lazyNodes.clear();
  s.lazyAt.clear();
  s.nodeArea = std::move(copy);
  s.rawBlocks.clear();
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
