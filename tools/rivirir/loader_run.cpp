/*
 * Runs the loader end to end: it reads the list, loads the listed and imported modules into a
 * catalog, and builds and writes the database. It then writes the definitions file and, when
 * asked, an identifier index. A failure that stops the run returns exit code 2 with its messages;
 * modules left out only raise the exit code to 1.
 */
#include "tools/rivirir/loader_run.h"

#include <memory>

#include "compiler/smi/diagnostics.h"
#include "mibdb/db/mib.h"
#include "mibdb/db/mib_writer.h"
#include "mibdb/index/module_index.h"
#include "tools/rivirir/database_builder.h"
#include "tools/rivirir/definition_writer.h"
#include "tools/rivirir/list_file.h"
#include "tools/rivirir/module_catalog.h"
#include "tools/rivirir/module_selection.h"

namespace rivirir {

LoaderResult runLoader(const std::string& listPath, const std::string& output, bool releaseMemory) {
  return runLoader(listPath, output, LoaderOptions{}, releaseMemory);
}

LoaderResult runLoader(const std::string& listPath, const std::string& output, const LoaderOptions& options,
                       bool releaseMemory) {
  LoaderResult result;
  std::vector<ListEntry> entries;
  std::string error;
  if (!readListFile(listPath, &entries, &error)) {
    result.exitCode = 2;
    result.messages = listPath + ": error: " + error + "\n";
    return result;
  }
  if (entries.empty()) {
    result.exitCode = 2;
    result.messages = listPath + ": error: the list names no compiled module\n";
    return result;
  }
  result.listRead = true;
  smi::DiagnosticSink diags;
  auto catalogOwner = std::make_unique<ModuleCatalog>(folderOf(listPath), diags, options.importFolders);
  ModuleCatalog& catalog = *catalogOwner;
  // Once released, the catalog is never destroyed; with releaseMemory true, the unique_ptr frees
  // it on return.
  if (!releaseMemory) (void)catalogOwner.release();
  size_t unreadableFiles = 0;
  for (const auto& e : entries)
    if (!catalog.addListed(e, listPath)) ++unreadableFiles;
  catalog.loadImports();
  leaveOutUnloadableModules(catalog, diags);
  catalog.releaseImportedSymbols();
  // Unreadable listed files never reach the catalog, so they are added to its own count of modules
  // left out.
  result.modulesLeftOut = catalog.leftOutCount() + unreadableFiles;
  // Modules left out are reported as errors, but the others still make a
  // database; only when nothing of the list remains is there none to write.
  bool anyListed = false;
  for (const auto& m : catalog.modules()) anyListed = anyListed || catalog.isListed(*m);
  if (!anyListed) {
    result.messages = smi::renderAll(diags.all());
    result.messages += output + ": error: no module of the list could be loaded; the database is not written\n";
    result.exitCode = 2;
    return result;
  }
  bool written = false;
  {
    // The database's nodes and texts are let go once the file is written:
    // the definitions file is built from the modules alone.
    MibDatabaseWriter writer;
    {
      // The builder lives only in this block and the diagnostics are rendered after it, so the
      // messages include every build report. The writer's block ends before the definitions file
      // is made, and that file reads the database back from disk.
      DatabaseBuilder builder(catalog, diags);
      builder.build(writer);
    }
    result.messages = smi::renderAll(diags.all());
    written = writer.writeFile(output, &error);
  }
  if (!written) {
    result.messages += output + ": error: " + error + "\n";
    result.exitCode = 2;
    return result;
  }
  // This runs only after the database file exists, since it hashes the written database.
  if (!writeDefinitionFile(catalog, output, &error)) {
    // The database is whole without its companion; it only shows less.
    result.messages += output + ": warning: no definitions file written: " + error + "\n";
  }
  result.modulesWritten = catalog.modules().size();
  result.exitCode = result.modulesLeftOut > 0 ? 1 : 0;
  if (!options.indexPath.empty()) {
    // The index is built from the written database, opened with mib_open_file under mib_lock.
    // mib_open_file("") is called whatever the outcome, and an index failure sets exit code 2 even
    // though the database stays written.
    MibLockGuard lock(mib_lock());
    if (mib_open_file(output.c_str()) != MIB_OK || !mibindex::writeIndexOfLoadedDatabase(options.indexPath, &error)) {
      result.messages += options.indexPath + ": error: " + (error.empty() ? "cannot read the database written" : error) + "\n";
      result.exitCode = 2;
    }
    mib_open_file("");
  }
  return result;
}

// For example, one module and nothing left out gives "1 module written, 0 left out".
std::string summaryLine(const LoaderResult& result) {
  return std::to_string(result.modulesWritten) + (result.modulesWritten == 1 ? " module" : " modules") + " written, " +
         std::to_string(result.modulesLeftOut) + " left out\n";
}

}  // namespace rivirir
