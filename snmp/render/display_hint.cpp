#include "snmp/render/display_hint.h"

#include "mibdb/db/mib.h"

#include <unordered_map>

namespace {

std::string findHint(const char* name) {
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

}  // namespace

std::string DisplayHintOfConvention(const char* name) {
  if (!name) return {};
  // Every value of a walk asks again for the few conventions of its
  // objects; the answers hold until another database is loaded. The lock
  // the caller holds guards the cache too.
  static std::unordered_map<std::string, std::string> cache;
  static uint64_t cachedLoad = 0;
  if (cachedLoad != mib_load_count()) {
    cache.clear();
    cachedLoad = mib_load_count();
  }
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  std::string hint = findHint(name);
  // The table has one entry per convention of the database; a bound all the same.
  if (cache.size() < 4096) cache.emplace(name, hint);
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
