/*
 * Prints a "-- oid: description" note from the MIB folder's index for a name or identifier the
 * loaded database lacks; each function prints nothing without an index or a matching entry.
 */
#include "mibdb/interp/index_notes.h"

#include <string>

#include "mibdb/index/module_index.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

std::string dotted(const std::vector<uint32_t>& oid) {
  std::string s;
  for (uint32_t a : oid) s += "." + std::to_string(a);
  return s;
}

}  // namespace

void zuzavi_note_missing_name(const char* text) {
  const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase();
  if (!index || !text) return;
  std::string name = text;
  // "IF-MIB::ifIndex.1" is looked up as "ifIndex".
  if (size_t sep = name.find("::"); sep != std::string::npos) name.erase(0, sep + 2);  // MODULE::name
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);        // name.instance
  if (const mibindex::Entry* e = index->findName(name))
    zuzavi_print("-- %s: %s\n", dotted(e->oid).c_str(), mibindex::describeMissing(*e).c_str());
}

void zuzavi_note_missing_oid(const MibOid& oid, uint32_t matchedCount) {
  const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase();
  if (!index) return;
  const mibindex::Entry* e = index->findOid(oid.ids, oid.count);
  // A note is printed only for an entry deeper than the database's match: 7 arcs matched and an
  // index entry of 9 arcs prints it.
  if (e && e->oid.size() > matchedCount)
    zuzavi_print("-- %s: %s\n", dotted(e->oid).c_str(), mibindex::describeMissing(*e).c_str());
}
