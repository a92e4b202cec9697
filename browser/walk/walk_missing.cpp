#include "browser/walk/walk_missing.h"

#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/index/module_index.h"

std::string MissingObjectText(const uint32_t* ids, uint32_t count) {
  const mibindex::MissingObject missing = mibindex::missingObjectOf(ids, count);
  return missing.missing() ? missing.text() : std::string();
}

std::string MissingObjectTextOfOid(const std::string& oidText) {
  std::vector<uint32_t> ids;
  {
    MibLockGuard lock(mib_lock());
    const MibOid* oid = mib_parse_numeric_oid(oidText.c_str());
    if (!oid || oid->count == 0) return {};
    ids.assign(oid->ids, oid->ids + oid->count);
  }
  return MissingObjectText(ids.data(), static_cast<uint32_t>(ids.size()));
}

std::string ModuleOfMissingName(std::string_view name) { return mibindex::moduleOfMissingText(name); }
