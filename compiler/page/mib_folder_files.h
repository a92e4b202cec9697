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

// When the file is a document that holds modules among its prose and page
// layout, or several modules: writes each module's text as MODULE.my into
// the MIB folder (a module the folder holds already is kept as it is) and
// returns true. False for a file of one module or of none, which is copied
// as it is.
bool WriteDocumentModules(const std::string& path, const std::string& mibFolder);
