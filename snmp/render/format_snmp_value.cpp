/*
 * Turns an SNMP value into display text, looking up the object's syntax in the MIB database only
 * for INTEGER and OCTET STRING values. LookUpSnmpSyntax reads the record under the MIB lock into a
 * SnmpSyntaxFacts holding the syntax name, display hint and enumeration labels. FormatSnmpValueBy
 * picks a formatter by ASN type, so a caller that already has the facts can skip the lookup.
 * Integers use the hint only when there are no labels. Octet strings are tried as DisplayString,
 * then PhysAddress, then the hint, then printable text or hex.
 */
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <strings.h>
#include <vector>

#include "mibdb/ber/snmp_value.h"
#include "mibdb/db/mib.h"
#include "snmp/render/display_hint.h"
#include "snmp/render/snmp_value_text.h"

// MibOid and AsnObjectIdentifier are built from each other's count and ids fields. The assert
// requires matching layouts, so an ids pointer can be handed across directly.
static_assert(sizeof(MibOid) == sizeof(AsnObjectIdentifier) &&
                  offsetof(MibOid, count) == offsetof(AsnObjectIdentifier, idLength) &&
                  offsetof(MibOid, ids) == offsetof(AsnObjectIdentifier, ids),
              "identifiers pass between the MIB database and the SNMP layer unchanged");

SnmpSyntaxFacts LookUpSnmpSyntax(const AsnObjectIdentifier& oid) {
  SnmpSyntaxFacts facts;
  MibOid mib{oid.idLength, oid.ids};
  MibLockGuard guard(mib_lock());
  MibRecord* record = nullptr;
  // An object missing from the database yields empty facts, which format as a plain number or as
  // bytes.
  if (mib_lookup_record(&mib, &record, nullptr) != MIB_OK || !record) return facts;
  if (record->detail) facts.syntaxName = record->detail;
  if (record->kind == MIB_KIND_TC && record->detail) facts.hint = DisplayHintOfConvention(record->detail);
  if ((record->kind == MIB_KIND_ENUM || record->kind == MIB_KIND_BITS) && record->items) {
    // The item list ends at an item whose name is null.
    for (const MibEnumItem* item = record->items; item->name; ++item) {
      facts.labels.emplace_back(item->value, item->name);
    }
  }
  mib_free_record(record);
  return facts;
}

namespace {

bool isPrintableOrSpace(uint8_t c) { return (c >= 0x20 && c < 0x7f) || (c >= 0x09 && c <= 0x0d); }

std::string hexBytes(const AsnOctetString& s) {
  std::string text;
  // Each byte takes three characters: two hex digits and a space. The piece buffer holds those
  // plus the terminator.
  text.reserve(s.length * 3);
  char piece[4];
  for (uint32_t i = 0; i < s.length; ++i) {
    std::snprintf(piece, sizeof piece, "%02x ", s.stream[i]);
    text += piece;
  }
  return text;
}

std::string formatInteger(int32_t number, const std::vector<std::pair<int32_t, std::string>>& labels,
                          const std::string& hint) {
  if (labels.empty() && !hint.empty()) {
    if (auto text = FormatIntegerByHint(hint, number)) return *text;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%" PRId32, number);
  for (const auto& [value, name] : labels) {
    // A number with a label shows as the label followed by the number in parentheses, so 1
    // labelled up gives "up (1)". With no match, the bare digits are returned.
    if (value == number) return name + " (" + digits + ")";
  }
  return digits;
}

std::string formatOctets(const AsnOctetString& s, const std::string& syntaxName, const std::string& hint) {
  if (strcasecmp(syntaxName.c_str(), "DisplayString") == 0) {
    uint32_t n = 0;
    while (n < s.length && s.stream[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(s.stream), n);
  }
  if (strcasecmp(syntaxName.c_str(), "PhysAddress") == 0) return hexBytes(s);
  if (!hint.empty()) {
    if (auto text = FormatOctetsByHint(hint, s.stream, s.length)) return *text;
  }
  // Any other syntax: show the agent's bytes rather than hide them.
  for (uint32_t i = 0; i < s.length; ++i) {
    if (!isPrintableOrSpace(s.stream[i])) return hexBytes(s);
  }
  return std::string(reinterpret_cast<const char*>(s.stream), s.length);
}

std::string formatOid(const AsnObjectIdentifier& oid) {
  std::string text;
  char piece[16];
  for (uint32_t i = 0; i < oid.idLength; ++i) {
    std::snprintf(piece, sizeof piece, ".%" PRIu32, oid.ids[i]);
    text += piece;
  }
  return text;
}

std::string formatAddress(const AsnIPAddress& a) {
  std::string text;
  char piece[8];
  for (uint32_t i = 0; i < a.length; ++i) {
    // The first octet gets no leading dot, giving a.b.c.d for a four-byte address.
    std::snprintf(piece, sizeof piece, i ? ".%d" : "%d", a.stream[i]);
    text += piece;
  }
  return text;
}

std::string formatUnsigned(uint32_t n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%" PRIu32, n);
  return digits;
}

}  // namespace

std::string FormatTimeTicksDuration(uint32_t t) {
  // TimeTicks count hundredths of a second, so a day is 8640000 ticks. For example, 9000123 gives
  // 1 day and 90001 % 86400 = 3601 seconds, shown as "1 day, 1:00:01.23".
  uint32_t days = t / 8640000;
  uint32_t hours = (t / 100 % 86400) / 3600;
  uint32_t minutes = (t / 100 % 3600) / 60;
  uint32_t seconds = t / 100 % 60;
  uint32_t hundredths = t % 100;
  char text[64];
  if (days == 0) {
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%02u", hours, minutes, seconds, hundredths);
  } else {
    std::snprintf(text, sizeof text, "%u %s, %u:%02u:%02u.%02u", days, days == 1 ? "day" : "days", hours,
                  minutes, seconds, hundredths);
  }
  return text;
}

std::string FormatSnmpValue(const AsnObjectIdentifier& oid, const AsnAny& value) {
  // Only these two types' texts depend on the object's syntax.
  if (value.asnType == ASN_INTEGER || value.asnType == ASN_OCTETSTRING)
    return FormatSnmpValueBy(LookUpSnmpSyntax(oid), value);
  return FormatSnmpValueBy(SnmpSyntaxFacts{}, value);
}

std::string FormatSnmpValueBy(const SnmpSyntaxFacts& facts, const AsnAny& value) {
  switch (value.asnType) {
    case ASN_INTEGER: return formatInteger(value.asnValue.number, facts.labels, facts.hint);
    case ASN_OCTETSTRING: return formatOctets(value.asnValue.string, facts.syntaxName, facts.hint);
    case ASN_OBJECTIDENTIFIER: return formatOid(value.asnValue.object);
    case ASN_IPADDRESS: return formatAddress(value.asnValue.address);
    case ASN_COUNTER32: return formatUnsigned(value.asnValue.counter);
    case ASN_GAUGE32: return formatUnsigned(value.asnValue.gauge);
    case ASN_TIMETICKS:
      return "(" + formatUnsigned(value.asnValue.ticks) + ") " + FormatTimeTicksDuration(value.asnValue.ticks);
    case ASN_COUNTER64: {
      char digits[24];
      // Counter64 needs a wider buffer, since its value can run to 20 digits.
      std::snprintf(digits, sizeof digits, "%" PRIu64, value.asnValue.counter64.QuadPart);
      return digits;
    }
    case SNMP_EXCEPTION_NOSUCHOBJECT: return std::string(ber::exceptionText(ber::ValueType::NoSuchObject));
    case SNMP_EXCEPTION_NOSUCHINSTANCE: return std::string(ber::exceptionText(ber::ValueType::NoSuchInstance));
    case SNMP_EXCEPTION_ENDOFMIBVIEW: return std::string(ber::exceptionText(ber::ValueType::EndOfMibView));
    case ASN_SEQUENCE:
    // Sequences and opaque values show as empty text; any other unlisted type shows as NOT
    // SUPPORTED.
    case ASN_OPAQUE: return {};
    default: return "NOT SUPPORTED";
  }
}
