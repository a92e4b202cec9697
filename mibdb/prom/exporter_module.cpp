/*
 * Builds an exporter module description from a list of MIB objects by reading the loaded MIB
 * database. BuildPromModule hands the request to a ModuleBuilder. Its build method resolves each
 * object, collect recurses through the object's subtree, and addLeaf turns each readable leaf into
 * a metric. For table columns, entryOf caches each entry row's INDEX parts in entries_ and asks
 * lookupsFor for name columns; lookupsFor may call entryOf again for the index object's own table.
 * At the end, the subtrees and scalar instances gathered in walks_ and gets_ are reduced to the
 * fewest walks plus the gets they do not cover.
 */
#include "mibdb/prom/exporter_module.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

#include "mibdb/db/mib.h"
#include "mibdb/tables/table_index.h"

namespace {

using Oid = std::vector<uint32_t>;

// A guard against subtrees nested deeper than any real MIB.
constexpr int kMaxDepth = 64;

// Borrows the vector's storage without copying, so the view is valid only while oid lives
// unchanged; the const_cast fits MibOid's non-const pointer.
MibOid view(const Oid& oid) { return MibOid{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())}; }

// Joins the arcs with dots and no leading dot: {1,3,6} gives "1.3.6", and an empty OID gives "".
std::string dotted(const Oid& oid) {
  std::string text;
  for (uint32_t id : oid) text += (text.empty() ? "" : ".") + std::to_string(id);
  return text;
}

// Also true when both are equal, and for an empty prefix.
bool isPrefix(const Oid& prefix, const Oid& oid) {
  return prefix.size() <= oid.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

// What the database says of one node.
struct NodeInfo {
  bool found = false;
  Oid oid;  // the node's own identifier (an instance's trailing part cut off)
  std::string name;
  uint32_t kind = 0;
  uint32_t access = 0;
  std::string module;
  std::string description;
  std::string convention;  // the textual convention of its syntax, if any
  std::vector<std::pair<int64_t, std::string>> items;
};

// One database lookup fills the whole NodeInfo; on failure found stays false and every other field
// stays empty. The name is taken from the matched node rather than from the OID asked for. The
// record and matched.ids are freed on every path.
NodeInfo lookUp(const Oid& oid) {
  NodeInfo info;
  MibOid mib = view(oid);
  MibOid matched{};
  MibRecord* record = nullptr;
  if (mib_lookup_record(&mib, &record, &matched) == MIB_OK && record) {
    info.found = true;
    info.oid.assign(matched.ids, matched.ids + matched.count);
    info.kind = record->kind;
    info.access = record->access;
    if (const char* m = mib_module_name(int(record->module))) info.module = m;
    if (record->description) info.description = record->description;
    if (record->kind == MIB_KIND_TC && record->detail) info.convention = record->detail;
    // Enum and bits item lists end at the entry whose name is null.
    if ((record->kind == MIB_KIND_ENUM || record->kind == MIB_KIND_BITS) && record->items)
      for (const MibEnumItem* item = record->items; item->name; ++item) info.items.emplace_back(item->value, item->name);
    MibOid node = view(info.oid);
    if (const char* n = mib_oid_to_name(&node, 1)) info.name = n;
  }
  if (record) mib_free_record(record);
  delete[] matched.ids;
  return info;
}

// Returns (arc, name) pairs in the order the database gives them; a null list yields none.
std::vector<std::pair<uint32_t, std::string>> childrenOf(const Oid& oid) {
  std::vector<std::pair<uint32_t, std::string>> out;
  MibOid mib = view(oid);
  MibChild* children = mib_children(&mib);
  for (MibChild* c = children; c && c->name; ++c) out.emplace_back(c->arc, c->name);
  mib_free_children(children);
  return out;
}

bool readable(uint32_t access) { return access != MIB_ACCESS_NOT_ACCESSIBLE && access != MIB_ACCESS_WRITE_ONLY; }

// Conventions count as having a syntax; of the other kinds, only those numbered below SEQUENCE do,
// and NULL is excluded.
bool hasSyntax(uint32_t kind) {
  return kind == MIB_KIND_TC || (kind < MIB_KIND_SEQUENCE && kind != MIB_KIND_NULL);
}

// The exporter's type of an object, from its syntax through its textual
// conventions: a few conventions by name, then a text DISPLAY-HINT, then
// the underlying type.
struct ValueType {
  std::string type;
  std::vector<std::pair<int64_t, std::string>> items;
};

ValueType valueTypeOf(const NodeInfo& object) {
  ValueType out;
  uint32_t kind = object.kind;
  out.items = object.items;
  std::vector<std::string> conventions;
  std::vector<std::string> hints;
  std::string convention = object.convention;
  // Follows the chain of conventions for at most 8 links. The loop stops at a kind that is not a
  // convention or at a failed lookup, and kind ends as the last type reached. Each link's units
  // field is kept as a hint. The first enum or bits item list is kept when the object itself had
  // none.
  for (int depth = 0; depth < 8 && kind == MIB_KIND_TC && !convention.empty(); ++depth) {
    conventions.push_back(convention);
    MibRecord* tc = nullptr;
    if (mib_tc_lookup(convention.c_str(), &tc) != MIB_OK || !tc) break;
    kind = tc->kind;
    if (tc->units) hints.push_back(tc->units);
    if (out.items.empty() && (tc->kind == MIB_KIND_ENUM || tc->kind == MIB_KIND_BITS) && tc->items)
      for (const MibEnumItem* item = tc->items; item->name; ++item) out.items.emplace_back(item->value, item->name);
    convention = (tc->kind == MIB_KIND_TC && tc->detail) ? tc->detail : "";
    mib_free_record(tc);
  }
  static const std::map<std::string, std::string> kByConvention = {
      {"DisplayString", "DisplayString"},     {"PhysAddress", "PhysAddress48"},
      {"MacAddress", "PhysAddress48"},        {"InetAddress", "InetAddress"},
      {"InetAddressIPv4", "InetAddressIPv4"}, {"InetAddressIPv6", "InetAddressIPv6"},
      {"DateAndTime", "DateAndTime"},
  };
  // A known convention anywhere in the chain wins over the base type, checked from the object's
  // own convention outward, and its items are dropped.
  for (const std::string& c : conventions) {
    if (auto it = kByConvention.find(c); it != kByConvention.end()) {
      out.type = it->second;
      out.items.clear();
      return out;
    }
  }
  switch (kind) {
    case MIB_KIND_COUNTER:
    case MIB_KIND_COUNTER32:
    case MIB_KIND_COUNTER64: out.type = "counter"; break;
    case MIB_KIND_BITS: out.type = "Bits"; break;
    case MIB_KIND_IPADDRESS: out.type = "InetAddressIPv4"; break;
    case MIB_KIND_OCTET_STRING: {
      // Text hints ("255a", "255t") make a string readable text.
      static const std::regex textHint(R"(^\s*\d*[at]\s*$)");
      out.type = "OctetString";
      // Any one matching hint in the chain makes the string text, e.g. "255a" or " 32t ".
      for (const std::string& h : hints)
        if (std::regex_match(h, textHint)) out.type = "DisplayString";
      break;
    }
    case MIB_KIND_OBJECT_IDENTIFIER:
    case MIB_KIND_BIT_STRING:
    case MIB_KIND_OPAQUE:
    case MIB_KIND_NSAPADDRESS: out.type = "OctetString"; break;
    // Every other kind, integers included, becomes a gauge.
    default: out.type = "gauge"; break;
  }
  // Only gauges and Bits keep their items, so an enumerated integer exported as a gauge keeps its
  // labels.
  if (out.type != "gauge" && out.type != "Bits") out.items.clear();
  return out;
}

// The first sentence of a description, its white space runs made single
// blanks and without the closing full stop.
std::string firstSentence(const std::string& description) {
  // "  Counts   the\n packets.  Reset on boot." gives "Counts the packets"; a dot not followed by
  // a blank, as in "1.5", does not end the sentence.
  std::string text;
  for (char c : description) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text.push_back(blank ? ' ' : c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && (i + 1 == text.size() || text[i + 1] == ' ')) return text.substr(0, i);
  }
  return text;
}

class ModuleBuilder {
 public:
  // warnings may be null, in which case warn drops every text.
  ModuleBuilder(const PromModuleRequest& request, std::vector<std::string>* warnings)
      : request_(request), warnings_(warnings) {}

  bool build(PromModule* module, std::string* error);

 private:
  // indexed stays false when no INDEX clause was found; indexes and lookups are then empty.
  struct Entry {
    bool indexed = false;
    std::vector<PromIndex> indexes;
    std::vector<PromLookup> lookups;
  };

  void collect(const NodeInfo& node, int depth);
  void addLeaf(const NodeInfo& leaf, bool column);
  const Entry& entryOf(const Oid& entryOid);
  std::vector<PromLookup> lookupsFor(const std::vector<CTableIndexPart>& parts);
  bool offered(const Oid& subtree) const;
  // Each distinct text is added once, however many columns raise it.
  void warn(const std::string& text) {
    if (warnings_ && std::find(warnings_->begin(), warnings_->end(), text) == warnings_->end())
      warnings_->push_back(text);
  }

  const PromModuleRequest& request_;
  std::vector<std::string>* warnings_;
  // Entry rows already resolved, keyed by the entry's OID, including those that failed.
  std::map<Oid, Entry> entries_;
  // Keyed by object OID, so each object yields one metric and the module lists metrics in OID
  // order.
  std::map<Oid, PromMetric> metrics_;
  // Subtrees to walk and scalar instances to get; both sets stay sorted by OID.
  std::set<Oid> walks_;
  std::set<Oid> gets_;
};

bool ModuleBuilder::offered(const Oid& subtree) const {
  // With no callback every subtree counts as offered.
  if (request_.agentOffers) return request_.agentOffers(subtree);
  return true;
}

// Name columns for a table's index: where the index object is the only
// index of its own table, that table's name column (one whose descriptor
// ends in "Name", else in "Descr"); interfaces also get ifName from
// ifXTable, which augments ifTable, where the agent offers it.
std::vector<PromLookup> ModuleBuilder::lookupsFor(const std::vector<CTableIndexPart>& parts) {
  std::vector<PromLookup> out;
  for (const CTableIndexPart& part : parts) {
    // A part qualifies only when its index object sits directly under an entry row whose only
    // index is that same object, i.e. the table the index object numbers.
    const MibOid* found = mib_name_to_oid(part.name.c_str());
    if (!found) continue;
    Oid indexOid(found->ids, found->ids + found->count);
    if (indexOid.size() < 2) continue;
    Oid home(indexOid.begin(), indexOid.end() - 1);
    if (lookUp(home).kind != MIB_KIND_SEQUENCE) continue;
    const Entry& homeEntry = entryOf(home);
    if (!homeEntry.indexed || homeEntry.indexes.size() != 1 || homeEntry.indexes[0].labelName != part.name) continue;
    std::vector<NodeInfo> names;
    // "Name" columns are tried first; "Descr" is tried only when no "Name" column qualified.
    for (const char* suffix : {"Name", "Descr"}) {
      for (const auto& [arc, name] : childrenOf(home)) {
        const std::string s = suffix;
        // A descriptor equal to the suffix alone does not match; it must be longer.
        if (name.size() <= s.size() || name.compare(name.size() - s.size(), s.size(), s) != 0) continue;
        Oid column = home;
        column.push_back(arc);
        NodeInfo info = lookUp(column);
        const std::string type = valueTypeOf(info).type;
        // Only the first readable string-typed column for a suffix is taken.
        if (readable(info.access) && (type == "DisplayString" || type == "OctetString")) {
          names.push_back(info);
          break;
        }
      }
      if (!names.empty()) break;
    }
    if (part.name == "ifIndex") {
      if (const MibOid* ifName = mib_name_to_oid("ifName")) {
        Oid column(ifName->ids, ifName->ids + ifName->count);
        // ifName's OID less its last two arcs is the subtree passed to agentOffers; when offered,
        // the ifName lookup is added besides any name column already found.
        if (column.size() > 2 && offered(Oid(column.begin(), column.end() - 2))) names.push_back(lookUp(column));
      }
    }
    for (const NodeInfo& name : names) {
      // Skipped when the lookup of that column failed.
      if (!name.found) continue;
      PromLookup lookup;
      lookup.labels = {part.name};
      lookup.labelName = name.name;
      lookup.oid = dotted(name.oid);
      lookup.type = valueTypeOf(name).type;
      out.push_back(std::move(lookup));
    }
  }
  return out;
}

const ModuleBuilder::Entry& ModuleBuilder::entryOf(const Oid& entryOid) {
  // A cached entry is returned as it is, including one whose INDEX was not found.
  if (auto it = entries_.find(entryOid); it != entries_.end()) return it->second;
  // The entry is stored before it is filled, so a reentrant call from lookupsFor finds it instead
  // of recursing again.
  Entry& entry = entries_[entryOid];
  const NodeInfo info = lookUp(entryOid);
  std::vector<CTableIndexPart> parts;
  if (!FindTableIndex(info.module, info.name, &parts)) {
    warn("no INDEX clause found for " + info.name + " (module " + info.module + ")");
    return entry;
  }
  entry.indexed = true;
  for (const CTableIndexPart& part : parts) {
    PromIndex index;
    index.labelName = part.name;
    index.implied = part.implied;
    switch (part.kind) {
      // Integer indexes become gauges, IP addresses IPv4 addresses and object identifiers plain
      // octet strings.
      case CTableIndexPart::kInteger: index.type = "gauge"; break;
      case CTableIndexPart::kIpAddress: index.type = "InetAddressIPv4"; break;
      case CTableIndexPart::kObjectIdentifier: index.type = "OctetString"; break;
      case CTableIndexPart::kString: {
        NodeInfo object;
        if (const MibOid* found = mib_name_to_oid(part.name.c_str()))
          object = lookUp(Oid(found->ids, found->ids + found->count));
        index.type = valueTypeOf(object).type;
        // String indexes keep only the text and address types; any other type becomes OctetString.
        if (index.type != "DisplayString" && index.type != "PhysAddress48" && index.type != "InetAddress" &&
            index.type != "InetAddressIPv4" && index.type != "InetAddressIPv6")
          index.type = "OctetString";
        // A fixed length is kept only for the two plain string types.
        if (index.type == "DisplayString" || index.type == "OctetString") index.fixedSize = part.fixedLength;
        break;
      }
    }
    entry.indexes.push_back(std::move(index));
  }
  // lookupsFor may come back here for the index's own table (ifIndex of
  // ifEntry), which then finds this entry with its indexes already set;
  // std::map keeps the reference valid while entries are added.
  entry.lookups = lookupsFor(parts);
  return entry;
}

void ModuleBuilder::addLeaf(const NodeInfo& leaf, bool column) {
  // Skips objects without a syntax, unreadable objects, and objects that an earlier request object
  // has already added.
  if (!hasSyntax(leaf.kind) || !readable(leaf.access) || metrics_.count(leaf.oid)) return;
  PromMetric metric;
  if (column) {
    const Entry& entry = entryOf(Oid(leaf.oid.begin(), leaf.oid.end() - 1));
    // A column of a table without an INDEX clause gets no metric.
    if (!entry.indexed) return;
    metric.indexes = entry.indexes;
    metric.lookups = entry.lookups;
    // Each name column is walked too, so that its values are fetched alongside; the leading dot is
    // put back because dotted() leaves it off.
    for (const PromLookup& l : entry.lookups) {
      const MibOid* parsed = mib_parse_numeric_oid(("." + l.oid).c_str());
      if (parsed) walks_.insert(Oid(parsed->ids, parsed->ids + parsed->count));
    }
  }
  const ValueType type = valueTypeOf(leaf);
  metric.name = leaf.name;
  metric.oid = dotted(leaf.oid);
  metric.type = type.type;
  metric.enumValues = type.items;
  metric.help = firstSentence(leaf.description);
  if (!type.items.empty()) {
    std::string labels;
    // An enum with items up=1 and down=2 turns help "Status" into "Status - up(1), down(2)".
    for (const auto& [value, label] : type.items)
      labels += (labels.empty() ? "" : ", ") + label + "(" + std::to_string(value) + ")";
    metric.help += (metric.help.empty() ? "" : " - ") + labels;
  }
  metrics_.emplace(leaf.oid, std::move(metric));
}

void ModuleBuilder::collect(const NodeInfo& node, int depth) {
  // Caps the recursion at kMaxDepth levels below the requested object.
  if (depth > kMaxDepth) return;
  const auto children = childrenOf(node.oid);
  if (children.empty()) {
    // A node without children is a leaf; it is a column when its parent is a SEQUENCE entry row.
    const bool column = node.oid.size() > 1 && lookUp(Oid(node.oid.begin(), node.oid.end() - 1)).kind == MIB_KIND_SEQUENCE;
    addLeaf(node, column);
    return;
  }
  for (const auto& [arc, name] : children) {
    Oid child = node.oid;
    child.push_back(arc);
    collect(lookUp(child), depth + 1);
  }
}

bool ModuleBuilder::build(PromModule* module, std::string* error) {
  // Rejected before the database lock is taken, so a bad name costs no lookup.
  if (!IsPromModuleName(request_.moduleName)) {
    *error = "'" + request_.moduleName + "' cannot name a module (letters, digits, '_' and '-')";
    return false;
  }
  // The database lock is held for the whole build, including every recursive lookup.
  MibLockGuard guard(mib_lock());
  if (mib_ensure_loaded() != MIB_OK) {
    *error = "no MIB database is loaded";
    return false;
  }
  for (const std::string& text : request_.objects) {
    const MibOid* parsed = mib_name_to_oid(text.c_str());
    // An unknown name and a failed lookup both end the whole build, not just this object.
    NodeInfo node = parsed ? lookUp(Oid(parsed->ids, parsed->ids + parsed->count)) : NodeInfo{};
    if (!node.found || node.oid.empty()) {
      *error = "'" + text + "' is not in the MIB database";
      return false;
    }
    const size_t before = metrics_.size();
    // Decides afterwards whether the object is fetched by get or by walk.
    const bool leaf = childrenOf(node.oid).empty();
    const bool column =
        leaf && node.oid.size() > 1 && lookUp(Oid(node.oid.begin(), node.oid.end() - 1)).kind == MIB_KIND_SEQUENCE;
    collect(node, 0);
    // The second test covers an object whose metrics an earlier object already added, so it is not
    // reported as empty.
    if (metrics_.size() == before && !std::any_of(metrics_.begin(), metrics_.end(), [&](const auto& m) {
          return isPrefix(node.oid, m.first);
        })) {
      warn("'" + text + "' holds no readable object");
      continue;
    }
    // A scalar leaf is fetched as its instance .0; a column or a subtree is walked.
    if (leaf && !column) {
      Oid instance = node.oid;
      instance.push_back(0);
      gets_.insert(instance);
    } else {
      walks_.insert(node.oid);
    }
  }
  if (metrics_.empty()) {
    *error = "none of the objects can be read";
    return false;
  }
  *module = {};
  module->name = request_.moduleName;
  module->agent = request_.agent;
  // The fewest subtrees: one inside another is walked with it.
  std::vector<Oid> walks;
  // {1.3.6.1.2.1.2, 1.3.6.1.2.1.2.2.1.2, 1.3.6.1.2.1.31} becomes two walks, because the second
  // lies under the first.
  for (const Oid& w : walks_)  // std::set's order puts a prefix before what it covers
    if (walks.empty() || !isPrefix(walks.back(), w)) walks.push_back(w);
  for (const Oid& w : walks) module->walk.push_back(dotted(w));
  // A get that falls inside a kept walk is dropped, since the walk already returns it.
  for (const Oid& g : gets_)
    if (std::none_of(walks.begin(), walks.end(), [&](const Oid& w) { return isPrefix(w, g); }))
      module->get.push_back(dotted(g));
  // Metrics are moved out in OID order, which leaves metrics_ emptied.
  for (auto& [oid, metric] : metrics_) module->metrics.push_back(std::move(metric));
  return true;
}

}  // namespace

bool IsPromModuleName(const std::string& name) {
  static const std::regex valid(R"(^[A-Za-z_][A-Za-z0-9_-]*$)");
  // Names of up to 200 characters that start with a letter or '_' pass: "if_mib-2" passes, and
  // "2if" fails.
  return name.size() <= 200 && std::regex_match(name, valid);
}

bool BuildPromModule(const PromModuleRequest& request, PromModule* module, std::string* error,
                     std::vector<std::string>* warnings) {
  ModuleBuilder builder(request, warnings);
  return builder.build(module, error);
}
