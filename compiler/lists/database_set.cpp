/*
 * Finds a database in the fixed four-entry table by display name or by kind; no match gives 0 or
 * nullptr.
 */
#include "compiler/lists/database_set.h"

#include <strings.h>

#include <string>

int MibDatabaseKind(std::string_view displayName) {
  const std::string name(displayName);
  // The size check rejects a name that strcasecmp would cut short at an inner NUL.
  for (const MibDatabaseInfo& db : kMibDatabases)
    if (::strcasecmp(name.c_str(), db.displayName) == 0 && name.size() == std::string_view(db.displayName).size())
      return db.kind;
  return 0;
}

const MibDatabaseInfo* MibDatabaseByKind(int kind) {
  if (kind < 1 || kind > kMibDatabaseCount) return nullptr;
  return &kMibDatabases[static_cast<size_t>(kind - 1)];
}
