// The definitions file: a companion the loader (rivirir) writes beside each
// database with what the database's own layout has no place for: MAX-ACCESS
// as written, ranges and sizes, enumerations through textual conventions,
// INDEX and AUGMENTS, DEFVAL, UNITS, REFERENCE, the OBJECTS of a
// notification, and a module's LAST-UPDATED and ORGANIZATION. Descriptions
// stay in the database. A database without its companion works as before;
// so does one whose companion is damaged or belongs to another build.
//
// The file is the database's path with ".defs" appended ("user.bin.defs").
//
// Layout, version 1. Integers are little-endian; every count, length and
// index is checked against the bytes that remain (and against the limits
// below) before anything is read.
//
//   magic      8 bytes  "OSDEFS" 0x0D 0x0A
//   version    u32      1
//   dbSize     u64      size of the database file it was written with
//   dbHash     u64      FNV-1a (64 bits) of that file's bytes
//   modules    u32 n x module
//   entries    u32 n x entry
//
//   str     = u32 length, then that many bytes (no terminator)
//   module  = str name, str lastUpdated, str organization, u8 smiV2
//   entry   = u32 module (index into modules), u8 kind (DefinitionKind),
//             str name, str syntax, str convention, str constraint,
//             u32 n x (str label, i64 value)            enumeration or named bits
//             str displayHint, str access, str status, str units,
//             str reference, str defval,
//             u32 n x (str name, u8 implied)           INDEX
//             str augments, u32 n x str                OBJECTS / VARIABLES
//             str enterprise, u32 trapNumber           TRAP-TYPE
//
// syntax is the underlying type ("INTEGER", "OCTET STRING", "Gauge32", a
// SEQUENCE OF's "SEQUENCE OF IfEntry"); convention the textual convention
// (or SMIv1 type) the module wrote in its place, empty when it wrote the type
// itself. constraint, the labels and displayHint are the object's own or,
// when it has none, those of the conventions it goes through. Entries are
// sorted by module index, then name; a name appears once per module.
//
// A change of layout takes a new version number; a reader refuses versions
// it does not know.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The macro a definition was written with.
enum class DefinitionKind : uint8_t {
  kValue,               // name OBJECT IDENTIFIER ::= { ... }
  kObjectType,
  kModuleIdentity,
  kObjectIdentity,
  kNotificationType,
  kTrapType,
  kObjectGroup,
  kNotificationGroup,
  kModuleCompliance,
  kAgentCapabilities,
  kTextualConvention,
  kTypeAssignment,      // an SMIv1 type: Name ::= type
};
inline constexpr uint8_t kDefinitionKindCount = 12;

struct DefinitionIndexItem {
  std::string name;
  bool implied = false;
};

struct DefinitionEntry {
  uint32_t module = 0;
  DefinitionKind kind = DefinitionKind::kValue;
  std::string name;
  std::string syntax;
  std::string convention;
  std::string constraint;
  std::vector<std::pair<std::string, int64_t>> labels;
  std::string displayHint;
  std::string access;
  std::string status;
  std::string units;
  std::string reference;
  std::string defval;
  std::vector<DefinitionIndexItem> index;
  std::string augments;
  std::vector<std::string> objects;
  std::string enterprise;
  uint32_t trapNumber = 0;
};

struct DefinitionModule {
  std::string name;
  std::string lastUpdated;
  std::string organization;
  bool smiV2 = false;
};

struct DefinitionFile {
  uint64_t dbSize = 0;
  uint64_t dbHash = 0;
  std::vector<DefinitionModule> modules;
  std::vector<DefinitionEntry> entries;
};

inline constexpr char kDefinitionMagic[8] = {'O', 'S', 'D', 'E', 'F', 'S', '\r', '\n'};
inline constexpr uint32_t kDefinitionVersion = 1;
// Largest companion file read (the standard set writes a few MiB at most).
inline constexpr uint64_t kDefinitionMaxFile = 256u << 20;
// Most labels, INDEX items and OBJECTS one entry may carry; an identifier has
// at most 128 sub-identifiers, so no INDEX is longer.
inline constexpr uint32_t kDefinitionMaxList = 65536;

// The companion's path for a database file.
std::string DefinitionFilePath(const std::string& databasePath);
// FNV-1a, 64 bits.
uint64_t DefinitionHash(std::string_view bytes);
// The same hash over bytes given in pieces, in order: start from
// kDefinitionHashStart and feed each piece its predecessor's result.
inline constexpr uint64_t kDefinitionHashStart = 1469598103934665603ull;
uint64_t DefinitionHashMore(uint64_t hash, std::string_view bytes);

std::string EncodeDefinitionFile(const DefinitionFile& file);
// The same bytes in pieces, for a writer that does not hold every entry at
// once: the head (everything before the first entry, with entryCount
// entries announced; file.entries is not read), then each entry in order.
std::string EncodeDefinitionHead(const DefinitionFile& file, uint32_t entryCount);
void EncodeDefinitionEntry(const DefinitionEntry& entry, std::string* out);
// False with a message ("truncated at byte 812", "unknown version 7", ...)
// when the bytes are no companion file of this version or are damaged.
bool DecodeDefinitionFile(std::string_view bytes, DefinitionFile* file, std::string* error);

// The keyword a kind is written with: "OBJECT-TYPE", "NOTIFICATION-TYPE", ...
const char* DefinitionKeyword(DefinitionKind kind);
