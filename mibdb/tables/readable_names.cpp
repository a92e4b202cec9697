/*
 * Turns numeric object identifiers into readable text from the loaded MIB database. The deepest
 * known node gives module::name, and a column's instance is decoded with its entry's INDEX. The
 * functions that query the database take mib_lock(). INDEX parts found with FindTableIndex are
 * cached per module and entry until mib_load_count() changes. Enumeration labels come from the
 * node itself or from the textual conventions it names, followed to a fixed depth.
 */
#include "mibdb/tables/readable_names.h"

#include <map>
#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_text.h"
#include "mibdb/tables/table_index.h"

namespace {

// Conventions over conventions rarely go two deep; a loop stops here.
constexpr int kMaxConventionDepth = 8;

// Frees the looked-up record when the holder leaves scope, so each early return releases it.
struct RecordHolder {
  MibRecord* record = nullptr;
  ~RecordHolder() { mib_free_record(record); }
};

// Releases with delete[] the ids of the matched identifier that the look-up fills in.
struct OidHolder {
  MibOid oid{};
  ~OidHolder() { delete[] oid.ids; }
};

// Example: ids 1, 3, 6 give ".1.3.6"; no ids give empty text.
std::string numericText(const uint32_t* ids, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "." + std::to_string(ids[i]);
  return text;
}

// The INDEX parts of entries already looked up, for the database loaded.
struct IndexCache {
  uint64_t loadCount = ~uint64_t(0);
  // Keyed by module::entry; the flag records whether FindTableIndex found an INDEX, so misses are
  // cached too.
  std::map<std::string, std::pair<bool, std::vector<CTableIndexPart>>> entries;
};

const std::pair<bool, std::vector<CTableIndexPart>>& indexOf(const std::string& module, const std::string& entry) {
  // One cache shared by all calls; its only caller runs under mib_lock().
  static IndexCache cache;
  // A new load drops every cached entry, and with it every pointer entryIndexOf has handed out.
  if (cache.loadCount != mib_load_count()) {
    cache.entries.clear();
    cache.loadCount = mib_load_count();
  }
  const std::string key = module + "::" + entry;
  auto it = cache.entries.find(key);
  if (it == cache.entries.end()) {
    std::vector<CTableIndexPart> parts;
    const bool found = FindTableIndex(module, entry, &parts);
    // std::map references stay valid across later insertions, so the returned reference lasts
    // until the next clear.
    it = cache.entries.emplace(key, std::make_pair(found, std::move(parts))).first;
  }
  return it->second;
}

// The INDEX of the entry above a column node (the node's parent, when the
// database makes it an entry and the definitions file gives its INDEX);
// nullptr otherwise. Valid until the next load; the caller holds mib_lock().
const std::vector<CTableIndexPart>* entryIndexOf(const MibOid& node) {
  // A node of a single arc has no parent that could be an entry.
  if (node.count < 2) return nullptr;
  // The parent shares the node's ids, shortened by one arc.
  const MibOid parent{node.count - 1, node.ids};
  RecordHolder entry;
  if (mib_lookup_record(&parent, &entry.record, nullptr) != MIB_OK || !entry.record ||
      entry.record->kind != MIB_KIND_SEQUENCE)
    return nullptr;
  const char* entryModule = mib_module_name(int(entry.record->module));
  // A record without a module name is looked up under an empty module.
  const auto& [found, indexParts] = indexOf(entryModule ? entryModule : "", LastDescriptorOf(parent));
  return found ? &indexParts : nullptr;
}

// The module a node's name is written with: the one whose definition the
// database keeps, except for the nodes the SMI itself defines, which every
// module that repeats them still imports from SNMPv2-SMI.
std::string moduleOf(const std::string& name, const MibRecord& record) {
  static const char* const kSmiNodes[] = {"iso",         "org",          "dod",         "internet",
                                          "directory",   "mgmt",         "mib-2",       "transmission",
                                          "experimental", "private",     "enterprises", "security",
                                          "snmpV2",      "snmpDomains",  "snmpProxys",  "snmpModules",
                                          "zeroDotZero"};
  // Names are compared exactly; any other node keeps the module its record belongs to.
  for (const char* smi : kSmiNodes)
    if (name == smi) return "SNMPv2-SMI";
  const char* module = mib_module_name(int(record.module));
  return module ? module : "";
}

}  // namespace

ReadableOidParts ReadableOidSplit(const uint32_t* ids, size_t count) {
  ReadableOidParts parts;
  MibLockGuard guard(mib_lock());
  // An empty or overlong identifier gives empty parts.
  if (count == 0 || count > kMibMaxSubIds) return parts;
  RecordHolder record;
  OidHolder matched;
  // The deepest node on the identifier: an arc no node has below an inner
  // node ends the name there (SNMPv2-SMI::mib-2.49).
  for (size_t n = count; n > 0 && !record.record; --n) {
    MibOid prefix{uint32_t(n), const_cast<uint32_t*>(ids)};
    // After a failed look-up the record is freed and cleared, so the loop goes on to the next
    // shorter prefix.
    if (mib_lookup_record(&prefix, &record.record, &matched.oid) != MIB_OK) {
      mib_free_record(record.record);
      record.record = nullptr;
    }
  }
  // The matched node must be no longer than the input, since its length becomes the split point.
  if (!record.record || matched.oid.count == 0 || matched.oid.count > count) return parts;
  parts.name = LastDescriptorOf(matched.oid);
  if (parts.name.empty()) return parts;
  parts.module = moduleOf(parts.name, *record.record);
  const size_t at = matched.oid.count;
  parts.nodeCount = at;
  // An identifier that is exactly a node has no instance.
  if (at == count) return parts;
  // A column's instance is decoded by its entry's INDEX.
  const std::vector<CTableIndexPart>* index = entryIndexOf(matched.oid);
  if (index && ReadableInstanceText(*index, ids + at, count - at, &parts.instance)) {
    parts.decoded = true;
    return parts;
  }
  // An instance that cannot be decoded is kept as raw arcs: arcs 5 and 1 give ".5.1", with decoded
  // left false.
  for (size_t i = at; i < count; ++i) parts.instance += "." + std::to_string(ids[i]);
  return parts;
}

bool ReadableColumnIndex(const uint32_t* nodeIds, size_t count, std::vector<CTableIndexPart>* index) {
  MibLockGuard guard(mib_lock());
  const MibOid node{uint32_t(count), const_cast<uint32_t*>(nodeIds)};
  // A node without a descriptor gives no index.
  if (count == 0 || count > kMibMaxSubIds || LastDescriptorOf(node).empty()) return false;
  const std::vector<CTableIndexPart>* found = entryIndexOf(node);
  if (!found) return false;
  *index = *found;
  return true;
}

bool ReadableInstanceText(const std::vector<CTableIndexPart>& index, const uint32_t* ids, size_t count,
                          std::string* instance) {
  std::string decoded;
  if (!DecodeTableIndex(index, ids, count, &decoded, IndexTextStyle::kSnmpwalk)) return false;
  *instance = "." + decoded;
  return true;
}

std::string ReadableOidText(const uint32_t* ids, size_t count) {
  const ReadableOidParts parts = ReadableOidSplit(ids, count);
  // An unknown identifier falls back to numeric text; without a module only the name is written.
  if (parts.name.empty()) return numericText(ids, count);
  return (parts.module.empty() ? parts.name : parts.module + "::" + parts.name) + parts.instance;
}

std::string ReadableEnumText(const uint32_t* ids, size_t count, int64_t value) {
  const std::string label = ReadableEnumLabel(ids, count, value);
  // Example: label up with value 1 gives "up(1)"; a value without a label gives empty text.
  return label.empty() ? label : label + "(" + std::to_string(value) + ")";
}

std::string ReadableEnumLabel(const uint32_t* ids, size_t count, int64_t value) {
  return ReadableLabelOf(ReadableEnumLabels(ids, count), value);
}

ReadableLabels ReadableEnumLabels(const uint32_t* ids, size_t count) {
  MibLockGuard guard(mib_lock());
  MibOid oid{uint32_t(count), const_cast<uint32_t*>(ids)};
  RecordHolder record;
  if (count == 0 || count > kMibMaxSubIds || mib_lookup_record(&oid, &record.record, nullptr) != MIB_OK ||
      !record.record)
    return {};
  auto labelsOf = [](const MibRecord* r) {
    ReadableLabels labels;
    if (r->kind != MIB_KIND_ENUM || !r->items) return labels;
    for (const MibEnumItem* item = r->items; item->name; ++item) labels.emplace_back(item->value, item->name);
    return labels;
  };
  if (record.record->kind == MIB_KIND_ENUM) return labelsOf(record.record);
  // A textual convention record names its convention in detail; each step follows that name until
  // an enumeration is reached, for at most kMaxConventionDepth steps, so a loop of conventions
  // ends.
  std::string convention = record.record->kind == MIB_KIND_TC && record.record->detail ? record.record->detail : "";
  for (int depth = 0; depth < kMaxConventionDepth && !convention.empty(); ++depth) {
    RecordHolder tc;
    // A convention that cannot be looked up gives no labels.
    if (mib_tc_lookup(convention.c_str(), &tc.record) != MIB_OK || !tc.record) return {};
    if (tc.record->kind == MIB_KIND_ENUM) return labelsOf(tc.record);
    convention = tc.record->kind == MIB_KIND_TC && tc.record->detail ? tc.record->detail : "";
  }
  return {};
}

std::string ReadableLabelOf(const ReadableLabels& labels, int64_t value) {
  // When a value appears twice, the first label in the list wins.
  for (const auto& [number, name] : labels)
    if (number == value) return name;
  return {};
}
