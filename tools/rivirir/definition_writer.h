// Writes the definitions file (mibdb/defs/definition_file.h) beside a
// database the loader has just written: per module and definition what the
// database's own layout has no place for, resolved across the modules the
// way the database was (ranges, sizes, enumerations and display hints
// through textual conventions). LAST-UPDATED and ORGANIZATION, which the
// compiled modules do not keep, are read from the module's source file when
// it is still there.
#pragma once

#include <string>

#include "tools/rivirir/module_catalog.h"

namespace rivirir {

// False with a message when the database cannot be read back or the file
// cannot be written; the database itself is complete either way.
bool writeDefinitionFile(ModuleCatalog& catalog, const std::string& databasePath, std::string* error);

}  // namespace rivirir
