// The modules that go into one database: the listed ones in list order, then
// those they import, found by module name (never by file name) among the
// listed modules, the compiled modules of the list's folder and, compiled on
// the fly, the MIB sources of that folder; then the same in each further
// folder for imports (rivirir -I, MIBDIRS), in their order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "compiler/smi/module_ast.h"
#include "tools/rivirir/list_file.h"

namespace rivirir {

struct LoadedModule {
  smi::Module ast;
  std::string origin;       // the file it was read from
  uint32_t tableIndex = 0;  // position in the database's module table
  bool baseSmi = false;     // one of the modules that define the SMI itself
  // Names defined by the module: values (several when a vendor module places
  // one name twice) and types (textual conventions, type assignments, macros).
  // The keys are the definitions' own names.
  std::unordered_map<std::string_view, std::vector<const smi::Definition*>> values;
  std::unordered_map<std::string_view, const smi::Definition*> types;
  // Imported name -> the import clause that names it.
  std::unordered_map<std::string, const smi::Import*> importOf;
  // Compliance and capabilities statements that cannot be placed: left out
  // of the database on their own, the module stays.
  std::unordered_set<const smi::Definition*> unplacedStatements;

  smi::DiagLocation at(const smi::Position& p) const { return {ast.sourcePath, p.line, p.column}; }
};

// Modules whose content the loader knows without their source.
bool isBaseSmiModule(const std::string& name);
// The current name of a module that real modules still import under an old
// RFC-numbered name (RFC-1213 for RFC1213-MIB), or nullptr.
const char* currentModuleName(const std::string& legacyName);

// An import whose module could not be found (already reported).
struct MissingImport {
  LoadedModule* importer = nullptr;
  const smi::Import* import = nullptr;
  std::string unreadableFile;  // the file that holds the module but could not be read; empty: none holds it
};

class ModuleCatalog {
 public:
  ModuleCatalog(std::string folder, smi::DiagnosticSink& diags, std::vector<std::string> importFolders = {});

  // Loads the modules of one listed file. False when it cannot be read (reported).
  bool addListed(const ListEntry& entry, const std::string& listPath);
  // Loads every imported module, transitively. Imports that stay missing are
  // reported and kept in missingImports(). A legacy module name is replaced
  // by its current one only when no module has the legacy name itself.
  void loadImports();
  const std::vector<MissingImport>& missingImports() const { return missing_; }

  // By module name (or by the legacy name an import used for it).
  LoadedModule* find(const std::string& name) const;
  // In module-table order: listed modules first, then imported ones.
  const std::vector<std::unique_ptr<LoadedModule>>& modules() const { return modules_; }
  // Whether the module came from a file named in the list.
  bool isListed(const LoadedModule& m) const { return listedFiles_.count(m.origin) > 0; }

  // Takes the given modules out of the database: find() no longer sees them
  // and the others close up in the module table. They stay alive (their
  // definitions may still be referred to by messages).
  void leaveOut(const std::vector<const LoadedModule*>& modules);
  size_t leftOutCount() const { return leftOut_.size(); }

  // Lets go of the imported names each import clause lists, once every
  // module is loaded and the modules left out are known: from then on a
  // module's imports are looked up through importOf alone.
  void releaseImportedSymbols();

 private:
  bool loadFile(const std::string& path, const smi::DiagLocation& from);
  // Loads the module of that name from the folder unless it is loaded. When
  // it is in a file that cannot be read, *unreadable names that file.
  bool loadModule(const std::string& name, const smi::DiagLocation& at, std::string* unreadable = nullptr);
  void addModule(smi::Module m, const std::string& origin);
  void indexFolder();

  void indexOneFolder(const std::string& folder);

  std::string folder_;
  std::vector<std::string> importFolders_;  // each ends in '/'
  smi::DiagnosticSink& diags_;
  std::vector<std::unique_ptr<LoadedModule>> modules_;
  std::vector<std::unique_ptr<LoadedModule>> leftOut_;
  std::unordered_map<std::string, LoadedModule*> byName_;
  std::unordered_map<std::string, std::string> legacyNames_;  // legacy -> current, as applied
  std::vector<MissingImport> missing_;
  std::unordered_set<std::string> listedFiles_;
  std::unordered_set<std::string> filesRead_;
  bool folderIndexed_ = false;
  std::map<std::string, std::string> compiledInFolder_;  // module -> .int path
  std::map<std::string, std::string> sourcesInFolder_;   // module -> source path
};

}  // namespace rivirir
