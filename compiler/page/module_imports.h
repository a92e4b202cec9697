// Which compiled modules of the MIB folder a module needs: itself and what
// it imports, found by module name as the loader finds them.
#pragma once

#include <string>
#include <vector>

// The compiled-module files (names in the MIB folder) that hold the module
// and every module it imports, transitively: the module's own first. A
// module no compiled file holds (the SMI's base modules, which the loader
// knows itself) is left out. Empty when no compiled file holds the module.
// Reads the folder's files: for a worker thread.
std::vector<std::string> ModuleFilesWithImports(const std::string& mibFolder, const std::string& module);
