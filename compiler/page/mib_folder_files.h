// The files of the MIB folder that the Compiler page lists.
#pragma once

#include <QStringList>
#include <string>

// Names of the MIB source modules: "*.my", then "*.mib", then "*.txt" (the
// way many vendors ship their modules). Each group sorted by name; letter
// case is ignored in the patterns and the order.
QStringList MibSourceFiles(const std::string& mibFolder);

// Names of the compiled modules ("*.int"), sorted by name.
QStringList CompiledMibFiles(const std::string& mibFolder);
