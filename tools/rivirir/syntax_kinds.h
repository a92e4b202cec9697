// Turns a syntax as written into the record kind of the database: base
// types by their code, enumerations and named bits with their items, row
// types and tables, and types named by a textual convention or an SMIv1 type
// assignment as kind 100 with that name.
#pragma once

#include <string>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "mibdb/db/mib_writer.h"
#include "tools/rivirir/linker.h"

namespace rivirir {

struct KindInfo {
  uint32_t kind = MIB_KIND_OCTET_STRING;
  std::string detail;                // kind 19: the row type; kind 100: the convention's name
  std::vector<MibWriterItem> items;  // kinds 15 and 17
};

class SyntaxKinds {
 public:
  SyntaxKinds(Linker& linker, smi::DiagnosticSink& diags) : linker_(linker), diags_(diags) {}

  // The kind of an OBJECT-TYPE's SYNTAX.
  KindInfo objectKind(LoadedModule& m, const smi::Definition& object);
  // The underlying base kind (0 to 19) of a textual convention's or type
  // assignment's syntax, following conventions defined on other conventions.
  KindInfo baseKind(LoadedModule& m, const smi::Syntax& s, const std::string& user, int depth = 0);
  // True when a definition belongs in the textual-convention table.
  static bool isConventionEntry(const LoadedModule& m, const smi::Definition& d);

 private:
  std::vector<MibWriterItem> itemsOf(LoadedModule& m, const smi::Syntax& s, const std::string& user);
  bool keywordKind(LoadedModule& m, const smi::Syntax& s, const std::string& user, KindInfo& out);

  Linker& linker_;
  smi::DiagnosticSink& diags_;
};

}  // namespace rivirir
