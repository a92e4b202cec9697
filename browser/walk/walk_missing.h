// Variables whose object the current database lacks, named from the MIB
// folder's identifier index with the module that defines them, so that the
// operator can add that module to the database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "hrSystemUptime.0 (HOST-RESOURCES-MIB, not in this database)" for such a
// variable; empty when the database holds its object or nothing names it.
std::string MissingObjectText(const uint32_t* ids, uint32_t count);
// The same for dotted identifier text (".1.3.6.1.2.1.25.1.1.0").
std::string MissingObjectTextOfOid(const std::string& oidText);
// Whether a variable below the database's leaf node of nodeIds can be named
// so at all: only when the index names a node below that node. False tells
// that MissingObjectText is empty for every identifier below it.
bool MissingObjectsBelow(const uint32_t* nodeIds, uint32_t count);

// The module such a name was written with; empty for any other name.
std::string ModuleOfMissingName(std::string_view name);
