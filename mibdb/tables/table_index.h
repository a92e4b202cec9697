// The INDEX clause of a table's entry and the decoding of the index part of
// an instance identifier by it.
//
// The compiled database keeps no INDEX clauses; the definitions file beside
// it does (mibdb/defs/definition_store.h). The entry is looked up there by
// its module and name, following AUGMENTS to the entry that carries the
// clause. Each index object's syntax comes from the database (through its
// textual convention to the underlying type); a fixed SIZE of the object's
// syntax or of its convention makes a string index fixed-length, as the SMI
// rules say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CTableIndexPart {
  enum Kind { kInteger, kString, kIpAddress, kObjectIdentifier };
  std::string name;
  Kind kind = kInteger;
  bool implied = false;
  size_t fixedLength = 0;  // strings of a fixed SIZE carry no length sub-identifier
  // An enumerated integer shows its label.
  std::vector<std::pair<int64_t, std::string>> labels;
  // A string of the InetAddress convention: net-snmp's tools write it by the
  // address type the index part before it gives (kSnmpwalk).
  bool inetAddress = false;
};

// The INDEX parts of the entry named entryName in the module moduleName.
// False when the database has no definitions file or the entry or its
// clause is not in it. Takes the MIB library's lock.
bool FindTableIndex(const std::string& moduleName, const std::string& entryName, std::vector<CTableIndexPart>* parts);

// The index sub-identifiers decoded by the parts: integers in decimal (by
// label when enumerated),
// printable strings in quotes (others as hexadecimal bytes), addresses
// dotted, identifiers dotted with a leading dot; the parts joined by ".".
// False, with *text the plain dotted sub-identifiers, when they do not fit
// the parts (too few, too many, a length beyond what is there, a byte or
// address octet above 255).
// kSnmpwalk writes an object identifier part as net-snmp's tools do: its
// sub-identifiers as they stand, the length first unless IMPLIED; an
// IMPLIED string in single quotes ('_linkDown'); and an
// InetAddress after an address type of ipv4(1) or ipv6(2) in quotes, dotted
// ("127.0.0.1") or as colon-separated bytes ("00:00:...:01").
enum class IndexTextStyle { kTableView, kSnmpwalk };
bool DecodeTableIndex(const std::vector<CTableIndexPart>& parts, const uint32_t* ids, size_t count,
                      std::string* text, IndexTextStyle style = IndexTextStyle::kTableView);
