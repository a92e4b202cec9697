// What the loader knows without any module source: the nodes that the SMI
// itself defines (SNMPv2-SMI, RFC1155-SMI) and the base types. These form
// module 0 of every database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivirir {

// Name of module 0 in the module table.
inline constexpr const char* kBaseModuleName = "SMI-BASE";

struct BaseNode {
  const char* name;
  std::vector<uint32_t> oid;
};

// In an order where every parent comes before its children.
const std::vector<BaseNode>& baseNodes();
const BaseNode* findBaseNode(std::string_view name);

// The record kind of a base type ("Counter32" 8, "IpAddress" 5, "INTEGER" 0,
// ...), or -1 for a name that is not a base type.
int baseTypeKind(std::string_view name);

}  // namespace rivirir
