// Identifier helpers: comparison and copying of MibOid values. They use
// neither the tree nor the loaded database.
#include <climits>
#include <new>

#include "mibdb/db/mib.h"

namespace {

// a minus b, kept inside int so that the sign is always right.
int difference(int64_t a, int64_t b) {
  int64_t d = a - b;
  if (d > INT_MAX) return INT_MAX;
  if (d < INT_MIN) return INT_MIN;
  return int(d);
}

int compareFirst(const MibOid* a, const MibOid* b, uint32_t na, uint32_t nb) {
  uint32_t common = na < nb ? na : nb;
  for (uint32_t i = 0; i < common; ++i) {
    if (a->ids[i] != b->ids[i]) return difference(a->ids[i], b->ids[i]);
  }
  return difference(na, nb);
}

}  // namespace

int mib_oid_compare(const MibOid* a, const MibOid* b) { return compareFirst(a, b, a->count, b->count); }

int mib_oid_compare_prefix(const MibOid* a, const MibOid* b, int n) {
  if (n < 1) return 0;
  uint32_t limit = uint32_t(n);
  return compareFirst(a, b, a->count < limit ? a->count : limit, b->count < limit ? b->count : limit);
}

// The new array is filled before the previous one is released, so copying an
// identifier onto itself is safe; on failure the target keeps its array.
MibOid* mib_oid_copy(MibOid* target, const MibOid* source) {
  uint32_t* previous = target ? target->ids : nullptr;
  MibOid* result = mib_oid_duplicate(target, source);
  if (result) delete[] previous;
  return result;
}

MibOid* mib_oid_duplicate(MibOid* target, const MibOid* source) {
  bool created = false;
  if (!target) {
    target = new (std::nothrow) MibOid;
    if (!target) return nullptr;
    created = true;
  }
  uint32_t* ids = nullptr;
  if (source->count > 0) {
    ids = new (std::nothrow) uint32_t[source->count];
    if (!ids) {
      if (created) delete target;
      return nullptr;
    }
    for (uint32_t i = 0; i < source->count; ++i) ids[i] = source->ids[i];
  }
  target->ids = ids;
  target->count = source->count;
  return target;
}

void mib_oid_assign(MibOid* target, const MibOid* source) {
  for (uint32_t i = 0; i < source->count; ++i) target->ids[i] = source->ids[i];
  target->count = source->count;
}

void mib_oid_release(MibOid* oid) {
  if (!oid) return;
  delete[] oid->ids;
  oid->ids = nullptr;
  oid->count = 0;
}
