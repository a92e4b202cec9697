// A parsed MIB module, kept as written: names of parents, types and imports
// are not resolved here (the loader resolves them across modules). This is
// also exactly what a compiled-module (".int") file holds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace smi {

struct Position {
  uint32_t line = 0;
  uint32_t column = 0;
};

// One component of an object identifier value: "iso", "org(3)", "1".
struct OidComponent {
  std::string name;                // empty for a bare number
  std::optional<uint32_t> number;  // absent for a bare name
};

struct NamedNumber {
  std::string name;
  int64_t value = 0;
};

// A syntax as written. Named types carry the type's name ("INTEGER",
// "OCTET STRING", "OBJECT IDENTIFIER", "BITS", "BIT STRING", "NULL",
// "Counter32", "DisplayString", ...).
struct Syntax {
  enum class Form : uint8_t { Named, Sequence, SequenceOf, Choice };
  Form form = Form::Named;
  std::string name;                 // Named: the type; SequenceOf: the row type
  std::vector<NamedNumber> items;   // enumeration or named bits, in order
  std::string constraint;           // "(SIZE (0..255))" as written, or empty
  std::string tag;                  // "APPLICATION 1" for a tagged base type, or empty
  struct Member {
    std::string name;
    std::unique_ptr<Syntax> syntax;
  };
  std::vector<Member> members;      // Sequence and Choice
  Position where;
};

struct IndexItem {
  std::string name;
  bool implied = false;
};

enum class DefKind : uint8_t {
  ValueAssignment,     // name OBJECT IDENTIFIER ::= { ... }
  ObjectType,
  ModuleIdentity,
  ObjectIdentity,
  NotificationType,
  TrapType,
  ObjectGroup,
  NotificationGroup,
  ModuleCompliance,
  AgentCapabilities,
  TextualConvention,
  TypeAssignment,      // Name ::= type (SMIv1 types, SEQUENCE row types, base types)
  Macro,               // NAME MACRO ::= BEGIN ... END (body skipped)
};

// True for the kinds that give a name to an object identifier (conventions,
// type assignments and macros name types).
inline bool DefinesIdentifier(DefKind k) {
  return k != DefKind::TextualConvention && k != DefKind::TypeAssignment && k != DefKind::Macro;
}

struct Definition {
  DefKind kind = DefKind::ValueAssignment;
  std::string name;
  Position where;
  std::vector<OidComponent> oid;          // the value; for TRAP-TYPE the ENTERPRISE
  uint32_t trapNumber = 0;                // TRAP-TYPE only
  std::optional<Syntax> syntax;           // OBJECT-TYPE, TEXTUAL-CONVENTION, type assignments
  std::string access;                     // as written, empty when absent
  std::string status;                     // as written, empty when absent
  std::optional<std::string> description;
  std::optional<std::string> reference;
  std::optional<std::string> units;
  std::optional<std::string> displayHint;
  std::string defval;                     // the text between the DEFVAL braces
  std::vector<IndexItem> index;
  std::string augments;
  std::vector<std::string> objects;       // OBJECTS, VARIABLES, NOTIFICATIONS
};

struct ImportedSymbol {
  std::string name;
  Position where;
};

struct Import {
  std::string module;
  Position where;
  std::vector<ImportedSymbol> symbols;
};

struct Module {
  std::string name;
  std::string sourcePath;  // the file it was compiled from, for messages
  Position where;
  bool smiV2 = false;      // imports from an SMIv2 module (SNMPv2-SMI, SNMPv2-TC, SNMPv2-CONF)
  std::string lastUpdated; // its MODULE-IDENTITY's LAST-UPDATED as written, empty when none
  std::vector<Import> imports;
  std::vector<Definition> definitions;
};

}  // namespace smi
