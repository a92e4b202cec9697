/*
 * Turns received SNMP values into the text zuzavi prints. zuzavi_value_text switches on the
 * value's type and uses the print-format bits to choose decimal, hex and a leading type name.
 * Every piece goes through append, which formats into a fixed 64-byte buffer. Octet strings are
 * shown quoted with escapes when every octet is printable or white space, and as hex otherwise.
 * Time ticks (hundredths of a second) are split into days and h:mm:ss.hh by
 * zuzavi_time_ticks_text.
 */
#include "mibdb/engine/value_text.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr int kDecimal = 1, kHex = 2, kTypeName = 4;

void append(std::string& s, const char* format, auto... args) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, args...);
  // snprintf returns the length it would have written, so the count is capped at 63 to append only
  // what fits in buf.
  if (n > 0) s.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

void appendHexOctets(std::string& s, const std::vector<uint8_t>& octets) {
  for (uint8_t o : octets) append(s, "%02x ", o);
}

// An octet string shown as text when every octet is printable or white space.
void appendOctetString(std::string& s, const std::vector<uint8_t>& octets) {
  for (uint8_t o : octets) {
    // A single octet that is neither printable nor white space switches the whole string to hex,
    // not just that octet.
    if (!std::isprint(o) && !std::isspace(o)) {
      appendHexOctets(s, octets);
      return;
    }
  }
  s.push_back('"');
  for (uint8_t o : octets) {
    switch (o) {
      case '\b': s += "\\b"; break;
      case '\n': s += "\\n"; break;
      case '\f': s += "\\f"; break;
      case '\r': s += "\\r"; break;
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      default: s.push_back(static_cast<char>(o));
    }
  }
  s.push_back('"');
}

}  // namespace

std::string zuzavi_time_ticks_text(uint32_t ticks) {
  // A day is 8,640,000 ticks. For example, 9000123 ticks gives 1 day, 90001 % 86400 = 3601 seconds
  // into the day, and 23 hundredths, printed as "1 day, 1:00:01.23".
  const unsigned days = ticks / 8640000u;
  const unsigned inDay = (ticks / 100u) % 86400u;
  const unsigned hours = inDay / 3600u, minutes = inDay / 60u % 60u, seconds = inDay % 60u;
  const unsigned hundredths = ticks % 100u;
  std::string s;
  if (days == 0)
    append(s, "%u:%02u:%02u.%02u", hours, minutes, seconds, hundredths);
  else
    append(s, days == 1 ? "%u day, %u:%02u:%02u.%02u" : "%u days, %u:%02u:%02u.%02u", days, hours, minutes,
           seconds, hundredths);
  return s;
}

std::string zuzavi_value_text(const ber::Value& v, int printFormat) {
  using ber::ValueType;
  std::string s;
  // The type name comes first and is followed by the value text.
  if (printFormat & kTypeName) append(s, "(%s) ", std::string(ber::valueTypeName(static_cast<int>(v.type))).c_str());
  switch (v.type) {
    case ValueType::Integer:
      if (printFormat & kDecimal) append(s, "%d ", v.integer);
      // The hex form shows the two's-complement bits, so -1 prints as 0xffffffff.
      if (printFormat & kHex) append(s, "0x%x", static_cast<unsigned>(v.integer));
      break;
    case ValueType::Counter:
    case ValueType::Gauge:
    case ValueType::UInteger32:
      if (printFormat & kDecimal) append(s, "%u ", v.unsigned32);
      if (printFormat & kHex) append(s, "0x%x", v.unsigned32);
      break;
    case ValueType::TimeTicks:
      if (printFormat & kDecimal) append(s, "%u ", v.unsigned32);
      if (printFormat & kHex) append(s, "0x%x ", v.unsigned32);
      s += "(" + zuzavi_time_ticks_text(v.unsigned32) + ")";
      break;
    case ValueType::Counter64:
      // Exact decimal (a double loses the low digits above 2^53); in hex the
      // low half is padded to 8 digits so that both halves read as one number.
      if (printFormat & kDecimal) append(s, "%" PRIu64 " ", v.counter64);
      if (printFormat & kHex) {
        // For example, a high half of 1 and a low half of 5 print as 0x100000005. Without the
        // padding this would read 0x15.
        if (v.counter64High())
          append(s, "0x%x%08x", v.counter64High(), v.counter64Low());
        else
          append(s, "0x%x", v.counter64Low());
      }
      break;
    case ValueType::ObjectIdentifier:
      for (uint32_t id : v.oid) append(s, ".%u", id);
      break;
    case ValueType::IpAddress:
      // An address whose length is not 4 octets adds nothing here, leaving only the type name if
      // that was asked for.
      if (v.octets.size() == 4) append(s, "%u.%u.%u.%u", v.octets[0], v.octets[1], v.octets[2], v.octets[3]);
      break;
    case ValueType::Null: s += "NULL-type"; break;
    case ValueType::BitString:
    case ValueType::NsapAddress: appendHexOctets(s, v.octets); break;
    case ValueType::OctetString:
    case ValueType::Opaque: appendOctetString(s, v.octets); break;
    case ValueType::NoSuchObject: s += "SNMP error value -- no such object"; break;
    case ValueType::NoSuchInstance: s += "SNMP error value -- no such instance"; break;
    case ValueType::EndOfMibView: s += "SNMP error value -- end of MIB view"; break;
    // Any type without a case here is shown by its number.
    default: append(s, "UNKNOWN-type (%d)", static_cast<int>(v.type)); break;
  }
  return s;
}
