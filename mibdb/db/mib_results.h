// The static result areas of the resolution calls (internal to mibdb). Each
// call overwrites them; callers copy what they keep under mib_lock().
#pragma once

#include <cstdint>

#include "mibdb/db/mib.h"

// The result identifier: at most kMibMaxSubIds sub-identifiers.
extern MibOid gMibResultOid;
extern uint32_t gMibResultIds[kMibMaxSubIds];
// The result text of mib_oid_to_name / mib_oid_to_numeric.
extern char gMibResultText[kMibTextArea];

// Builds an identifier in the static result array; refuses to go past it.
struct MibOidBuilder {
  uint32_t count = 0;
  bool push(uint32_t id) {
    if (count >= kMibMaxSubIds) return false;
    gMibResultIds[count++] = id;
    return true;
  }
  const MibOid* result() {
    gMibResultOid.count = count;
    gMibResultOid.ids = gMibResultIds;
    return &gMibResultOid;
  }
};

// Builds the full identifier of `node` (its arcs from the top down, found by
// climbing the parent links) in the result area; nullptr when it is longer
// than the area.
const MibOid* mibIdentifierOf(const MibNode* node);
