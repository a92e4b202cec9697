/*
 * Builds the INDEX description of a table entry and turns an instance's sub-identifiers into text
 * by it. FindTableIndex reads the entry from the definitions file and follows AUGMENTS to the
 * entry that carries the clause. For each index object it asks the database for its kind,
 * enumeration labels and convention, through moduleOf, kindOf and isInetAddress, each taking the
 * MIB lock on its own. It asks the definitions file for a fixed SIZE. DecodeTableIndex then
 * consumes the sub-identifiers part by part, left to right, and falls back to plain decimal
 * whenever they do not fit the parts exactly.
 */
#include "mibdb/tables/table_index.h"

#include <cctype>
#include <cstdio>
#include <regex>

#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_store.h"

namespace {

// Strings longer than this cannot be an index: an identifier has at most 128
// sub-identifiers.
constexpr size_t kMaxIndexString = 128;

// The module that defines a descriptor, by the database.
std::string moduleOf(const std::string& name) {
  // Empty when the database does not know the name or has no record or module name for it; the
  // lookup works on a copy of the identifier, released before returning.
  MibLockGuard guard(mib_lock());
  const MibOid* oid = mib_name_to_oid(name.c_str());
  if (!oid) return {};
  std::string module;
  MibOid copy{};
  mib_oid_duplicate(&copy, oid);
  MibRecord* record = nullptr;
  if (mib_lookup_record(&copy, &record, nullptr) == MIB_OK && record) {
    if (const char* m = mib_module_name(int(record->module))) module = m;
    mib_free_record(record);
  }
  mib_oid_release(&copy);
  return module;
}

// A definition of the named module, else of the module that defines the
// descriptor in the database (an INDEX may name another module's object).
bool findDefinitionFrom(const std::string& module, const std::string& name, DefinitionEntry* entry) {
  // The module given is tried first; the second lookup finds the descriptor's module from the
  // database through moduleOf.
  return FindDefinition(module, name, entry) || FindDefinition(moduleOf(name), name, entry);
}

// The underlying syntax kind of an object by name from the database, and
// the labels of an enumeration.
CTableIndexPart::Kind kindOf(const std::string& name, std::vector<std::pair<int64_t, std::string>>* labels) {
  // An unknown name counts as an integer with no labels.
  MibLockGuard guard(mib_lock());
  const MibOid* oid = mib_name_to_oid(name.c_str());
  if (!oid) return CTableIndexPart::kInteger;
  MibOid copy{};
  mib_oid_duplicate(&copy, oid);
  MibRecord* record = nullptr;
  uint32_t kind = MIB_KIND_INTEGER;
  if (mib_lookup_record(&copy, &record, nullptr) == MIB_OK && record) {
    kind = record->kind;
    // Labels are appended from every level that is an enumeration, so the object's own labels and
    // its conventions' may all land in *labels.
    auto takeLabels = [labels](const MibRecord* r) {
      if (r->kind == MIB_KIND_ENUM && r->items)
        for (const MibEnumItem* item = r->items; item->name; ++item) labels->emplace_back(item->value, item->name);
    };
    takeLabels(record);
    // The convention's name is copied into a string before the record is freed. The walk follows
    // at most eight conventions and stops at the first that is not itself a convention or that the
    // database cannot find.
    std::string convention = (kind == MIB_KIND_TC && record->detail) ? record->detail : "";
    mib_free_record(record);
    for (int depth = 0; depth < 8 && kind == MIB_KIND_TC && !convention.empty(); ++depth) {
      MibRecord* tc = nullptr;
      if (mib_tc_lookup(convention.c_str(), &tc) != MIB_OK || !tc) break;
      kind = tc->kind;
      takeLabels(tc);
      convention = (tc->kind == MIB_KIND_TC && tc->detail) ? tc->detail : "";
      mib_free_record(tc);
    }
  }
  mib_oid_release(&copy);
  // Any kind not listed, including a convention chain that ends unresolved, decodes as an integer.
  switch (kind) {
    case MIB_KIND_OCTET_STRING:
    case MIB_KIND_OPAQUE:
    case MIB_KIND_NSAPADDRESS:
    case MIB_KIND_BITS:
    case MIB_KIND_BIT_STRING: return CTableIndexPart::kString;
    case MIB_KIND_IPADDRESS: return CTableIndexPart::kIpAddress;
    case MIB_KIND_OBJECT_IDENTIFIER: return CTableIndexPart::kObjectIdentifier;
    default: return CTableIndexPart::kInteger;
  }
}

// Whether the object's syntax is the InetAddress convention itself.
bool isInetAddress(const std::string& name) {
  MibLockGuard guard(mib_lock());
  const MibOid* oid = mib_name_to_oid(name.c_str());
  if (!oid) return false;
  MibOid copy{};
  mib_oid_duplicate(&copy, oid);
  MibRecord* record = nullptr;
  bool inet = false;
  if (mib_lookup_record(&copy, &record, nullptr) == MIB_OK && record) {
    // Only a syntax naming InetAddress directly counts; a convention built on InetAddress does
    // not.
    inet = record->kind == MIB_KIND_TC && record->detail && std::string(record->detail) == "InetAddress";
    mib_free_record(record);
  }
  mib_oid_release(&copy);
  return inet;
}

// An InetAddress of an address type as net-snmp's tools write it in an
// instance; empty for other types and lengths.
std::string inetAddressText(int64_t addressType, const std::vector<uint32_t>& bytes) {
  std::string text;
  if (addressType == 1 && bytes.size() == 4) {
    for (size_t i = 0; i < 4; ++i) text += (i ? "." : "") + std::to_string(bytes[i]);
  } else if (addressType == 2 && bytes.size() == 16) {
    char piece[4];
    for (size_t i = 0; i < 16; ++i) {
      std::snprintf(piece, sizeof piece, i ? ":%02x" : "%02x", bytes[i]);
      text += piece;
    }
  } else {
    return {};
  }
  return "\"" + text + "\"";
}

// "(SIZE (6))" gives 6; ranges and lists give 0.
size_t fixedSizeOf(const std::string& constraint) {
  // Only one fixed size matches. "(SIZE (0..255))" or "(SIZE (4 | 16))" fail the pattern and give
  // 0, as does a size above kMaxIndexString, so such strings keep their length sub-identifier.
  static const std::regex fixed(R"(^\(\s*SIZE\s*\(\s*(\d{1,6})\s*\)\s*\)$)");
  std::smatch m;
  if (!std::regex_match(constraint, m, fixed)) return 0;
  unsigned long n = std::stoul(m[1].str());
  return n <= kMaxIndexString ? n : 0;
}

// A printable string in quotes (net-snmp's tools write an IMPLIED one in
// single quotes), others as hexadecimal bytes.
std::string quoted(const std::vector<uint32_t>& bytes, char quote = '"') {
  bool printable = true;
  // The quote character makes the string unprintable, so the quoted form never needs escaping; an
  // empty byte list gives just the two quotes.
  for (uint32_t b : bytes) printable = printable && b >= 0x20 && b < 0x7f && b != uint32_t(quote);
  std::string text;
  char piece[4];
  if (printable) {
    text = std::string(1, quote);
    for (uint32_t b : bytes) text.push_back(static_cast<char>(b));
    return text + quote;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(piece, sizeof piece, i ? ":%02x" : "%02x", bytes[i]);
    text += piece;
  }
  return text;
}

}  // namespace

bool FindTableIndex(const std::string& moduleName, const std::string& entryName, std::vector<CTableIndexPart>* parts) {
  // Cleared first, so every false return leaves *parts empty.
  parts->clear();
  DefinitionEntry entry;
  if (!FindDefinition(moduleName, entryName, &entry)) return false;
  // An augmenting entry has the index of the entry it augments, perhaps of another module.
  for (int hops = 0; entry.index.empty() && !entry.augments.empty() && hops < 4; ++hops) {
    const std::string target = entry.augments;
    if (!findDefinitionFrom(moduleName, target, &entry)) return false;
  }
  // Still no clause after four hops, or an entry that neither has an INDEX nor augments, gives
  // false.
  if (entry.index.empty()) return false;
  for (const auto& item : entry.index) {
    CTableIndexPart part;
    part.name = item.name;
    part.implied = item.implied;
    part.kind = kindOf(item.name, &part.labels);
    // A fixed SIZE, the object's own or its convention's (MacAddress: 6),
    // makes a string index carry no length.
    DefinitionEntry object;
    if (part.kind == CTableIndexPart::kString && findDefinitionFrom(moduleName, item.name, &object))
      part.fixedLength = fixedSizeOf(object.constraint);
    // Set only for string parts, the only ones DecodeTableIndex reads it for.
    part.inetAddress = part.kind == CTableIndexPart::kString && isInetAddress(item.name);
    parts->push_back(part);
  }
  return true;
}

bool DecodeTableIndex(const std::vector<CTableIndexPart>& parts, const uint32_t* ids, size_t count,
                      std::string* text, IndexTextStyle style) {
  std::string out;
  size_t pos = 0;
  // With no parts nothing decodes, and the result is the numeric fallback.
  bool ok = !parts.empty();
  int64_t lastInteger = -1;  // the value of the integer part just decoded
  for (size_t p = 0; ok && p < parts.size(); ++p) {
    const CTableIndexPart& part = parts[p];
    const bool last = p + 1 == parts.size();
    if (!out.empty()) out += ".";
    // Running out of sub-identifiers fails every part but an IMPLIED last one, which may then be
    // an empty string or identifier.
    if (pos >= count && !(part.implied && last)) {
      ok = false;
      break;
    }
    switch (part.kind) {
      case CTableIndexPart::kInteger: {
        const uint32_t value = ids[pos++];
        lastInteger = value;
        std::string label;
        // With duplicate numbers in the labels the last match wins; an unlabelled value prints in
        // decimal.
        for (const auto& [number, name] : part.labels) {
          if (number == int64_t(value)) label = name;
        }
        out += label.empty() ? std::to_string(value) : label;
        break;
      }
      case CTableIndexPart::kIpAddress: {
        lastInteger = -1;
        if (count - pos < 4) {
          ok = false;
          break;
        }
        for (int i = 0; i < 4; ++i) {
          // An octet above 255 is still appended, but ok turns false and the numeric fallback
          // below replaces the whole text.
          if (ids[pos + size_t(i)] > 255) ok = false;
          out += (i ? "." : "") + std::to_string(ids[pos + size_t(i)]);
        }
        pos += 4;
        break;
      }
      case CTableIndexPart::kString:
      case CTableIndexPart::kObjectIdentifier: {
        size_t length;
        // The length is the rest of the identifier for an IMPLIED last part, the fixed SIZE for a
        // fixed string, and otherwise a leading length sub-identifier.
        if (part.implied && last) {
          length = count - pos;
        } else if (part.fixedLength && part.kind == CTableIndexPart::kString) {
          length = part.fixedLength;
        } else {
          length = ids[pos++];
        }
        // Both checks run before copying, so a length that claims more than remains never reads
        // past ids.
        if (length > count - pos || length > kMaxIndexString) {
          ok = false;
          break;
        }
        std::vector<uint32_t> items(ids + pos, ids + pos + length);
        pos += length;
        if (part.kind == CTableIndexPart::kString) {
          for (uint32_t b : items) ok = ok && b <= 255;
          const std::string address =
              ok && part.inetAddress && style == IndexTextStyle::kSnmpwalk ? inetAddressText(lastInteger, items) : "";
          const char quote = part.implied && last && style == IndexTextStyle::kSnmpwalk ? '\'' : '"';
          if (ok) out += address.empty() ? quoted(items, quote) : address;
        } else if (style == IndexTextStyle::kSnmpwalk) {
          // For example, 5.95.97.108.108.95.1.0 against a string part and an identifier part gives
          // "_all_" then 1.0, the 1 being the identifier's length, kept because the part is not
          // IMPLIED.
          std::string arcs = part.implied && last ? "" : std::to_string(length);
          for (uint32_t v : items) arcs += (arcs.empty() ? "" : ".") + std::to_string(v);
          out += arcs;
        } else {
          for (uint32_t v : items) out += "." + std::to_string(v);
        }
        lastInteger = -1;
        break;
      }
    }
  }
  // Success needs every part decoded and every sub-identifier used. udpLocalPort's 127.0.0.1.161
  // fits an address and an integer exactly, while one more sub-identifier turns the whole instance
  // to decimal.
  if (ok && pos == count) {
    *text = out;
    return true;
  }
  out.clear();
  // The fallback writes all sub-identifiers dotted with no leading dot; *text is set on both
  // paths.
  for (size_t i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string(ids[i]);
  *text = out;
  return false;
}
