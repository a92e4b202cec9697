// Builds the database image from the loaded modules: module 0 (the built-in
// base), every definition at its place in the tree with its record, and the
// textual-convention table. Where two modules define one node under one
// name, the module that replaces the other keeps it: an SMIv2 module over an
// SMIv1 one, else the newer LAST-UPDATED, else the module that comes first in
// the module table (a note in the messages says which module gave way).
// Under another name, the first name stays; a definition always replaces
// what the built-in base put there.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "mibdb/db/mib_writer.h"
#include "tools/rivirir/linker.h"
#include "tools/rivirir/module_catalog.h"
#include "tools/rivirir/syntax_kinds.h"

namespace rivirir {

class DatabaseBuilder {
 public:
  DatabaseBuilder(ModuleCatalog& catalog, smi::DiagnosticSink& diags)
      : catalog_(catalog), diags_(diags), linker_(catalog, diags), kinds_(linker_, diags) {}

  void build(MibDatabaseWriter& writer);

 private:
  // The name refers to text that outlives the build: a definition's name,
  // a name given on the way in a placement, or a base node's name.
  struct NodeInfo {
    std::string_view name;
    uint32_t module = 0;
    bool hasRecord = false;
  };
  MibDatabaseWriter::NodeId ensurePath(MibDatabaseWriter& w, const std::vector<uint32_t>& oid);
  // Takes the definition's DESCRIPTION into the database (nothing reads it
  // from the module afterwards), so that the text is held once.
  void placeDefinition(MibDatabaseWriter& w, LoadedModule& m, smi::Definition& d);
  MibWriterRecord recordFor(LoadedModule& m, smi::Definition& d);
  void addConventions(MibDatabaseWriter& w);
  void noteReplacements();

  ModuleCatalog& catalog_;
  smi::DiagnosticSink& diags_;
  Linker linker_;
  SyntaxKinds kinds_;
  NodeInfo& infoOf(MibDatabaseWriter::NodeId node);
  std::vector<NodeInfo> nodes_;  // by node
  // Descriptor (a definition's name) -> where and by which module it was
  // first placed (the placement is the linker's, held until the build ends).
  std::unordered_map<std::string_view, std::pair<const Placement*, const LoadedModule*>> placed_;
  std::vector<const LoadedModule*> byIndex_;  // the module table's modules by their index (0: the base)
  struct Replacement {
    size_t count = 0;
    std::string firstName;
    smi::DiagLocation where;
    std::string why;
  };
  // (module that kept the nodes, module that gave way) -> what it replaced
  std::map<std::pair<uint32_t, uint32_t>, Replacement> replaced_;
};

// Dotted numeric form for messages: 1.3.6.1.2.1.
std::string dotted(const std::vector<uint32_t>& oid);

}  // namespace rivirir
