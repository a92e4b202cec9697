#include "tools/rivirir/loader_run.h"

#include "compiler/smi/diagnostics.h"
#include "mibdb/db/mib_writer.h"
#include "tools/rivirir/database_builder.h"
#include "tools/rivirir/list_file.h"
#include "tools/rivirir/module_catalog.h"

namespace rivirir {

LoaderResult runLoader(const std::string& listPath, const std::string& output) {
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
  smi::DiagnosticSink diags;
  ModuleCatalog catalog(folderOf(listPath), diags);
  bool ok = true;
  for (const auto& e : entries) ok = catalog.addListed(e, listPath) && ok;
  ok = catalog.loadImports() && ok;
  MibDatabaseWriter writer;
  if (ok) {
    DatabaseBuilder builder(catalog, diags);
    builder.build(writer);
  }
  result.messages = smi::renderAll(diags.all());
  if (!ok || diags.hasErrors()) {
    result.exitCode = 1;
    return result;
  }
  if (!writer.writeFile(output, &error)) {
    result.messages += output + ": error: " + error + "\n";
    result.exitCode = 2;
  }
  return result;
}

}  // namespace rivirir
