// Resolves names across the loaded modules: where each definition sits in
// the identifier tree, and which definition a type name refers to. A name is
// looked up in its own module, then through its import, then among the base
// SMI names, and last (with a warning, as real modules forget imports) in any
// loaded module.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "tools/rivirir/base_smi.h"
#include "tools/rivirir/module_catalog.h"

namespace rivirir {

// Conventions defined on conventions rarely go two levels deep; a cycle in
// broken input stops here.
inline constexpr int kMaxConventionDepth = 16;

struct Placement {
  std::vector<uint32_t> oid;
  // Names given on the way, as in { iso org(3) dod(6) 1 }: (prefix length, name).
  std::vector<std::pair<size_t, std::string>> names;
};

struct TypeRef {
  LoadedModule* module = nullptr;
  const smi::Definition* def = nullptr;
};

class Linker {
 public:
  Linker(ModuleCatalog& catalog, smi::DiagnosticSink& diags) : catalog_(catalog), diags_(diags) {}

  // Where a definition with an identifier value sits; nullptr when it cannot
  // be placed (reported once, at the definition whose parent is missing).
  const Placement* place(LoadedModule& m, const smi::Definition& d);
  // The definition of a type name as seen from module m; empty when none.
  TypeRef findType(LoadedModule& m, const std::string& name, const smi::Position& usedAt);

 private:
  struct ValueRef {
    LoadedModule* module = nullptr;
    const smi::Definition* def = nullptr;
    const BaseNode* base = nullptr;
    bool ambiguous = false;
  };
  ValueRef findValue(LoadedModule& m, const std::string& name, const smi::Position& usedAt);
  ValueRef findExported(LoadedModule& m, const std::string& name, int depth);
  TypeRef findTypeExported(LoadedModule& m, const std::string& name, int depth);
  const Placement* place(LoadedModule& m, const smi::Definition& d, int depth);
  void warnOnce(smi::DiagId id, const smi::DiagLocation& at, std::vector<std::string> args);

  enum class State { InProgress, Done, Failed };
  struct Memo {
    State state = State::InProgress;
    Placement placement;
  };

  ModuleCatalog& catalog_;
  smi::DiagnosticSink& diags_;
  std::unordered_map<const smi::Definition*, Memo> memo_;
  std::set<std::vector<std::string>> warned_;
};

}  // namespace rivirir
