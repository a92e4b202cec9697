/*
 * Resolves value and type names across the catalog's modules and turns each definition's OID value
 * into a numeric path. place() follows a definition's first component through findValue to its
 * parent and places parents recursively. Each result is memoized by definition address, so a
 * definition is placed at most once, and a cycle shows up as a re-entry while still in progress.
 * findValue and findType share one lookup order: the module's own names, then its import followed
 * across modules, then base SMI names, then any loaded module with a warning. warnOnce keeps
 * repeated warnings out of the sink.
 */
#include "tools/rivirir/linker.h"

#include "mibdb/db/mib.h"

namespace rivirir {

namespace {

// Deepest chain of definitions placed under one another, and of imports
// followed for one name; real modules stay far below both.
constexpr int kMaxPlacementDepth = 256;
constexpr int kMaxImportChain = 8;

// Two definitions of one name agree when kind, trap number and every OID component, name and
// number alike, match.
bool sameValue(const smi::Definition& a, const smi::Definition& b) {
  if (a.oid.size() != b.oid.size() || a.kind != b.kind || a.trapNumber != b.trapNumber) return false;
  for (size_t i = 0; i < a.oid.size(); ++i)
    if (a.oid[i].name != b.oid[i].name || a.oid[i].number != b.oid[i].number) return false;
  return true;
}

}  // namespace

// The key is the arguments, the id and the file but not the line or column, so one warning about
// one name is given once per file however often the name is used there.
void Linker::warnOnce(smi::DiagId id, const smi::DiagLocation& at, std::vector<std::string> args) {
  std::vector<std::string> key = args;
  key.push_back(std::to_string(static_cast<int>(id)));
  key.push_back(at.file);
  if (!warned_.insert(key).second) return;
  diags_.report(id, at, std::move(args));
}

// When a module defines a name more than once, the first definition is returned, flagged ambiguous
// if any other differs from it. A depth of kMaxImportChain stops at the module's own definitions,
// and each import hop adds one.
Linker::ValueRef Linker::findExported(LoadedModule& m, const std::string& name, int depth) {
  ValueRef r;
  if (auto it = m.values.find(name); it != m.values.end()) {
    r.module = &m;
    r.def = it->second.front();
    for (const auto* other : it->second)
      if (!sameValue(*r.def, *other)) r.ambiguous = true;
    return r;
  }
  if (depth >= kMaxImportChain) return r;
  if (auto it = m.importOf.find(name); it != m.importOf.end())
    if (LoadedModule* x = catalog_.find(it->second->module)) return findExported(*x, name, depth + 1);
  return r;
}

Linker::ValueRef Linker::findValue(LoadedModule& m, const std::string& name, const smi::Position& usedAt) {
  ValueRef r = findExported(m, name, kMaxImportChain);  // own definitions only
  if (r.def) return r;
  if (auto it = m.importOf.find(name); it != m.importOf.end()) {
    const smi::Import& imp = *it->second;
    if (LoadedModule* x = catalog_.find(imp.module)) {
      r = findExported(*x, name, 0);
      if (r.def) return r;
      // A name missing from the named module but known as a base node gets no warning and is taken
      // from the base below.
      if (!findBaseNode(name))
        warnOnce(smi::DiagId::warn_symbol_not_in_module, m.at(imp.where), {smi::quoted(name), smi::quoted(imp.module)});
    }
  }
  if (const BaseNode* b = findBaseNode(name)) {
    r.base = b;
    return r;
  }
  // Last resort: the first module in catalog order that defines the name wins.
  for (const auto& other : catalog_.modules()) {
    auto it = other->values.find(name);
    if (it == other->values.end()) continue;
    warnOnce(smi::DiagId::warn_not_imported, m.at(usedAt), {smi::quoted(name), smi::quoted(m.ast.name)});
    return findExported(*other, name, kMaxImportChain);
  }
  return r;
}

const Placement* Linker::place(LoadedModule& m, const smi::Definition& d) { return place(m, d, 0); }

const Placement* Linker::place(LoadedModule& m, const smi::Definition& d, int depth) {
  // try_emplace inserts an InProgress memo on the first visit. Meeting it again while still
  // InProgress means the OID chain leads back to d; that is reported once and marked Failed, so
  // later visits return nullptr without a message.
  auto [it, fresh] = memo_.try_emplace(&d);
  Memo& memo = it->second;
  if (!fresh) {
    if (memo.state == State::Done) return &memo.placement;
    if (memo.state == State::InProgress) {
      diags_.report(smi::DiagId::err_oid_cycle, m.at(d.where), {smi::quoted(d.name)});
      memo.state = State::Failed;
    }
    return nullptr;
  }
  auto fail = [&]() -> const Placement* {
    memo_[&d].state = State::Failed;
    return nullptr;
  };
  if (d.oid.empty()) {
    diags_.report(smi::DiagId::err_no_oid_root, m.at(d.where), {smi::quoted(d.name)});
    return fail();
  }
  if (depth > kMaxPlacementDepth) {
    diags_.report(smi::DiagId::err_oid_chain_too_deep, m.at(d.where),
                  {smi::quoted(d.name), std::to_string(kMaxPlacementDepth)});
    return fail();
  }
  Placement p;
  const smi::OidComponent& first = d.oid.front();
  if (first.number) {
    p.oid.push_back(*first.number);
    if (!first.name.empty()) p.names.emplace_back(1, first.name);
  } else {
    ValueRef parent = findValue(m, first.name, d.where);
    if (parent.ambiguous) {
      diags_.report(smi::DiagId::err_ambiguous_parent, m.at(d.where),
                    {smi::quoted(d.name), smi::quoted(first.name), smi::quoted(parent.module->ast.name)});
      return fail();
    }
    if (parent.def) {
      const Placement* pp = place(*parent.module, *parent.def, depth + 1);
      if (!pp) return fail();  // the parent's own failure is already reported
      p.oid = pp->oid;
    } else if (parent.base) {
      p.oid = parent.base->oid;
    } else {
      diags_.report(smi::DiagId::err_unresolved_parent, m.at(d.where),
                    {smi::quoted(d.name), smi::quoted(first.name), smi::quoted(m.ast.name)});
      return fail();
    }
  }
  // Past the first, each component must carry a number; a bare name there cannot be resolved.
  for (size_t i = 1; i < d.oid.size(); ++i) {
    const smi::OidComponent& c = d.oid[i];
    if (!c.number) {
      diags_.report(smi::DiagId::err_unresolved_parent, m.at(d.where),
                    {smi::quoted(d.name), smi::quoted(c.name), smi::quoted(m.ast.name)});
      return fail();
    }
    p.oid.push_back(*c.number);
    if (!c.name.empty()) p.names.emplace_back(p.oid.size(), c.name);
  }
  // For an enterprise at 1.3.6.1.4.1.9 and trap number 5, the path ends 1.3.6.1.4.1.9.0.5.
  if (d.kind == smi::DefKind::TrapType) {  // enterprise.0.N
    p.oid.push_back(0);
    p.oid.push_back(d.trapNumber);
  }
  if (p.oid.size() > kMibMaxSubIds) {
    diags_.report(smi::DiagId::err_oid_too_long, m.at(d.where),
                  {smi::quoted(d.name), std::to_string(p.oid.size()), std::to_string(kMibMaxSubIds)});
    return fail();
  }
  p.oid.shrink_to_fit();  // held for every definition until the build ends: without growth's slack
  Memo& done = memo_[&d];  // the map may have grown while the parent was placed
  done.state = State::Done;
  done.placement = std::move(p);
  return &done.placement;
}

TypeRef Linker::findTypeExported(LoadedModule& m, const std::string& name, int depth) {
  if (auto it = m.types.find(name); it != m.types.end()) return {&m, it->second};
  if (depth >= kMaxImportChain) return {};
  if (auto it = m.importOf.find(name); it != m.importOf.end())
    if (LoadedModule* x = catalog_.find(it->second->module)) return findTypeExported(*x, name, depth + 1);
  return {};
}

TypeRef Linker::findType(LoadedModule& m, const std::string& name, const smi::Position& usedAt) {
  if (TypeRef own = findTypeExported(m, name, kMaxImportChain); own.def) return own;
  if (auto it = m.importOf.find(name); it != m.importOf.end()) {
    const smi::Import& imp = *it->second;
    if (LoadedModule* x = catalog_.find(imp.module)) {
      if (TypeRef r = findTypeExported(*x, name, 0); r.def) return r;
      // A missing name that is a base type needs no warning. Either way, an imported type that is
      // not found resolves as a base type, that is, an empty TypeRef.
      if (baseTypeKind(name) < 0)
        warnOnce(smi::DiagId::warn_symbol_not_in_module, m.at(imp.where), {smi::quoted(name), smi::quoted(imp.module)});
    }
    return {};  // imported from an absent base module: a base type
  }
  for (const auto& other : catalog_.modules()) {
    auto it = other->types.find(name);
    if (it == other->types.end()) continue;
    warnOnce(smi::DiagId::warn_not_imported, m.at(usedAt), {smi::quoted(name), smi::quoted(m.ast.name)});
    return {other.get(), it->second};
  }
  // Multi-word base type names, and INTEGER, BITS and NULL, need no import. Any other base type
  // name used without an import is warned about, and the result stays empty.
  if (baseTypeKind(name) >= 0 && name.find(' ') == std::string::npos && name != "INTEGER" && name != "BITS" &&
      name != "NULL")
    warnOnce(smi::DiagId::warn_not_imported, m.at(usedAt), {smi::quoted(name), smi::quoted(m.ast.name)});
  return {};
}

}  // namespace rivirir
