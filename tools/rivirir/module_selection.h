// Which of the loaded modules go into the database. A module that cannot be
// loaded (an import that stays missing, a definition that cannot be placed in
// the identifier tree, a parent defined twice with different values) is left
// out, together with every module that imports it; the rest is built.
#pragma once

#include "compiler/smi/diagnostics.h"
#include "tools/rivirir/module_catalog.h"

namespace rivirir {

// Takes the modules that cannot be loaded out of the catalogue. Each gets an
// error at its place: the first module of a chain says what is missing and
// (in a note) which modules were left out with it; each of those says which
// import made it go.
void leaveOutUnloadableModules(ModuleCatalog& catalog, smi::DiagnosticSink& diags);

}  // namespace rivirir
