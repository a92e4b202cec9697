/*
 * Thin wrappers over the MIB folder's identifier index: the text lookups give an empty string for
 * an object that is not missing, and the below-node question asks the loaded database's index
 * under the MIB lock.
 */
#include "browser/walk/walk_missing.h"

#include "mibdb/db/mib.h"
#include "mibdb/index/module_index.h"

std::string MissingObjectText(const uint32_t* ids, uint32_t count) {
  const mibindex::MissingObject missing = mibindex::missingObjectOf(ids, count);
  return missing.missing() ? missing.text() : std::string();
}

std::string MissingObjectTextOfOid(const std::string& oidText) {
  const mibindex::MissingObject missing = mibindex::missingObjectOfText(oidText);
  return missing.missing() ? missing.text() : std::string();
}

bool MissingObjectsBelow(const uint32_t* nodeIds, uint32_t count) {
  MibLockGuard lock(mib_lock());
  const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase();
  // False when no database index is loaded.
  return index && index->holdsBelow(nodeIds, count);
}

std::string ModuleOfMissingName(std::string_view name) { return mibindex::moduleOfMissingText(name); }
