/*
 * Builds the set of modules for one database. Listed files go in first through loadFile, which
 * decodes compiled .int bytes or compiles a MIB source, and addModule appends each module to the
 * table and indexes its definitions and imports. loadImports then walks the table as it grows and
 * resolves each import by module name through loadModule, which indexes the list's folder and the
 * import folders once and tries compiled files before sources. Imports that stay unresolved are
 * reported and kept for the selection step, which may call leaveOut. releaseImportedSymbols must
 * wait until then, because loadImports still reads each clause's symbols.
 */
#include "tools/rivirir/module_catalog.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "compiler/smi/parser.h"
#include "tools/rivirir/base_smi.h"

namespace rivirir {

namespace {

// Compares case-insensitively by lowering only the string's characters, so the suffix must be
// given in lower case; "IF-MIB.INT" matches ".int".
bool hasSuffix(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// A file counts as compiled only when it begins with the whole .int magic; shorter files and any
// others are treated as MIB sources.
bool looksCompiled(const std::string& bytes) {
  return bytes.size() >= sizeof smi::kIntMagic && std::memcmp(bytes.data(), smi::kIntMagic, sizeof smi::kIntMagic) == 0;
}

// An import of nothing but what the loader knows by itself (the SMI macros,
// base types and nodes), such as "TEXTUAL-CONVENTION FROM SNMPv2-TC", needs
// no module.
bool onlyBaseSymbols(const smi::Import& imp) {
  // An import clause that lists no symbols at all also counts as base-only, since the loop never
  // runs.
  for (const auto& s : imp.symbols)
    if (!smi::isMacroKeyword(s.name) && baseTypeKind(s.name) < 0 && !findBaseNode(s.name)) return false;
  return true;
}

}  // namespace

bool isBaseSmiModule(const std::string& name) {
  return name == "SNMPv2-SMI" || name == "RFC1155-SMI" || name == "RFC1065-SMI" || name == "SNMPv2-CONF" ||
         name == "RFC-1212" || name == "RFC-1215";
}

const char* currentModuleName(const std::string& legacyName) {
  // Old names of modules, from the RFC numbers they were published under,
  // that vendor modules still import.
  static const std::unordered_map<std::string, const char*> kNames = {
      {"RFC-1213", "RFC1213-MIB"},     {"RFC1213", "RFC1213-MIB"},      {"RFC1158-MIB", "RFC1213-MIB"},
      {"RFC1156-MIB", "RFC1213-MIB"},  {"RFC1066-MIB", "RFC1213-MIB"},  {"RFC1212", "RFC-1212"},
      {"RFC-1212-MIB", "RFC-1212"},    {"RFC1215", "RFC-1215"},         {"RFC-1215-MIB", "RFC-1215"},
      {"RFC1155", "RFC1155-SMI"},      {"RFC-1155", "RFC1155-SMI"},     {"RFC1065-SMI", "RFC1155-SMI"},
      {"RFC1271-MIB", "RMON-MIB"},     {"RFC1286-MIB", "BRIDGE-MIB"},   {"RFC1315-MIB", "FRAME-RELAY-DTE-MIB"},
      {"RFC1316-MIB", "CHARACTER-MIB"}, {"RFC1573-MIB", "IF-MIB"},      {"RFC1398-MIB", "EtherLike-MIB"},
      {"RFC1643-MIB", "EtherLike-MIB"}, {"RFC1514-MIB", "HOST-RESOURCES-MIB"},
      {"RFC1903-MIB", "SNMPv2-TC"},    {"RFC1902-MIB", "SNMPv2-SMI"},   {"RFC1904-MIB", "SNMPv2-CONF"},
  };
  // Any name not in the table, including a current name, gives nullptr.
  auto it = kNames.find(legacyName);
  return it == kNames.end() ? nullptr : it->second;
}

ModuleCatalog::ModuleCatalog(std::string folder, smi::DiagnosticSink& diags, std::vector<std::string> importFolders)
    : folder_(std::move(folder)), importFolders_(std::move(importFolders)), diags_(diags) {
  // Each import folder gets a trailing '/' so that indexOneFolder can append file names directly;
  // an empty entry becomes "/".
  for (auto& f : importFolders_)
    if (f.empty() || f.back() != '/') f += '/';
}

// The name as given is tried first, and a legacy name that loadImports has applied only after
// that, so a module that really carries the legacy name wins over its current one.
LoadedModule* ModuleCatalog::find(const std::string& name) const {
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  if (auto legacy = legacyNames_.find(name); legacy != legacyNames_.end()) {
    it = byName_.find(legacy->second);
    if (it != byName_.end()) return it->second;
  }
  return nullptr;
}

// Kept modules are renumbered from 1 in their old order, so table indexes stay dense. Left-out
// modules move to leftOut_ rather than being freed, so pointers to them and their definitions stay
// valid.
void ModuleCatalog::leaveOut(const std::vector<const LoadedModule*>& modules) {
  std::unordered_set<const LoadedModule*> out(modules.begin(), modules.end());
  std::vector<std::unique_ptr<LoadedModule>> kept;
  for (auto& m : modules_) {
    if (out.count(m.get())) {
      if (auto it = byName_.find(m->ast.name); it != byName_.end() && it->second == m.get()) byName_.erase(it);
      leftOut_.push_back(std::move(m));
    } else {
      m->tableIndex = static_cast<uint32_t>(kept.size()) + 1;
      kept.push_back(std::move(m));
    }
  }
  modules_ = std::move(kept);
}

void ModuleCatalog::addModule(smi::Module m, const std::string& origin) {
  // The first module of a name wins and any later one is dropped. The warning is given only when
  // the later module comes from a different file and a different source path. Because find also
  // follows applied legacy names, a module with such a name is dropped too.
  if (LoadedModule* first = find(m.name)) {
    // The same module listed twice (rfc1213.int and RFC1213-MIB.int) is loaded once.
    if (first->origin != origin && first->ast.sourcePath != m.sourcePath)
      diags_.report(smi::DiagId::warn_duplicate_module, {m.sourcePath, m.where.line, m.where.column},
                    {smi::quoted(m.name), origin, first->origin});
    return;
  }
  auto lm = std::make_unique<LoadedModule>();
  lm->ast = std::move(m);
  lm->origin = origin;
  lm->tableIndex = static_cast<uint32_t>(modules_.size()) + 1;  // 0 is the built-in base
  lm->baseSmi = isBaseSmiModule(lm->ast.name);
  // This runs after the module is moved into lm, so the stored pointers and string_view keys refer
  // to the heap copy. Type-like names keep only their first definition; value names keep every
  // definition, in order.
  for (const auto& d : lm->ast.definitions) {
    bool isType = d.kind == smi::DefKind::TypeAssignment || d.kind == smi::DefKind::TextualConvention ||
                  d.kind == smi::DefKind::Macro;
    if (isType) lm->types.try_emplace(d.name, &d);
    else lm->values[d.name].push_back(&d);
  }
  // A name listed in several import clauses maps to the first clause that names it.
  for (const auto& imp : lm->ast.imports)
    for (const auto& s : imp.symbols) lm->importOf.try_emplace(s.name, &imp);
  // byName_ points at the heap object, which stays in place when its unique_ptr later moves into
  // modules_ or leftOut_.
  byName_[lm->ast.name] = lm.get();
  modules_.push_back(std::move(lm));
}

bool ModuleCatalog::loadFile(const std::string& path, const smi::DiagLocation& from) {
  // The path is recorded before it is read, so a file that fails is reported once and later calls
  // for it return true; loadModule therefore also checks find. Paths are compared as spelled, so
  // two spellings of one file are both read, and addModule removes the duplicate modules.
  if (!filesRead_.insert(path).second) return true;
  std::string bytes, error;
  if (!smi::readWholeFile(path, smi::SourceFile::kMaxSize, &bytes, &error)) {
    diags_.report(smi::DiagId::err_list_file, from, {error});
    return false;
  }
  std::vector<smi::Module> mods;
  if (looksCompiled(bytes)) {
    if (!smi::decodeIntFile(bytes, &mods, &error)) {
      diags_.report(smi::DiagId::err_int_file, from, {"'" + path + "': " + error});
      return false;
    }
  } else {
    // A MIB source: compiled here with the same parser as mibcomp.
    smi::SourceFile file(path, std::move(bytes));
    // Diagnostics go to a local sink first so that hasErrors reflects this file alone; each is
    // then copied into the run's sink together with its notes.
    smi::DiagnosticSink local;
    mods = smi::compileSource(file, local);
    for (const auto& d : local.all()) {
      smi::Diagnostic copy = d;
      auto& r = diags_.report(copy.id, copy.where, copy.args);
      r.notes = copy.notes;
    }
    // On any error no module of the source is added, although its diagnostics have been passed on.
    if (local.hasErrors()) return false;
  }
  for (auto& m : mods) addModule(std::move(m), path);
  return true;
}

void ModuleCatalog::releaseImportedSymbols() {
  // Swapping with an empty vector frees the storage, which clear would keep. Left-out modules are
  // emptied as well.
  for (const auto* list : {&modules_, &leftOut_})
    for (const auto& m : *list)
      for (auto& imp : m->ast.imports) std::vector<smi::ImportedSymbol>().swap(imp.symbols);
}

bool ModuleCatalog::addListed(const ListEntry& entry, const std::string& listPath) {
  // The path counts as listed even when it cannot be read.
  listedFiles_.insert(entry.path);
  return loadFile(entry.path, {listPath, entry.line, 1});
}

void ModuleCatalog::indexFolder() {
  // Indexing happens at most once, on the first lookup that misses, so a run whose imports all
  // resolve among the listed modules never reads the folders.
  if (folderIndexed_) return;
  folderIndexed_ = true;
  // The list's folder goes first. Because indexOneFolder keeps the first path found for each
  // module, earlier folders win.
  indexOneFolder(folder_);
  for (const auto& f : importFolders_) indexOneFolder(f);
}

void ModuleCatalog::indexOneFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  // Sorting makes the choice within a folder independent of readdir order: the first file in byte
  // order that holds a module is the one used.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    std::string path = folder + n;
    std::string error;
    if (hasSuffix(n, ".int")) {
      std::vector<std::string> mods;
      if (!smi::readIntModuleNames(path, &mods, &error)) continue;  // unreadable: not a candidate
      for (auto& m : mods) compiledInFolder_.try_emplace(m, path);
    } else if (hasSuffix(n, ".my") || hasSuffix(n, ".mib") || hasSuffix(n, ".txt") || hasSuffix(n, ".smi")) {
      std::string bytes;
      if (!smi::readWholeFile(path, smi::SourceFile::kMaxSize, &bytes, &error)) continue;
      smi::SourceFile file(path, std::move(bytes));
      // Only the module names are scanned here. The source is compiled later by loadFile, and only
      // if one of its modules is needed.
      for (auto& m : smi::scanModuleNames(file)) sourcesInFolder_.try_emplace(m, path);
    }
  }
}

// For one name, compiled files are tried before sources. *unreadable gets the first file that was
// tried without yielding the module, whether reading it failed or it loaded without defining that
// name.
bool ModuleCatalog::loadModule(const std::string& name, const smi::DiagLocation& at, std::string* unreadable) {
  if (find(name)) return true;
  indexFolder();
  for (const auto* files : {&compiledInFolder_, &sourcesInFolder_}) {
    auto f = files->find(name);
    if (f == files->end()) continue;
    if (loadFile(f->second, at) && find(name)) return true;
    if (unreadable && unreadable->empty()) *unreadable = f->second;
  }
  return false;
}

void ModuleCatalog::loadImports() {
  // modules_ grows while it is walked: imported modules join the end of the table.
  for (size_t i = 0; i < modules_.size(); ++i) {
    // modules_ may reallocate while imports are loaded, so `from` is fetched from modules_[i] anew
    // for each clause; the modules themselves stay in place on the heap.
    std::vector<const smi::Import*> imports;
    for (const auto& imp : modules_[i]->ast.imports) imports.push_back(&imp);
    for (const smi::Import* imp : imports) {
      const LoadedModule& from = *modules_[i];
      smi::DiagLocation at = from.at(imp->where);
      std::string unreadable;
      // A base SMI module needs no file, so it is skipped silently when no file provides it.
      if (loadModule(imp->module, at, &unreadable) || isBaseSmiModule(imp->module)) continue;
      // The current name is tried only when the import's own name cannot be found. On success the
      // mapping is recorded, so find answers the legacy name too: an import from RFC1213 that no
      // file defines loads RFC1213-MIB and warns.
      if (const char* current = currentModuleName(imp->module)) {
        if (isBaseSmiModule(current)) continue;
        if (loadModule(current, at)) {
          legacyNames_.try_emplace(imp->module, current);
          diags_.report(smi::DiagId::warn_legacy_module_name, at, {smi::quoted(imp->module), smi::quoted(current)});
          continue;
        }
      }
      // An unresolved import of base symbols only is dropped silently. Otherwise it is reported as
      // unreadable when a file held the name, or else as not found, naming the list's folder.
      if (onlyBaseSymbols(*imp)) continue;
      if (!unreadable.empty())
        diags_.report(smi::DiagId::err_module_unreadable, at,
                      {smi::quoted(imp->module), smi::quoted(modules_[i]->ast.name), smi::quoted(unreadable)});
      else
        diags_.report(smi::DiagId::err_module_not_found, at,
                      {smi::quoted(imp->module), smi::quoted(modules_[i]->ast.name), folder_});
      missing_.push_back({modules_[i].get(), imp, unreadable});
    }
  }
}

}  // namespace rivirir
