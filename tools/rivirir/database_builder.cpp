/*
 * Turns the loaded modules into one MIB database through a MibDatabaseWriter. build registers the
 * base module and each catalog module, plants the SMI base nodes as module 0, then places each
 * identifier-defining definition at the OID the linker gives it, creating any missing intermediate
 * nodes. After that it reports which modules replaced which, and writes the conventions table. The
 * state shared by these steps is nodes_ (name, module and record flag per writer node id),
 * byIndex_ (table index to module), replaced_ and placed_; placeDefinition relies on build having
 * filled byIndex_ and the base nodes first.
 */
#include "tools/rivirir/database_builder.h"

#include "tools/rivirir/base_smi.h"

namespace rivirir {

namespace {

// Any other text, including not-accessible, accessible-for-notify and unknown words, gives
// not-accessible.
uint32_t accessCode(const std::string& a) {
  if (a == "read-only") return MIB_ACCESS_READ_ONLY;
  if (a == "read-write") return MIB_ACCESS_READ_WRITE;
  if (a == "write-only") return MIB_ACCESS_WRITE_ONLY;
  if (a == "read-create") return MIB_ACCESS_READ_CREATE;
  return MIB_ACCESS_NOT_ACCESSIBLE;  // not-accessible, accessible-for-notify
}

// current, and any unrecognised status, give MIB_STATUS_CURRENT.
uint32_t statusCode(const std::string& s) {
  if (s == "mandatory") return MIB_STATUS_MANDATORY;
  if (s == "deprecated") return MIB_STATUS_DEPRECATED;
  if (s == "obsolete") return MIB_STATUS_OBSOLETE;
  if (s == "optional") return MIB_STATUS_OPTIONAL;
  return MIB_STATUS_CURRENT;
}

// LAST-UPDATED as YYYYMMDDHHMM, a two-digit year taken as 19YY; empty when absent.
std::string revisionKey(const std::string& lastUpdated) {
  std::string digits;
  for (char c : lastUpdated)
    if (c >= '0' && c <= '9') digits += c;
  // Only digits are kept, so "9511080000Z" gives ten digits and becomes "199511080000"; a shorter
  // or malformed value stays under twelve digits.
  if (digits.size() == 10) digits = "19" + digits;
  return digits.substr(0, 12);
}

// Whether module a replaces module b where both define one node: > 0 a,
// < 0 b, 0 neither. Sets *why for a message.
int replaces(const smi::Module& a, const smi::Module& b, std::string* why) {
  // SMI version decides before any date is looked at.
  if (a.smiV2 != b.smiV2) {
    *why = "SMIv2 over SMIv1";
    return a.smiV2 ? 1 : -1;
  }
  std::string ka = revisionKey(a.lastUpdated), kb = revisionKey(b.lastUpdated);
  // Both keys must be full twelve-digit stamps and differ, otherwise neither wins; fixed width
  // makes string comparison equal to date order.
  if (ka.size() != 12 || kb.size() != 12 || ka == kb) return 0;
  *why = "LAST-UPDATED " + (ka > kb ? a.lastUpdated + " over " + b.lastUpdated : b.lastUpdated + " over " + a.lastUpdated);
  return ka > kb ? 1 : -1;
}

}  // namespace

std::string dotted(const std::vector<uint32_t>& oid) {
  std::string s;
  for (uint32_t a : oid) {
    if (!s.empty()) s += '.';
    s += std::to_string(a);
  }
  return s;
}

// Walks from the root one arc at a time, adding unnamed nodes where none exist; an empty OID
// returns the root.
MibDatabaseWriter::NodeId DatabaseBuilder::ensurePath(MibDatabaseWriter& w, const std::vector<uint32_t>& oid) {
  MibDatabaseWriter::NodeId node = w.root();
  for (uint32_t arc : oid) {
    MibDatabaseWriter::NodeId child = w.findChild(node, arc);
    node = child >= 0 ? child : w.addNode(node, arc, "");
  }
  return node;
}

// Only object types get an access code, a kind from kinds_ and units; every other kind stays
// not-accessible. The description is moved out of the definition, so it is taken once.
MibWriterRecord DatabaseBuilder::recordFor(LoadedModule& m, smi::Definition& d) {
  MibWriterRecord r;
  r.module = m.tableIndex;
  r.status = statusCode(d.status);
  r.access = MIB_ACCESS_NOT_ACCESSIBLE;
  switch (d.kind) {
    case smi::DefKind::ObjectType: {
      KindInfo k = kinds_.objectKind(m, d);
      r.kind = k.kind;
      r.detail = std::move(k.detail);
      r.items = std::move(k.items);
      r.access = accessCode(d.access);
      r.description = std::move(d.description);
      r.reference = d.reference;
      r.units = d.units;
      return r;
    }
    case smi::DefKind::ValueAssignment:
      r.kind = MIB_KIND_OID_VALUE;
      return r;
    case smi::DefKind::ModuleIdentity:
      r.kind = MIB_KIND_MODULE_IDENTITY;
      r.description = std::move(d.description);
      return r;
    case smi::DefKind::NotificationType:
    case smi::DefKind::TrapType:
      r.kind = MIB_KIND_NOTIFICATION;
      break;
    default:  // OBJECT-IDENTITY, groups, compliances, capabilities
      r.kind = MIB_KIND_OID_VALUE;
      break;
  }
  r.description = std::move(d.description);
  r.reference = d.reference;
  return r;
}

// Grows nodes_ on demand, so any reference it returned earlier may be invalidated by a later call
// with a higher id.
DatabaseBuilder::NodeInfo& DatabaseBuilder::infoOf(MibDatabaseWriter::NodeId node) {
  size_t i = static_cast<size_t>(node);
  if (i >= nodes_.size()) nodes_.resize(i + 1);
  return nodes_[i];
}

void DatabaseBuilder::placeDefinition(MibDatabaseWriter& w, LoadedModule& m, smi::Definition& d) {
  const Placement* p = linker_.place(m, d);
  // A definition the linker cannot place is skipped without a message.
  if (!p) return;
  MibDatabaseWriter::NodeId node = ensurePath(w, p->oid);
  // Names given on the way ({ iso org(3) dod(6) 1 }) name nodes that have none.
  for (const auto& [length, name] : p->names) {
    // Names claiming a prefix of zero arcs or longer than the OID are ignored.
    if (length == 0 || length > p->oid.size()) continue;
    std::vector<uint32_t> prefix(p->oid.begin(), p->oid.begin() + static_cast<long>(length));
    MibDatabaseWriter::NodeId n = ensurePath(w, prefix);
    NodeInfo& info = infoOf(n);
    // A path name never overwrites a name the node already has.
    if (info.name.empty()) {
      info.name = name;
      w.setName(n, name);
    }
  }
  NodeInfo& info = infoOf(node);
  // The node is taken when unnamed, or when it has the same name but no record yet or only the
  // base module's record, so a module's own definition of a base node such as internet replaces
  // the module 0 entry.
  if (info.name.empty() || (info.name == d.name && (!info.hasRecord || info.module == 0))) {
    info.name = d.name;
    info.module = m.tableIndex;
    info.hasRecord = true;
    w.setName(node, d.name);
    w.setRecord(node, recordFor(m, d));
  } else if (info.name == d.name && info.module != m.tableIndex && info.module < byIndex_.size() &&
             byIndex_[info.module]) {
    const LoadedModule& kept = *byIndex_[info.module];
    std::string why;
    int verdict = replaces(m.ast, kept.ast, &why);
    if (verdict != 0) {
      const LoadedModule& winner = verdict > 0 ? m : kept;
      const LoadedModule& loser = verdict > 0 ? kept : m;
      // Counted once per winner and loser pair; the first node's name, position and reason are
      // kept for the single note.
      Replacement& rep = replaced_[{winner.tableIndex, loser.tableIndex}];
      if (rep.count++ == 0) {
        rep.firstName = d.name;
        rep.where = m.at(d.where);
        rep.why = why;
      }
    }
    // The record changes only when the current module wins; on a tie or a loss the first record
    // stays.
    if (verdict > 0) {
      info.module = m.tableIndex;
      w.setRecord(node, recordFor(m, d));
    }
  } else if (info.name != d.name) {
    diags_.report(smi::DiagId::warn_second_name, m.at(d.where),
                  {smi::quoted(d.name), smi::quoted(m.ast.name), dotted(p->oid), smi::quoted(info.name)});
  }
  // placed_ keeps the first placement of each descriptor; a later one at another OID from a
  // different module warns, one from the same module does not.
  auto [it, first] = placed_.try_emplace(d.name, p, &m);
  if (!first && it->second.first->oid != p->oid && it->second.second != &m)
    diags_.report(smi::DiagId::warn_descriptor_elsewhere, m.at(d.where),
                  {smi::quoted(d.name), smi::quoted(m.ast.name), dotted(p->oid),
                   smi::quoted(it->second.second->ast.name), dotted(it->second.first->oid)});
}

// One note per winner and loser pair, issued after all placements so counts are complete.
void DatabaseBuilder::noteReplacements() {
  for (const auto& [pair, rep] : replaced_) {
    const LoadedModule& winner = *byIndex_[pair.first];
    const LoadedModule& loser = *byIndex_[pair.second];
    diags_.report(smi::DiagId::note_definitions_replaced, rep.where,
                  {smi::quoted(winner.ast.name), smi::quoted(loser.ast.name), std::to_string(rep.count) + (rep.count == 1 ? " node" : " nodes"),
                   smi::quoted(rep.firstName), rep.why});
  }
}

void DatabaseBuilder::addConventions(MibDatabaseWriter& w) {
  struct Entry {
    MibWriterRecord record;
    bool textualConvention = false;
  };
  // An ordered map, so conventions reach the writer sorted by name.
  std::map<std::string, Entry> table;
  for (const auto& mp : catalog_.modules()) {
    LoadedModule& m = *mp;
    for (auto& d : m.ast.definitions) {
      if (!SyntaxKinds::isConventionEntry(m, d)) continue;
      bool tc = d.kind == smi::DefKind::TextualConvention;
      auto it = table.find(d.name);
      // The first definition stays, except that a TEXTUAL-CONVENTION (with
      // its display hint) replaces an SMIv1 type assignment of the same name.
      if (it != table.end() && (it->second.textualConvention || !tc)) continue;
      KindInfo k = kinds_.baseKind(m, *d.syntax, d.name);
      Entry e;
      e.textualConvention = tc;
      e.record.kind = k.kind;
      e.record.detail = std::move(k.detail);
      e.record.items = std::move(k.items);
      e.record.access = MIB_ACCESS_NOT_ACCESSIBLE;
      e.record.status = statusCode(d.status);
      e.record.description = std::move(d.description);
      e.record.reference = d.reference;
      // The units field carries the display hint for conventions.
      e.record.units = d.displayHint;
      e.record.module = m.tableIndex;
      table[d.name] = std::move(e);
    }
  }
  for (auto& [name, e] : table) w.addTextualConvention(name, std::move(e.record));
}

void DatabaseBuilder::build(MibDatabaseWriter& w) {
  w.addModule(kBaseModuleName);
  // One slot more than the catalog because index 0 is the base module; the bound check below
  // leaves out-of-range indexes unmapped.
  byIndex_.assign(catalog_.modules().size() + 1, nullptr);
  for (const auto& m : catalog_.modules()) {
    w.addModule(m->ast.name);
    if (m->tableIndex < byIndex_.size()) byIndex_[m->tableIndex] = m.get();
  }

  for (const BaseNode& b : baseNodes()) {
    MibDatabaseWriter::NodeId n = ensurePath(w, b.oid);
    NodeInfo& info = infoOf(n);
    info.name = b.name;
    info.module = 0;
    info.hasRecord = true;
    w.setName(n, b.name);
    MibWriterRecord r;
    r.kind = MIB_KIND_OID_VALUE;
    r.access = MIB_ACCESS_NOT_ACCESSIBLE;
    r.status = MIB_STATUS_CURRENT;
    r.module = 0;
    w.setRecord(n, r);
  }
  for (const auto& m : catalog_.modules())
    for (auto& d : m->ast.definitions)
      if (smi::DefinesIdentifier(d.kind) && !m->unplacedStatements.count(&d)) placeDefinition(w, *m, d);
  noteReplacements();
  addConventions(w);
}

}  // namespace rivirir
