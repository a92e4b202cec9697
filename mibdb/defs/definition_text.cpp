/*
 * Builds the full text of a MIB node's definition, one line per element, from the database record
 * and the node's entry in the definitions file. WholeDefinitionLines looks the node up, takes its
 * module and last descriptor, fetches the entry with FindDefinition and emits the clauses in a
 * fixed order. valueText, syntaxText and listText format the assignment, the SYNTAX value and
 * brace lists.
 */
#include "mibdb/defs/definition_text.h"

#include "mibdb/defs/definition_store.h"

// Keeps the text after the last dot, so "ifTable.ifEntry" gives "ifEntry", and a name without a
// dot is returned whole; a null name gives empty.
std::string LastDescriptorOf(const MibOid& oid) {
  const char* name = mib_oid_to_name(&oid, 1);
  if (!name) return {};
  std::string text = name;
  const size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

namespace {

// "{ iso(1) org(3) ... ifEntry(1) 7 }": every node on the way by name and
// number, the node itself by number.
std::string valueText(const MibOid& oid) {
  std::string text = "{";
  for (uint32_t n = 1; n <= oid.count; ++n) {
    const uint32_t arc = oid.ids[n - 1];
    std::string name;
    if (n < oid.count) {
      // A view of the first n arcs sharing the same id array, so each ancestor is named on its
      // own.
      MibOid prefix{n, oid.ids};
      name = LastDescriptorOf(prefix);
      // A node without a descriptor of its own reads as its number alone.
      if (name.find_first_of("#.") != std::string::npos || (!name.empty() && name[0] >= '0' && name[0] <= '9')) name.clear();
    }
    // Ancestors print as name(number), such as interfaces(2); the node's own arc is never looked
    // up and prints as its number.
    text += " " + (name.empty() ? std::to_string(arc) : name + "(" + std::to_string(arc) + ")");
  }
  return text + " }";
}

// For example, INTEGER with labels up(1) and down(2) gives "INTEGER {up(1), down(2)}", and a
// constraint follows after one space.
std::string syntaxText(const DefinitionEntry& e) {
  std::string text = e.syntax;
  if (!e.labels.empty()) {
    text += " {";
    for (size_t i = 0; i < e.labels.size(); ++i)
      text += (i ? ", " : "") + e.labels[i].first + "(" + std::to_string(e.labels[i].second) + ")";
    text += "}";
  }
  if (!e.constraint.empty()) text += " " + e.constraint;
  return text;
}

std::string listText(const std::vector<std::string>& items) {
  std::string text = "{ ";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + " }";
}

}  // namespace

bool WholeDefinitionLines(const MibOid& oid, std::vector<std::string>* lines) {
  lines->clear();
  MibLockGuard guard(mib_lock());
  MibRecord* record = nullptr;
  MibOid matched{};
  // matched receives the identifier of the node found, an array the caller frees with delete[] on
  // every return below.
  if (mib_lookup_record(&oid, &record, &matched) != MIB_OK || !record) {
    delete[] matched.ids;
    return false;
  }
  const char* moduleName = mib_module_name(int(record->module));
  const std::string module = moduleName ? moduleName : "";
  const std::string name = LastDescriptorOf(matched);
  // Copied out before mib_free_record releases the record.
  const std::string description = record->description ? record->description : "";
  mib_free_record(record);
  DefinitionEntry e;
  // FindDefinition takes the MIB lock itself while this function still holds it.
  if (name.empty() || !FindDefinition(module, name, &e)) {
    delete[] matched.ids;
    return false;
  }
  std::vector<std::string>& out = *lines;
  out.push_back(module + "::" + name);
  if (e.kind == DefinitionKind::kValue)
    out.push_back(name + " OBJECT IDENTIFIER");
  else
    out.push_back(name + " " + DefinitionKeyword(e.kind));
  out.push_back("  -- FROM\t" + module);
  if (!e.convention.empty()) out.push_back("  -- TEXTUAL CONVENTION " + e.convention);
  if (e.kind == DefinitionKind::kTrapType && !e.enterprise.empty()) out.push_back("  ENTERPRISE\t" + e.enterprise);
  if (!e.objects.empty())
    out.push_back(std::string(e.kind == DefinitionKind::kTrapType ? "  VARIABLES\t" : "  OBJECTS\t") +
                  listText(e.objects));
  // Tables and rows show no SYNTAX: their type is the SEQUENCE their columns make.
  const bool row = e.syntax.rfind("SEQUENCE", 0) == 0;
  // Only OBJECT-TYPE entries show SYNTAX, so a textual convention's own type is not printed here.
  if (!e.syntax.empty() && !row && e.kind == DefinitionKind::kObjectType) out.push_back("  SYNTAX\t" + syntaxText(e));
  if (!e.displayHint.empty()) out.push_back("  DISPLAY-HINT\t\"" + e.displayHint + "\"");
  if (!e.units.empty()) out.push_back("  UNITS\t\t\"" + e.units + "\"");
  if (!e.access.empty()) out.push_back("  MAX-ACCESS\t" + e.access);
  if (!e.status.empty()) out.push_back("  STATUS\t" + e.status);
  if (!e.augments.empty()) out.push_back("  AUGMENTS\t{ " + e.augments + " }");
  if (!e.index.empty()) {
    std::vector<std::string> items;
    for (const auto& item : e.index) items.push_back((item.implied ? "IMPLIED " : "") + item.name);
    out.push_back("  INDEX\t\t" + listText(items));
  }
  // The description keeps its line breaks: the lines after the first stay
  // as the module indents them.
  auto addText = [&out](const std::string& head, const std::string& text) {
    std::string line = head + "\"";
    for (char c : text) {
      // Carriage returns are dropped so CRLF text splits like LF text. "a\r\nb" becomes a first
      // line ending in "a" after the opening quote, then a line "b" with the closing quote.
      if (c == '\r') continue;
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    out.push_back(line + "\"");
  };
  if (!description.empty()) addText("  DESCRIPTION\t", description);
  if (!e.reference.empty()) addText("  REFERENCE\t", e.reference);
  if (!e.defval.empty()) out.push_back("  DEFVAL\t{ " + e.defval + " }");
  // A TRAP-TYPE is assigned its trap number; every other kind gets the node's identifier in
  // braces.
  if (e.kind == DefinitionKind::kTrapType)
    out.push_back("::= " + std::to_string(e.trapNumber));
  else
    out.push_back("::= " + valueText(matched));
  delete[] matched.ids;
  return true;
}
