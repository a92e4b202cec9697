// The SNMP value model shared by zuzavi's engine and the GUI's SNMP layer.
//
// A value carries its type code (the numbering zuzavi prints and stores) and
// the content of that type. The content fields are flat rather than a
// variant, so that a value decoded again and again into the same object keeps
// the capacity of its octet and identifier storage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ber {

// Sub-identifiers of an object identifier.
using Oid = std::vector<uint32_t>;

enum class ValueType : uint8_t {
  Integer = 1,           // tag 0x02, signed 32-bit
  BitString = 2,         // tag 0x03, octets as they stand
  OctetString = 3,       // tag 0x04
  ObjectIdentifier = 4,  // tag 0x06
  Null = 5,              // tag 0x05
  IpAddress = 6,         // tag 0x40, exactly 4 octets
  Counter = 7,           // tag 0x41, unsigned 32-bit
  Gauge = 8,             // tag 0x42, unsigned 32-bit
  TimeTicks = 9,         // tag 0x43, hundredths of a second
  Opaque = 10,           // tag 0x44, octets
  NsapAddress = 11,      // tag 0x45, octets
  Counter64 = 12,        // tag 0x46
  UInteger32 = 13,       // tag 0x47
  NoSuchObject = 14,     // tag 0x80, no content
  NoSuchInstance = 15,   // tag 0x81, no content
  EndOfMibView = 16,     // tag 0x82, no content
};

// BER identifier octets of the value types.
namespace tag {
inline constexpr uint8_t kInteger = 0x02, kBitString = 0x03, kOctetString = 0x04, kNull = 0x05,
                         kObjectIdentifier = 0x06, kSequence = 0x30, kIpAddress = 0x40,
                         kCounter = 0x41, kGauge = 0x42, kTimeTicks = 0x43, kOpaque = 0x44,
                         kNsapAddress = 0x45, kCounter64 = 0x46, kUInteger32 = 0x47,
                         kNoSuchObject = 0x80, kNoSuchInstance = 0x81, kEndOfMibView = 0x82,
                         kPduBase = 0xA0, kPartyMessage = 0xA1;
}  // namespace tag

// The printed name of a type code ("integer", "octet string", ...); any code
// outside the table is "unknown type".
std::string_view valueTypeName(int code);
// The tag of a type; 0 for a code outside the table.
uint8_t valueTypeTag(ValueType type);
// The type of a tag; false when the tag names no value type.
bool valueTypeOfTag(uint8_t tag, ValueType* type);

// True for noSuchObject, noSuchInstance and endOfMibView: a version-2c
// answer's word that a variable has no value.
bool isException(ValueType type);
// The text of an exception in the words SNMP tools commonly print
// ("No Such Instance currently exists at this OID"); empty for other types.
std::string_view exceptionText(ValueType type);

// True for the types whose content is octets (bit string, octet string,
// IP address, opaque, NSAP address).
bool holdsOctets(ValueType type);
// True for the 32-bit unsigned types (counter, gauge, time ticks, uinteger32).
bool holdsUnsigned32(ValueType type);

struct Value {
  ValueType type = ValueType::Null;
  int32_t integer = 0;         // Integer
  uint32_t unsigned32 = 0;     // Counter, Gauge, TimeTicks, UInteger32
  uint64_t counter64 = 0;      // Counter64 (high half in the upper 32 bits)
  std::vector<uint8_t> octets; // octet types; an IP address holds its 4 octets
  Oid oid;                     // ObjectIdentifier

  static Value makeInteger(int32_t v);
  static Value makeUnsigned(ValueType type, uint32_t v);
  static Value makeCounter64(uint64_t v);
  static Value makeOctets(ValueType type, std::string_view text);
  static Value makeOctets(ValueType type, std::vector<uint8_t> bytes);
  static Value makeOid(Oid oid);
  static Value makeIpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
  static Value makeNull(ValueType type = ValueType::Null);

  uint32_t counter64High() const { return static_cast<uint32_t>(counter64 >> 32); }
  uint32_t counter64Low() const { return static_cast<uint32_t>(counter64); }

  // Frees the octets and sub-identifiers and leaves the value as null.
  void release();

  bool operator==(const Value&) const = default;
};

// One variable binding: an identifier and its value.
struct VarBind {
  Oid oid;
  Value value;
  bool operator==(const VarBind&) const = default;
};

// Dotted decimal text of an identifier with a leading dot (".1.3.6.1").
std::string oidToText(const Oid& oid);
std::string oidToText(const uint32_t* ids, size_t count);
// Parses dotted decimal with or without a leading dot; false on anything else
// (empty parts, non-digits, values above 4294967295, more than kMaxSubIds).
bool oidFromText(std::string_view text, Oid* out);

}  // namespace ber
