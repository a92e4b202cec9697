/*
 * Fixed tables that the loader uses without any module source: the SMI's named nodes with their
 * object identifiers, and the base type names with their record kinds. baseNodes builds its list
 * once, on first call, and returns that same vector ever after; findBaseNode and baseTypeKind scan
 * linearly with exact, case-sensitive matches.
 */
#include "tools/rivirir/base_smi.h"

#include "mibdb/db/mib.h"

namespace rivirir {

const std::vector<BaseNode>& baseNodes() {
  static const std::vector<BaseNode> nodes = {
      {"ccitt", {0}},
      {"zeroDotZero", {0, 0}},
      {"iso", {1}},
      {"org", {1, 3}},
      {"dod", {1, 3, 6}},
      {"internet", {1, 3, 6, 1}},
      {"directory", {1, 3, 6, 1, 1}},
      {"mgmt", {1, 3, 6, 1, 2}},
      {"mib-2", {1, 3, 6, 1, 2, 1}},
      {"transmission", {1, 3, 6, 1, 2, 1, 10}},
      {"experimental", {1, 3, 6, 1, 3}},
      {"private", {1, 3, 6, 1, 4}},
      {"enterprises", {1, 3, 6, 1, 4, 1}},
      {"security", {1, 3, 6, 1, 5}},
      {"snmpV2", {1, 3, 6, 1, 6}},
      {"snmpDomains", {1, 3, 6, 1, 6, 1}},
      {"snmpProxys", {1, 3, 6, 1, 6, 2}},
      {"snmpModules", {1, 3, 6, 1, 6, 3}},
      {"joint-iso-ccitt", {2}},
  };
  return nodes;
}

// Returns a pointer into the static list, valid for the whole program, or nullptr for an unknown
// name.
const BaseNode* findBaseNode(std::string_view name) {
  for (const auto& n : baseNodes())
    if (name == n.name) return &n;
  return nullptr;
}

int baseTypeKind(std::string_view name) {
  struct Entry {
    std::string_view name;
    uint32_t kind;
  };
  // Several names share a kind, such as BITS and BIT STRING, or IpAddress and NetworkAddress.
  static constexpr Entry kTypes[] = {
      {"INTEGER", MIB_KIND_INTEGER},
      {"Integer32", MIB_KIND_INTEGER32},
      {"OCTET STRING", MIB_KIND_OCTET_STRING},
      {"OBJECT IDENTIFIER", MIB_KIND_OBJECT_IDENTIFIER},
      {"ObjectName", MIB_KIND_OBJECT_IDENTIFIER},
      {"NotificationName", MIB_KIND_OBJECT_IDENTIFIER},
      {"BIT STRING", MIB_KIND_BIT_STRING},
      {"BITS", MIB_KIND_BIT_STRING},
      {"IpAddress", MIB_KIND_IPADDRESS},
      {"NetworkAddress", MIB_KIND_IPADDRESS},
      {"NsapAddress", MIB_KIND_NSAPADDRESS},
      {"Counter", MIB_KIND_COUNTER},
      {"Counter32", MIB_KIND_COUNTER32},
      {"Counter64", MIB_KIND_COUNTER64},
      {"Gauge", MIB_KIND_GAUGE},
      {"Gauge32", MIB_KIND_GAUGE32},
      {"TimeTicks", MIB_KIND_TIMETICKS},
      {"Opaque", MIB_KIND_OPAQUE},
      {"UInteger32", MIB_KIND_UINTEGER32},
      {"Unsigned32", MIB_KIND_UINTEGER32},
      {"NULL", MIB_KIND_NULL},
  };
  for (const auto& t : kTypes)
    if (t.name == name) return static_cast<int>(t.kind);
  // -1 also covers names differing only in case, such as "integer".
  return -1;
}

}  // namespace rivirir
