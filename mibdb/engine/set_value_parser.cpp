/*
 * Parses the one line of input a set command reads for a variable into a ber::Value of that
 * variable's type. zuzavi_parse_set_value strips the line end and picks a path by type: numbers go
 * through parseNumber and octet strings through parseOctets, which share readNumber and the
 * "$d"/"$x" lead-in. Object identifiers and IP addresses go to the caller's resolvers.
 * zuzavi_settable_type accepts the same ten types the parser handles.
 */
#include "mibdb/engine/set_value_parser.h"

#include <cctype>
#include <cstdint>

namespace {

using ber::ValueType;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The base selected by a "$d" or "$x" lead-in (which is consumed); 0 without.
int baseLeadIn(std::string_view& s) {
  if (s.size() >= 2 && s[0] == '$' && (s[1] == 'd' || s[1] == 'x')) {
    const int base = s[1] == 'd' ? 10 : 16;
    s.remove_prefix(2);
    return base;
  }
  return 0;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above any base used (10 or 16), so the loop in readNumber stops at any non-digit.
  return 99;
}

// Reads one unsigned number in the base at the front of s (at least one
// digit); false when it does not fit `limit`.
bool readNumber(std::string_view& s, int base, uint64_t limit, uint64_t* value) {
  uint64_t v = 0;
  size_t n = 0;
  while (n < s.size() && digitValue(s[n]) < base) {
    // v is at most limit (at most 0xFFFFFFFF) before this multiply, so v * 16 + 15 still fits in
    // 64 bits. The check comes after each digit, so an overlong number fails as soon as it passes
    // the limit.
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digitValue(s[n]));
    if (v > limit) return false;
    ++n;
  }
  if (n == 0) return false;
  s.remove_prefix(n);
  *value = v;
  return true;
}

bool parseNumber(ValueType type, std::string_view s, ber::Value* out) {
  s = trimmed(s);
  int base = baseLeadIn(s);
  if (base == 0) base = 10;
  bool negative = false;
  // The sign comes after any base lead-in: "$x-1A" gives -26, while "-$x1A" fails because no digit
  // follows the sign.
  if (type == ValueType::Integer && !s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  // The negative limit is one larger so that "-2147483648" fits int32_t. The unsigned types get
  // the full 32-bit range and take no sign.
  const uint64_t limit = type != ValueType::Integer ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
  if (!readNumber(s, base, limit, &v) || !trimmed(s).empty()) return false;
  if (type == ValueType::Integer) {
    *out = ber::Value::makeInteger(negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v));
  } else {
    *out = ber::Value::makeUnsigned(type, static_cast<uint32_t>(v));
  }
  return true;
}

bool parseOctets(ValueType type, std::string_view s, ber::Value* out) {
  // "$$" escapes a leading dollar: "$$d1" becomes the text "$d1", dropping only the first '$'.
  if (s.size() >= 2 && s[0] == '$' && s[1] == '$') {
    *out = ber::Value::makeOctets(type, s.substr(1));
    return true;
  }
  std::string_view rest = s;
  const int base = baseLeadIn(rest);
  if (base == 0) {
    *out = ber::Value::makeOctets(type, s);
    return true;
  }
  std::vector<uint8_t> bytes;
  rest = trimmed(rest);
  while (!rest.empty()) {
    uint64_t v = 0;
    if (!readNumber(rest, base, 255, &v)) return false;
    // Bytes must be separated by white space: "$x 0a ff" gives {0x0a, 0xff}, but "$x0a,ff" fails
    // at the comma.
    if (!rest.empty() && !isBlank(rest.front())) return false;
    bytes.push_back(static_cast<uint8_t>(v));
    rest = trimmed(rest);
  }
  *out = ber::Value::makeOctets(type, std::move(bytes));
  return true;
}

}  // namespace

bool zuzavi_settable_type(ValueType type) {
  switch (type) {
    case ValueType::Integer:
    case ValueType::BitString:
    case ValueType::OctetString:
    case ValueType::ObjectIdentifier:
    case ValueType::IpAddress:
    case ValueType::Counter:
    case ValueType::Gauge:
    case ValueType::TimeTicks:
    case ValueType::NsapAddress:
    case ValueType::UInteger32: return true;
    default: return false;
  }
}

bool zuzavi_parse_set_value(ValueType type, std::string_view line, const SetValueResolvers& resolvers,
                            ber::Value* out) {
  // The '\n' is removed before the '\r', so both "\n" and "\r\n" line ends are stripped.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  switch (type) {
    case ValueType::Integer:
    case ValueType::Counter:
    case ValueType::Gauge:
    case ValueType::TimeTicks:
    case ValueType::UInteger32: return parseNumber(type, line, out);
    case ValueType::OctetString:
    case ValueType::BitString:
    case ValueType::NsapAddress: return parseOctets(type, line, out);
    case ValueType::ObjectIdentifier: {
      ber::Oid oid;
      const std::string text(trimmed(line));
      if (text.empty() || !resolvers.oid || !resolvers.oid(text, &oid)) return false;
      *out = ber::Value::makeOid(std::move(oid));
      return true;
    }
    case ValueType::IpAddress: {
      uint32_t address = 0;  // network byte order
      const std::string text(trimmed(line));
      if (text.empty() || !resolvers.host || !resolvers.host(text, &address)) return false;
      // The address is in network byte order, so its bytes in memory order are the dotted parts
      // from first to last.
      const auto* b = reinterpret_cast<const uint8_t*>(&address);
      *out = ber::Value::makeIpAddress(b[0], b[1], b[2], b[3]);
      return true;
    }
    default: return false;
  }
}
