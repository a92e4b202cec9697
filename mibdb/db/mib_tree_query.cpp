// Questions about the loaded tree: the record of an identifier, children,
// and the next node in tree order.
#include <new>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_results.h"
#include "mibdb/db/mib_state.h"

namespace {

// Walks down from the root as far as the identifier names nodes. Stops early
// at a node without children (the remaining sub-identifiers are an instance).
// nullptr when a sub-identifier below an inner node names no child.
const MibNode* walkToNode(const MibOid* oid, uint32_t* matched) {
  const MibNode* n = mibState().root;
  uint32_t i = 0;
  if (oid) {
    for (; i < oid->count && mibChild(n); ++i) {
      const MibNode* c = mibFindArc(mibChild(n), oid->ids[i]);
      if (!c || c->arc != oid->ids[i]) return nullptr;
      n = c;
    }
  }
  *matched = i;
  return n;
}

// The next node in tree order after the subtree of n: the next sibling of n
// or of its nearest ancestor that has one.
const MibOid* nextAfterSubtree(const MibNode* n) {
  // No identifier is deeper than kMibMaxSubIds: a longer climb is a loop.
  for (uint32_t depth = 0; n && mibParent(n) && depth <= kMibMaxSubIds; n = mibParent(n), ++depth) {
    if (MibNode* next = mibNext(n)) return mibIdentifierOf(next);
  }
  return nullptr;
}

}  // namespace

int mib_lookup_record(const MibOid* oid, MibRecord** record, MibOid* matched) {
  if (record) *record = nullptr;
  int code = mib_ensure_loaded();
  if (code != MIB_OK) return code;
  uint32_t depth = 0;
  const MibNode* n = walkToNode(oid, &depth);
  if (!n) return mibState().fileChanged ? MIB_UNREADABLE : MIB_NOT_FOUND;
  if (matched) {
    delete[] matched->ids;
    matched->ids = nullptr;
    matched->count = 0;
    if (depth > 0) {
      matched->ids = new (std::nothrow) uint32_t[depth];
      if (!matched->ids) return MIB_UNREADABLE;
      for (uint32_t i = 0; i < depth; ++i) matched->ids[i] = oid->ids[i];
      matched->count = depth;
    }
  }
  MibRecord* r = nullptr;
  code = mib_read_record(n->record, &r);
  if (mibState().fileChanged) {  // the way to the node was read from a changed file
    mib_free_record(r);
    return MIB_UNREADABLE;
  }
  if (record)
    *record = r;
  else
    mib_free_record(r);
  return code;
}

MibChild* mib_children(const MibOid* oid) {
  if (mib_ensure_loaded() != MIB_OK) return nullptr;
  uint32_t depth = 0;
  const MibNode* n = walkToNode(oid, &depth);
  if (!n || !mibChild(n) || (oid && depth < oid->count)) return nullptr;
  size_t count = 0;
  for (const MibNode* c = mibChild(n); c; c = mibNext(c)) ++count;
  auto* list = new (std::nothrow) MibChild[count + 1];
  if (!list) return nullptr;
  size_t i = 0;
  for (const MibNode* c = mibChild(n); c; c = mibNext(c)) list[i++] = {c->arc, c->name};
  list[i] = {0, nullptr};
  if (mibState().fileChanged) {
    delete[] list;
    return nullptr;
  }
  return list;
}

void mib_free_children(MibChild* children) { delete[] children; }

int mib_has_children(const MibOid* oid) {
  if (mib_ensure_loaded() != MIB_OK) return 0;
  uint32_t depth = 0;
  const MibNode* n = walkToNode(oid, &depth);
  const bool has = n && mibChild(n) && (!oid || depth == oid->count);
  return has && !mibState().fileChanged ? 1 : 0;
}

namespace {

const MibOid* nextOid(const MibOid* oid) {
  const MibNode* root = mibState().root;
  if (!oid || oid->count == 0) {
    MibOidBuilder b;
    b.push(root->arc);
    return b.result();
  }
  const MibNode* n = root;
  for (uint32_t i = 0; i < oid->count && mibChild(n); ++i) {
    const MibNode* c = mibFindArc(mibChild(n), oid->ids[i]);
    if (c && c->arc == oid->ids[i]) {
      n = c;
      continue;
    }
    // The identifier leaves the tree here: the first sibling with a greater
    // arc comes next in tree order; with none, the subtree of n is done.
    if (c) return mibIdentifierOf(c);
    return nextAfterSubtree(n);
  }
  // Below a leaf the remaining sub-identifiers are an instance of it.
  if (MibNode* child = mibChild(n)) return mibIdentifierOf(child);
  return nextAfterSubtree(n);
}

}  // namespace

const MibOid* mib_next_oid(const MibOid* oid) {
  if (mib_ensure_loaded() != MIB_OK) return nullptr;
  const MibOid* result = nextOid(oid);
  return mibState().fileChanged ? nullptr : result;
}
