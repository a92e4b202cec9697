// Conversion of the raw node area of a database file into linked MibNode
// values, checking every link against the area (internal to mibdb).
#pragma once

#include <cstdint>
#include <memory>

#include "mibdb/db/mib.h"

struct MibNodeArea {
  std::unique_ptr<MibNode[]> nodes;  // nodes[0] is the root
  uint32_t count = 0;
};

// Builds the nodes of `raw` (`size` bytes; the root at offset 0). Every node
// reachable from the root through first-child and next-sibling links is
// converted; descriptors point into `raw`, which must outlive the result.
// Refused (false): a node or descriptor that runs past the area, a link that
// does not land on a reached node, a chain that meets a node twice (a loop or
// a shared node), a parent link that is not the node's parent, a name index
// that meets a node twice.
bool mibBuildNodeArea(const unsigned char* raw, uint32_t size, MibNodeArea* out);
