/*
 * Maps value type codes to printed names and BER tags and back, tells which content field a type
 * uses, builds values, and converts object identifiers to and from dotted decimal text. The name
 * and tag tables are indexed by code minus one, so their order must follow ValueType's numbering
 * from 1 to 16. Each factory starts from a default Value and sets the type and only the field that
 * type uses, so the defaulted equality compares untouched fields as zero or empty.
 */
#include "mibdb/ber/snmp_value.h"

#include <string>

#include "mibdb/ber/ber_limits.h"

namespace ber {

std::string_view valueTypeName(int code) {
  static constexpr std::string_view kNames[] = {
      "integer", "bit string", "octet string", "object identifier", "null", "IP address",
      "counter", "gauge", "time ticks", "opaque", "NSAP address", "counter64", "uinteger32",
      "no such object", "no such instance", "end of mib view"};
  // Codes 1 to 16 map to index code - 1; for example, code 4 gives kNames[3], "object identifier".
  // Zero, negatives and codes above 16 fall back.
  if (code < 1 || code > 16) return "unknown type";
  return kNames[code - 1];
}

uint8_t valueTypeTag(ValueType type) {
  static constexpr uint8_t kTags[] = {tag::kInteger,   tag::kBitString,      tag::kOctetString,
                                      tag::kObjectIdentifier, tag::kNull,    tag::kIpAddress,
                                      tag::kCounter,   tag::kGauge,          tag::kTimeTicks,
                                      tag::kOpaque,    tag::kNsapAddress,    tag::kCounter64,
                                      tag::kUInteger32, tag::kNoSuchObject,  tag::kNoSuchInstance,
                                      tag::kEndOfMibView};
  const int code = static_cast<int>(type);
  // A number outside the enumerators can arrive through a cast to ValueType; 0 means no tag, since
  // no value type has tag 0.
  if (code < 1 || code > 16) return 0;
  return kTags[code - 1];
}

// This is the inverse of valueTypeTag. *type is written only when the result is true. Tags such as
// kSequence or kPduBase are refused.
bool valueTypeOfTag(uint8_t t, ValueType* type) {
  switch (t) {
    case tag::kInteger: *type = ValueType::Integer; return true;
    case tag::kBitString: *type = ValueType::BitString; return true;
    case tag::kOctetString: *type = ValueType::OctetString; return true;
    case tag::kObjectIdentifier: *type = ValueType::ObjectIdentifier; return true;
    case tag::kNull: *type = ValueType::Null; return true;
    case tag::kIpAddress: *type = ValueType::IpAddress; return true;
    case tag::kCounter: *type = ValueType::Counter; return true;
    case tag::kGauge: *type = ValueType::Gauge; return true;
    case tag::kTimeTicks: *type = ValueType::TimeTicks; return true;
    case tag::kOpaque: *type = ValueType::Opaque; return true;
    case tag::kNsapAddress: *type = ValueType::NsapAddress; return true;
    case tag::kCounter64: *type = ValueType::Counter64; return true;
    case tag::kUInteger32: *type = ValueType::UInteger32; return true;
    case tag::kNoSuchObject: *type = ValueType::NoSuchObject; return true;
    case tag::kNoSuchInstance: *type = ValueType::NoSuchInstance; return true;
    case tag::kEndOfMibView: *type = ValueType::EndOfMibView; return true;
    default: return false;
  }
}

bool isException(ValueType type) {
  return type == ValueType::NoSuchObject || type == ValueType::NoSuchInstance || type == ValueType::EndOfMibView;
}

std::string_view exceptionText(ValueType type) {
  switch (type) {
    case ValueType::NoSuchObject: return "No Such Object available on this agent at this OID";
    case ValueType::NoSuchInstance: return "No Such Instance currently exists at this OID";
    case ValueType::EndOfMibView: return "No more variables left in this MIB View (It is past the end of the MIB tree)";
    default: return {};
  }
}

bool holdsOctets(ValueType type) {
  return type == ValueType::BitString || type == ValueType::OctetString ||
         type == ValueType::IpAddress || type == ValueType::Opaque ||
         type == ValueType::NsapAddress;
}

bool holdsUnsigned32(ValueType type) {
  return type == ValueType::Counter || type == ValueType::Gauge ||
         type == ValueType::TimeTicks || type == ValueType::UInteger32;
}

Value Value::makeInteger(int32_t v) {
  Value r;
  r.type = ValueType::Integer;
  r.integer = v;
  return r;
}

Value Value::makeUnsigned(ValueType type, uint32_t v) {
  Value r;
  r.type = type;
  r.unsigned32 = v;
  return r;
}

Value Value::makeCounter64(uint64_t v) {
  Value r;
  r.type = ValueType::Counter64;
  r.counter64 = v;
  return r;
}

// Copies the bytes as they stand, embedded NULs included; no encoding is checked.
Value Value::makeOctets(ValueType type, std::string_view text) {
  Value r;
  r.type = type;
  r.octets.assign(text.begin(), text.end());
  return r;
}

Value Value::makeOctets(ValueType type, std::vector<uint8_t> bytes) {
  Value r;
  r.type = type;
  r.octets = std::move(bytes);
  return r;
}

Value Value::makeOid(Oid oid) {
  Value r;
  r.type = ValueType::ObjectIdentifier;
  r.oid = std::move(oid);
  return r;
}

// Octets are stored in argument order, so makeIpAddress(10, 0, 0, 1) holds {10, 0, 0, 1}.
Value Value::makeIpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  Value r;
  r.type = ValueType::IpAddress;
  r.octets = {a, b, c, d};
  return r;
}

Value Value::makeNull(ValueType type) {
  Value r;
  r.type = type;
  return r;
}

// shrink_to_fit asks to give back the capacity that decoding into the same object again would
// otherwise keep.
void Value::release() {
  type = ValueType::Null;
  integer = 0;
  unsigned32 = 0;
  counter64 = 0;
  octets.clear();
  octets.shrink_to_fit();
  oid.clear();
  oid.shrink_to_fit();
}

std::string oidToText(const uint32_t* ids, size_t count) {
  std::string s;
  // Reserves four characters per sub-identifier as an estimate; longer numbers simply grow the
  // string.
  s.reserve(count * 4);
  // Twelve bytes hold the ten digits of the largest uint32_t. Digits are written backwards from
  // the end of the buffer.
  char buf[12];
  for (size_t i = 0; i < count; ++i) {
    char* p = buf + sizeof buf;
    uint32_t v = ids[i];
    // A do-while loop, so that a zero sub-identifier still prints "0"; ids {1, 3, 0} give
    // ".1.3.0".
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    s.push_back('.');
    s.append(p, buf + sizeof buf);
  }
  return s;
}

std::string oidToText(const Oid& oid) { return oidToText(oid.data(), oid.size()); }

// *out is assigned only after the whole text has parsed, so a failure leaves the caller's
// identifier as it was.
bool oidFromText(std::string_view text, Oid* out) {
  Oid r;
  // At most one leading dot is dropped; in "..1" the second dot fails the digit check below.
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  if (text.empty()) return false;
  size_t i = 0;
  // Each pass reads one run of digits, then expects a dot. For "1.3", it reads 1, skips the dot,
  // reads 3, reaches the end and breaks.
  while (i <= text.size()) {
    uint64_t v = 0;
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + static_cast<uint64_t>(text[i] - '0');
      // Checked after every digit, so v stays at most 4294967295 * 10 + 9 and the 64-bit
      // accumulator cannot overflow.
      if (v > 0xFFFFFFFFull) return false;
      ++i;
    }
    // An empty part, as in "1..3", or a part starting with a non-digit, ends here.
    if (i == start) return false;
    if (r.size() >= kMaxSubIds) return false;
    r.push_back(static_cast<uint32_t>(v));
    if (i == text.size()) break;
    if (text[i] != '.') return false;
    ++i;
    // A trailing dot, as in "1.3.", is refused.
    if (i == text.size()) return false;
  }
  *out = std::move(r);
  return true;
}

}  // namespace ber
