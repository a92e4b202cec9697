/*
 * Finds the compiled ".int" files that a module needs by walking its imports breadth first. A
 * helper first maps each module name to one file of the folder, preferring the file named after
 * the module. The walk then reads each reached file's import lists and queues module names it has
 * not seen. Files are listed in the order they are reached, so the starting module's own file
 * comes first.
 */
#include "compiler/page/module_imports.h"

#include <deque>
#include <set>
#include <unordered_map>

#include "compiler/page/mib_folder_files.h"
#include "compiler/smi/int_format.h"

namespace {

// Module name -> the compiled file that holds it. A file named after the
// module is taken over any other that also holds it.
std::unordered_map<std::string, std::string> ModuleFilesOfFolder(const std::string& mibFolder) {
  std::unordered_map<std::string, std::string> files;
  for (const QString& name : CompiledMibFiles(mibFolder)) {
    const std::string file = name.toLocal8Bit().toStdString();
    std::vector<std::string> modules;
    std::string error;
    // A file whose module names cannot be read is skipped, so its modules can only be found in
    // other files.
    if (!smi::readIntModuleNames(mibFolder + file, &modules, &error)) continue;
    for (const std::string& module : modules) {
      const bool ownName = file == module + ".int";
      auto [at, added] = files.try_emplace(module, file);
      // try_emplace keeps the first file found for a module, and only a file named "<module>.int"
      // replaces it. If "IF-MIB" is first seen in "all.int" and then in "IF-MIB.int", the second
      // file wins; in the other order, "all.int" never replaces it.
      if (!added && ownName) at->second = file;
    }
  }
  return files;
}

}  // namespace

std::vector<std::string> ModuleFilesWithImports(const std::string& mibFolder, const std::string& module) {
  const auto files = ModuleFilesOfFolder(mibFolder);
  std::vector<std::string> needed;
  // Holds every name ever queued, starting with the module itself, so each name is queued once
  // however many modules import it.
  std::set<std::string> seenModules{module};
  std::set<std::string> seenFiles;
  std::deque<std::string> waiting{module};
  while (!waiting.empty()) {
    const std::string name = waiting.front();
    waiting.pop_front();
    const auto file = files.find(name);
    // A name that no file holds, such as a base module, is dropped without reading anything.
    if (file == files.end()) continue;
    // When two reached modules share one file, that file is listed and read only once.
    if (!seenFiles.insert(file->second).second) continue;
    needed.push_back(file->second);
    std::vector<smi::Module> modules;
    std::string error;
    // A file that cannot be read stays in the result, but its imports are not followed.
    if (!smi::readIntFile(mibFolder + file->second, &modules, &error)) continue;
    for (const smi::Module& m : modules)
      for (const smi::Import& import : m.imports)
        if (seenModules.insert(import.module).second) waiting.push_back(import.module);
  }
  return needed;
}
