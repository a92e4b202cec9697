// Compiling one MIB source file into its parsed modules: the entry point that
// mibcomp, rivirir (for sources found on import) and the tests share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "compiler/smi/module_ast.h"
#include "compiler/smi/source_file.h"

namespace smi {

// Parses every module of the file (a module file, or a document such as an
// RFC that holds modules among its prose); messages go to diags. The modules are
// complete only when diags has no errors.
std::vector<Module> compileSource(const SourceFile& file, DiagnosticSink& diags);
// One module of a document compiled on its own, so that an error in one
// module of a document leaves the others usable.
struct CompiledModule {
  std::string name;         // as its head names it
  uint32_t firstLine = 0;   // its DEFINITIONS line in the document
  bool ok = false;          // parsed without error
  std::vector<Module> modules;
};
std::vector<CompiledModule> compileEachModule(const SourceFile& file, DiagnosticSink& diags);
// Reads and parses a file; false when it cannot be read or has errors.
bool compileFile(const std::string& path, std::vector<Module>* modules, DiagnosticSink& diags);
// The names of the modules a source text declares ("NAME DEFINITIONS"), found
// without parsing the rest.
std::vector<std::string> scanModuleNames(const SourceFile& file);

}  // namespace smi
