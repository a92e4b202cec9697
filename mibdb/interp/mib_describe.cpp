/*
 * Prints MIB definitions in MIB notation through zuzavi_print. zuzavi_describe first prints the
 * numeric form of the identifier, then looks up the record for it and prints a clause built from
 * the names of the matched node and its parent. zuzavi_tc_describe does the same for a textual
 * convention looked up by name. The text-block, syntax and code-to-text helpers build the clause
 * lines and turn numeric codes into keywords. The holder structs release the looked-up record and
 * identifier on every return path.
 */
#include "mibdb/interp/mib_describe.h"

#include <string>

#include "mibdb/interp/index_notes.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

// A stored text is cut after this many characters without a line feed.
constexpr size_t kTextLineLimit = 1900;

// Indexed by the access code: 2 gives "read-write", and zuzavi_access_text turns any code of 5 or
// more into "unknown".
constexpr const char* kAccessTexts[] = {"read-only", "not-accessible", "read-write", "write-only", "read-create"};
constexpr const char* kStatusTexts[] = {"current", "mandatory", "deprecated", "obsolete", "optional"};
// Indexed by the record kind, with twenty entries, so zuzavi_syntax_text answers kinds 0 to 19 and
// gives nullptr above that; some texts appear at two indexes.
constexpr const char* kSyntaxTexts[] = {
    "INTEGER", "Integer32", "OCTET STRING", "OBJECT IDENTIFIER", "BIT STRING", "IpAddress", "NsapAddress",
    "Counter", "Counter32", "Counter64", "Gauge", "Gauge32", "TimeTicks", "Opaque", "UInteger32",
    "INTEGER", "NULL", "BIT STRING", "SEQUENCE", "SEQUENCE OF"};

// Frees a record when it goes out of scope.
struct RecordHolder {
  MibRecord* record = nullptr;
  // Runs on every return path of the describe functions, including the early returns after a
  // failed lookup.
  ~RecordHolder() { mib_free_record(record); }
};

struct OidHolder {
  MibOid oid;
  // Releases the identifier that mib_lookup_record filled in; parentOid in zuzavi_describe borrows
  // its ids, so it must not outlive this holder.
  ~OidHolder() { mib_oid_release(&oid); }
};

// Passing 1 to mib_oid_to_name asks for the short form, as the list command does when short names
// are on. An empty identifier or a missing name gives an empty string, so format arguments are
// never null.
std::string shortName(const MibOid& oid) {
  if (oid.count == 0) return {};
  const char* name = mib_oid_to_name(&oid, 1);
  return name ? name : "";
}

void printModuleLine(uint32_t module) {
  if (const char* name = mib_module_name(static_cast<int>(module))) zuzavi_print("-- From MIB module %s\n", name);
}

}  // namespace

const char* zuzavi_access_text(uint32_t access) {
  return access < std::size(kAccessTexts) ? kAccessTexts[access] : "unknown";
}

const char* zuzavi_status_text(uint32_t status) {
  return status < std::size(kStatusTexts) ? kStatusTexts[status] : "unknown";
}

const char* zuzavi_syntax_text(uint32_t kind) {
  return kind < std::size(kSyntaxTexts) ? kSyntaxTexts[kind] : nullptr;
}

// Prints the label, then the text in quotes, and starts each line after a line feed with a tab and
// four spaces. Example: "a\nb" gives a, then a new line with the indent, b and the closing quote.
// A line that reaches kTextLineLimit characters without a line feed ends the text there, and the
// rest is dropped.
void zuzavi_print_text_block(const char* label, const char* text) {
  if (!text) return;
  zuzavi_print("    %s\n\t    \"", label);
  std::string line;
  line.reserve(256);
  for (const char* p = text; *p; ++p) {
    line.push_back(*p);
    if (*p == '\n') {
      zuzavi_print("%s\t    ", line.c_str());
      line.clear();
    } else if (line.size() >= kTextLineLimit) {
      break;
    }
  }
  if (!line.empty())
    zuzavi_print("%s\"\n", line.c_str());
  else
    zuzavi_print("\"\n");
}

void zuzavi_print_syntax(const MibRecord& record) {
  switch (record.kind) {
    case MIB_KIND_ENUM:
    case MIB_KIND_BITS:
      zuzavi_print("    SYNTAX  %s {\n", zuzavi_syntax_text(record.kind));
      // items ends with an entry whose name is null, and item[1] reads that entry to leave the
      // comma off the last value; for example up(1) gets a comma and a final down(2) gets none.
      for (const MibEnumItem* item = record.items; item && item->name; ++item) {
        const char* comma = item[1].name ? "," : "";
        zuzavi_print("                %s(%d)%s\n", item->name, static_cast<int>(item->value), comma);
      }
      zuzavi_print("            }\n");
      break;
    case MIB_KIND_SEQUENCE_OF:
      zuzavi_print("    SYNTAX  %s %s\n", zuzavi_syntax_text(record.kind), record.detail ? record.detail : "");
      break;
    case MIB_KIND_TC:
      zuzavi_print("    SYNTAX  %s\n", record.detail ? record.detail : "");
      break;
    default:
      if (const char* text = zuzavi_syntax_text(record.kind))
        zuzavi_print("    SYNTAX  %s\n", text);
      else
        zuzavi_print("    SYNTAX  unknown syntax (%u)\n", record.kind);
      break;
  }
}

void zuzavi_describe(const MibOid& oid) {
  const char* numeric = mib_oid_to_numeric(&oid);
  zuzavi_print("-- %s\n", numeric ? numeric : "");

  RecordHolder rec;
  OidHolder matched;
  if (mib_lookup_record(&oid, &rec.record, &matched.oid) != MIB_OK || !rec.record) {
    zuzavi_note_missing_oid(oid, 0);
    zuzavi_print("Description not found in MIB database.\n\n");
    return;
  }
  zuzavi_note_missing_oid(oid, matched.oid.count);
  const MibRecord& r = *rec.record;
  std::string name = shortName(matched.oid);
  // Example: a match on 1.3.6.1.2.1.1 gives arc 1 and a parent made of the first six arcs;
  // parentOid shares the matched ids rather than copying them.
  uint32_t arc = matched.oid.count ? matched.oid.ids[matched.oid.count - 1] : 0;
  MibOid parentOid{matched.oid.count ? matched.oid.count - 1 : 0, matched.oid.ids};
  std::string parent = shortName(parentOid);

  printModuleLine(r.module);
  switch (r.kind) {
    case MIB_KIND_OID_VALUE:
      zuzavi_print("%s OBJECT IDENTIFIER ::= { %s %d }\n\n", name.c_str(), parent.c_str(), static_cast<int>(arc));
      break;
    case MIB_KIND_MODULE_IDENTITY:
      zuzavi_print("%s MODULE-IDENTITY ::= { %s %d }\n\n", name.c_str(), parent.c_str(), static_cast<int>(arc));
      break;
    case MIB_KIND_NOTIFICATION:
      zuzavi_print("%s NOTIFICATION-TYPE\n", name.c_str());
      zuzavi_print("    STATUS  %s\n", zuzavi_status_text(r.status));
      zuzavi_print_text_block("DESCRIPTION", r.description);
      zuzavi_print_text_block("REFERENCE", r.reference);
      zuzavi_print("    ::= { %s %d }\n\n", parent.c_str(), static_cast<int>(arc));
      break;
    default:
      zuzavi_print("%s OBJECT-TYPE\n", name.c_str());
      zuzavi_print_syntax(r);
      zuzavi_print("    ACCESS  %s\n", zuzavi_access_text(r.access));
      zuzavi_print("    STATUS  %s\n", zuzavi_status_text(r.status));
      zuzavi_print_text_block("DESCRIPTION", r.description);
      zuzavi_print_text_block("REFERENCE", r.reference);
      zuzavi_print_text_block("UNITS", r.units);
      zuzavi_print("    ::= { %s %d }\n\n", parent.c_str(), static_cast<int>(arc));
      break;
  }
}

void zuzavi_tc_describe(const char* name) {
  RecordHolder rec;
  if (mib_tc_lookup(name, &rec.record) != MIB_OK || !rec.record) {
    zuzavi_print("Description not found in MIB database.\n\n");
    return;
  }
  const MibRecord& r = *rec.record;
  printModuleLine(r.module);
  zuzavi_print("%s ::= TEXTUAL-CONVENTION\n", name);
  // The display hint of a textual convention comes from the record's units field, and its syntax
  // is printed last, after the reference.
  zuzavi_print_text_block("DISPLAY-HINT", r.units);
  zuzavi_print("    STATUS  %s\n", zuzavi_status_text(r.status));
  zuzavi_print_text_block("DESCRIPTION", r.description);
  zuzavi_print_text_block("REFERENCE", r.reference);
  zuzavi_print_syntax(r);
  zuzavi_print("\n");
}
