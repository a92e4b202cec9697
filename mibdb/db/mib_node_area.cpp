#include "mibdb/db/mib_node_area.h"

#include <bit>
#include <vector>

#include "mibdb/db/mib_format.h"

using namespace mibfmt;

namespace {

// Node starts are sparse (a node takes 29 bytes or more, so a 64-bit word
// holds a few starts at most): clearing bits one by one beats the library's
// generic population count on processors without the instruction.
uint32_t bitCount(uint64_t b) {
  uint32_t n = 0;
  for (; b; b &= b - 1) ++n;
  return n;
}

// Set of reached node starts, one bit per byte offset of the area, with a
// running count per 64-bit word so that a link turns into an index of the
// node array in constant time. Node indices follow file order.
class NodeStarts {
 public:
  explicit NodeStarts(uint32_t size) : bits_((uint64_t(size) + 63) / 64, 0) {}

  bool test(uint32_t at) const { return bits_[at >> 6] >> (at & 63) & 1; }
  void set(uint32_t at) { bits_[at >> 6] |= uint64_t(1) << (at & 63); }

  void rank() {
    before_.resize(bits_.size());
    uint32_t n = 0;
    for (size_t w = 0; w < bits_.size(); ++w) {
      before_[w] = n;
      n += bitCount(bits_[w]);
    }
  }
  uint32_t index(uint32_t at) const {
    uint64_t below = bits_[at >> 6] & ((uint64_t(1) << (at & 63)) - 1);
    return before_[at >> 6] + bitCount(below);
  }

  template <class F>
  void forEach(F f) const {
    for (size_t w = 0; w < bits_.size(); ++w) {
      for (uint64_t b = bits_[w]; b; b &= b - 1) f(uint32_t(w * 64 + std::countr_zero(b)));
    }
  }

 private:
  std::vector<uint64_t> bits_;
  std::vector<uint32_t> before_;
};

struct Pending {
  uint32_t at;
  uint32_t parent;  // the parent link the node must carry
};

// Walks the sibling and child chains from the root, marking every node start.
// Returns the number of nodes, 0 when the area is refused.
uint32_t markReachable(const unsigned char* raw, uint32_t size, NodeStarts& starts) {
  if (size < kNodeFixed + 1) return 0;
  uint32_t count = 0;
  std::vector<Pending> stack;
  stack.push_back({0, kNone});
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    if (p.at > size - (kNodeFixed + 1)) return 0;
    if (starts.test(p.at)) return 0;  // met twice: a loop or a shared node
    const unsigned char* node = raw + p.at;
    if (get32(node + kNodeParent) != p.parent) return 0;
    if (!textFits(raw, size, uint64_t(p.at) + kNodeFixed)) return 0;
    starts.set(p.at);
    ++count;
    uint32_t next = get32(node + kNodeNext);
    uint32_t child = get32(node + kNodeChild);
    if (next != kNone) stack.push_back({next, p.parent});
    if (child != kNone) stack.push_back({child, p.at});
  }
  return count;
}

// Every node may be met at most once on the way down the name index, so a
// search through it always ends. That holds when no node is the target of
// two index links and the top is the target of none: a walk from the top
// that met a node again would have come to it by a second link. Checked in
// one pass over the nodes in memory order, instead of a walk that jumps
// across the whole array.
bool nameIndexIsTree(const MibNode* nodes, uint32_t count, const MibNode* top) {
  if (!top) return true;
  std::vector<uint8_t> linkedTo(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    for (const MibNode* to : {nodes[i].left, nodes[i].right}) {
      if (!to) continue;
      uint8_t& mark = linkedTo[size_t(to - nodes)];
      if (mark || to == top) return false;
      mark = 1;
    }
  }
  return true;
}

}  // namespace

bool mibBuildNodeArea(const unsigned char* raw, uint32_t size, MibNodeArea* out) {
  NodeStarts starts(size);
  uint32_t count = markReachable(raw, size, starts);
  if (count == 0) return false;
  starts.rank();

  std::unique_ptr<MibNode[]> nodes(new MibNode[count]);
  bool ok = true;
  auto link = [&](uint32_t at) -> MibNode* {
    if (at == kNone) return nullptr;
    if (at >= size || !starts.test(at)) {
      ok = false;
      return nullptr;
    }
    return &nodes[starts.index(at)];
  };
  uint32_t i = 0;
  starts.forEach([&](uint32_t at) {
    const unsigned char* p = raw + at;
    MibNode& n = nodes[i++];
    n.next = link(get32(p + kNodeNext));
    n.parent = link(get32(p + kNodeParent));
    n.child = link(get32(p + kNodeChild));
    n.left = link(get32(p + kNodeLeft));
    n.right = link(get32(p + kNodeRight));
    n.record = get32(p + kNodeRecord);
    n.arc = get32(p + kNodeArc);
    n.name = reinterpret_cast<const char*>(p + kNodeFixed);
  });
  // The root lies at offset 0 and has arc 0: identifiers are built by
  // climbing parent links up to the node with arc 0.
  if (!ok || nodes[0].arc != 0) return false;
  if (!nameIndexIsTree(nodes.get(), count, nodes[0].child)) return false;
  out->nodes = std::move(nodes);
  out->count = count;
  return true;
}
