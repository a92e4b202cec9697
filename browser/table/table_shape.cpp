/*
 * Finds the table that an identifier lies in and lists the table's readable columns from the
 * loaded MIB database. The vector overload tries ever shorter prefixes of the identifier until one
 * is a SEQUENCE OF node, takes that node's first child as the entry, and keeps each child of the
 * entry whose access is neither not-accessible nor write-only. The text overload parses a name or
 * dotted text under the library lock, copies the result, leaves the lock and then calls the vector
 * overload, which takes the lock itself.
 */
#include "browser/table/table_shape.h"

#include "mibdb/db/mib.h"

namespace {

// The record kind of exactly the node of oid; -1 when it is not a node.
int64_t nodeKind(const std::vector<uint32_t>& oid) {
  MibOid mib{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())};
  MibOid matched{};
  MibRecord* record = nullptr;
  int found = mib_lookup_record(&mib, &record, &matched);
  int64_t kind = -1;
  // A lookup can settle on a shorter prefix; the kind counts only when the match covers every arc
  // of oid, so an identifier that lies below a node, such as a column instance, gives -1.
  if (found == MIB_OK && record && matched.count == oid.size()) kind = record->kind;
  if (record) mib_free_record(record);
  // matched starts zeroed, so this delete[] is harmless when the lookup filled nothing.
  delete[] matched.ids;
  return kind;
}

std::string nameOf(const std::vector<uint32_t>& oid, int shortForm) {
  MibOid mib{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())};
  // Callers pass 1 for the short descriptor and 0 for the whole dotted name; a null result becomes
  // an empty string.
  const char* name = mib_oid_to_name(&mib, shortForm);
  return name ? name : "";
}

}  // namespace

bool FindTableShape(const std::vector<uint32_t>& oid, CTableShape* shape) {
  *shape = {};
  MibLockGuard guard(mib_lock());
  if (oid.empty() || oid.size() > kMibMaxSubIds) return false;
  // Up from the identifier to the first node that is a table.
  std::vector<uint32_t> table;
  // Longest prefix first, so the nearest table wins: for an 11-arc instance the loop tries 11, 10,
  // 9 arcs and so on until some prefix is a table node.
  for (size_t n = oid.size(); n > 0; --n) {
    std::vector<uint32_t> prefix(oid.begin(), oid.begin() + long(n));
    if (nodeKind(prefix) == MIB_KIND_SEQUENCE_OF) {
      table = std::move(prefix);
      break;
    }
  }
  if (table.empty()) return false;
  MibOid tableMib{static_cast<uint32_t>(table.size()), table.data()};
  MibChild* entries = mib_children(&tableMib);
  // The entry is taken as the table's first child; a table node without children gives no shape.
  if (!entries || !entries[0].name) {
    mib_free_children(entries);
    return false;
  }
  std::vector<uint32_t> entry = table;
  entry.push_back(entries[0].arc);
  mib_free_children(entries);

  shape->tableOid = table;
  shape->entryOid = entry;
  shape->tableName = nameOf(table, 1);
  shape->entryName = nameOf(entry, 1);
  MibOid entryMib{static_cast<uint32_t>(entry.size()), entry.data()};
  MibRecord* entryRecord = nullptr;
  if (mib_lookup_record(&entryMib, &entryRecord, nullptr) == MIB_OK && entryRecord) {
    if (const char* module = mib_module_name(int(entryRecord->module))) shape->moduleName = module;
    mib_free_record(entryRecord);
  }
  MibChild* children = mib_children(&entryMib);
  for (MibChild* c = children; c && c->name; ++c) {
    CTableShape::Column column;
    column.oid = entry;
    column.oid.push_back(c->arc);
    MibOid columnMib{static_cast<uint32_t>(column.oid.size()), column.oid.data()};
    MibRecord* record = nullptr;
    bool readable = false;
    if (mib_lookup_record(&columnMib, &record, nullptr) == MIB_OK && record) {
      // An agent never answers not-accessible or write-only objects, so those columns are dropped;
      // a column whose record cannot be found is dropped as well.
      readable = record->access != MIB_ACCESS_NOT_ACCESSIBLE && record->access != MIB_ACCESS_WRITE_ONLY;
      mib_free_record(record);
    }
    if (!readable) continue;
    column.shortName = nameOf(column.oid, 1);
    column.fullName = nameOf(column.oid, 0);
    shape->columns.push_back(std::move(column));
  }
  mib_free_children(children);
  // When no column is readable the result is false, though the table, entry and module fields have
  // already been filled in.
  return !shape->columns.empty();
}

bool FindTableShape(const std::string& oidText, CTableShape* shape) {
  std::vector<uint32_t> oid;
  {
    MibLockGuard guard(mib_lock());
    const MibOid* parsed = mib_name_to_oid(oidText.c_str());
    if (!parsed) return false;
    // The parsed identifier is copied while the lock is still held; the scope then ends so that
    // the other overload can take the lock again.
    oid.assign(parsed->ids, parsed->ids + parsed->count);
  }
  return FindTableShape(oid, shape);
}
