#include "snmp/render/display_hint.h"

#include "mibdb/db/mib.h"

std::string DisplayHintOfConvention(const char* name) {
  std::string hint;
  std::string convention = name ? name : "";
  // A convention may be defined over another one; the nearest hint counts.
  for (int depth = 0; depth < 8 && !convention.empty() && hint.empty(); ++depth) {
    MibRecord* tc = nullptr;
    if (mib_tc_lookup(convention.c_str(), &tc) != MIB_OK || !tc) break;
    if (tc->units) hint = tc->units;
    convention = (tc->kind == MIB_KIND_TC && tc->detail) ? tc->detail : "";
    mib_free_record(tc);
  }
  return hint;
}

std::string LookUpDisplayHint(const uint32_t* ids, uint32_t count) {
  MibOid oid{count, const_cast<uint32_t*>(ids)};
  MibLockGuard guard(mib_lock());
  MibRecord* record = nullptr;
  if (mib_lookup_record(&oid, &record, nullptr) != MIB_OK || !record) return {};
  std::string convention = (record->kind == MIB_KIND_TC && record->detail) ? record->detail : "";
  mib_free_record(record);
  return convention.empty() ? std::string() : DisplayHintOfConvention(convention.c_str());
}
