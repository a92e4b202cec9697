/*
 * Decides which loaded modules stay out of the database. Every module with a missing import goes
 * first, then every module that imports a module already out, transitively. After that, a trial
 * Linker repeatedly places every definition of the modules that remain, and removes those with a
 * definition that cannot be placed, until one pass places everything. Each removal records its
 * reason and the module that started its chain. report then turns these records into one error per
 * module, in removal order.
 */
#include "tools/rivirir/module_selection.h"

#include <set>
#include <unordered_map>
#include <vector>

#include "tools/rivirir/linker.h"

namespace rivirir {

namespace {

struct LeftOut {
  const LoadedModule* module = nullptr;
  // The import or definition that made the module go, in the module's own source.
  smi::Position where;
  std::string reason;
  const LoadedModule* cause = nullptr;  // the first module of the chain (itself when it is)
};

class Selection {
 public:
  Selection(ModuleCatalog& catalog, smi::DiagnosticSink& diags) : catalog_(catalog), diags_(diags) {}

  void run() {
    std::vector<const LoadedModule*> round;
    // All modules with missing imports go in one round before any placement is tried.
    for (const MissingImport& mi : catalog_.missingImports())
      add(round, mi.importer, mi.import->where,
          "it imports module " + smi::quoted(mi.import->module) +
              (mi.unreadableFile.empty() ? ", which cannot be found" : ", which could not be read"),
          nullptr);
    settle(round);
    // Placing can fail anew once a module is gone (another used its names
    // without importing them), so try again until every placement succeeds.
    for (;;) {
      // A fresh linker and sink are used on each pass, so only the modules still in the catalogue
      // are placed. The trial's messages are passed on only for a pass that leaves something out.
      smi::DiagnosticSink trialDiags;
      Linker trial(catalog_, trialDiags);
      round.clear();
      for (const auto& m : catalog_.modules()) {
        for (const auto& d : m->ast.definitions) {
          if (!smi::DefinesIdentifier(d.kind) || m->unplacedStatements.count(&d)) continue;
          // mark lets takeSince take just this statement's messages from the trial sink; once
          // taken, they are not copied again below.
          const size_t mark = trialDiags.all().size();
          if (trial.place(*m, d)) continue;
          if (d.kind == smi::DefKind::ModuleCompliance || d.kind == smi::DefKind::AgentCapabilities) {
            // Nothing else is placed under such a statement: it alone is left out.
            m->unplacedStatements.insert(&d);
            std::vector<smi::Diagnostic> why = trialDiags.takeSince(mark);
            diags_.report(smi::DiagId::warn_statement_left_out, m->at(d.where),
                          {d.kind == smi::DefKind::ModuleCompliance ? "MODULE-COMPLIANCE" : "AGENT-CAPABILITIES",
                           smi::quoted(d.name), smi::quoted(m->ast.name),
                           why.empty() ? std::string("it cannot be placed in the identifier tree") : why.front().message()});
            continue;
          }
          // Every definition is tried, so that each fault of the module is reported.
          add(round, m.get(), d.where, smi::quoted(d.name) + " cannot be placed in the identifier tree", nullptr);
        }
      }
      // Each pass that does not end here removes at least one module from a finite set, so the
      // loop ends.
      if (round.empty()) break;
      for (const auto& d : trialDiags.all())
        if (d.severity() == smi::Severity::Error && reported_.insert(smi::render(d)).second) {
          smi::Diagnostic& copy = diags_.report(d.id, d.where, d.args);
          copy.notes = d.notes;
        }
      settle(round);
    }
    report();
  }

 private:
  void add(std::vector<const LoadedModule*>& round, const LoadedModule* m, smi::Position where, std::string reason,
           const LoadedModule* cause) {
    // A module is recorded once, with its first reason. The cause defaults to the module itself,
    // which marks it as the start of a chain.
    if (out_.count(m)) return;
    out_[m] = {m, where, std::move(reason), cause ? cause : m};
    order_.push_back(m);
    round.push_back(m);
  }

  // Adds every module that imports one of the round's, transitively, then
  // takes them all out of the catalogue.
  void settle(std::vector<const LoadedModule*>& round) {
    // This repeats until no module is added, since removing an importer can make its own importers
    // go. The modules of this round are still in the catalogue here, so find reaches them;
    // leaveOut runs only once the round is complete.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& m : catalog_.modules()) {
        if (out_.count(m.get())) continue;
        for (const auto& imp : m->ast.imports) {
          const LoadedModule* x = catalog_.find(imp.module);
          auto it = x ? out_.find(x) : out_.end();
          if (it == out_.end()) continue;
          // Only the first import that points at a left-out module is given as the reason. The
          // cause is inherited, so every module in a chain names the same first module.
          add(round, m.get(), imp.where, "it imports module " + smi::quoted(x->ast.name) + ", which is left out",
              it->second.cause);
          grew = true;
          break;
        }
      }
    }
    catalog_.leaveOut(round);
  }

  void report() {
    for (const LoadedModule* m : order_) {
      const LeftOut& l = out_[m];
      smi::Diagnostic& d = diags_.report(smi::DiagId::err_module_left_out, m->at(l.where), {smi::quoted(m->ast.name), l.reason});
      // Only a chain's first module gets the note listing, in removal order, every module whose
      // cause it is.
      if (l.cause != m) continue;
      std::string with;
      for (const LoadedModule* other : order_) {
        if (other == m || out_[other].cause != m) continue;
        with += (with.empty() ? "" : ", ") + smi::quoted(other->ast.name);
      }
      if (with.empty()) continue;
      smi::Diagnostic note;
      note.id = smi::DiagId::note_left_out_with;
      note.where = m->at(l.where);
      note.args = {smi::quoted(m->ast.name), with};
      d.notes.push_back(std::move(note));
    }
  }

  ModuleCatalog& catalog_;
  smi::DiagnosticSink& diags_;
  std::unordered_map<const LoadedModule*, LeftOut> out_;
  std::vector<const LoadedModule*> order_;
  std::set<std::string> reported_;
};

}  // namespace

void leaveOutUnloadableModules(ModuleCatalog& catalog, smi::DiagnosticSink& diags) { Selection(catalog, diags).run(); }

}  // namespace rivirir
