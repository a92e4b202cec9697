/*
 * Parses text typed for a variable into an AsnAny of the type already set in it. ParseSnmpValue
 * clears the value union and dispatches on asnType to readNumber, readOid or readAddress, or
 * copies the octet string itself. On any failure it clears the union again and sets the type to
 * ASN_NULL, so the value never keeps its old type after a failed parse. Octet strings and
 * addresses get their buffers from the SNMP utility allocator.
 */
#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "mibdb/db/mib.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/snmp_value_text.h"

namespace {

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// A whole decimal number within [low, high]; no partial reads ("12abc" is
// refused, where a bare "%ld" would send 12).
bool readNumber(const std::string& text, bool isSigned, int64_t low, int64_t high, int64_t* out) {
  std::string t = trimmed(text);
  if (t.empty()) return false;
  // strtoll would accept a leading minus, so it is refused here for unsigned types.
  if (!isSigned && t[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(t.c_str(), &end, 10);
  // errno catches text out of long long range, and the end check catches trailing characters such
  // as "12abc".
  if (errno != 0 || end != t.c_str() + t.size()) return false;
  if (n < low || n > high) return false;
  *out = n;
  return true;
}

bool readOid(const std::string& text, AsnObjectIdentifier* oid) {
  std::string t = trimmed(text);
  if (t.empty()) return false;
  // A dotted number is tried first. Only when that fails is the text looked up as a MIB name,
  // under the lock.
  if (SnmpMgrStrToOid(t.c_str(), oid)) return true;
  MibLockGuard guard(mib_lock());
  const MibOid* resolved = mib_name_to_oid(t.c_str());
  if (!resolved || resolved->count == 0) return false;
  AsnObjectIdentifier source{resolved->count, resolved->ids};
  return SnmpUtilOidCpy(oid, &source) != 0;
}

bool readAddress(const std::string& text, AsnIPAddress* address) {
  in_addr parsed{};
  std::string t = trimmed(text);
  if (inet_pton(AF_INET, t.c_str(), &parsed) != 1) return false;
  address->stream = static_cast<uint8_t*>(SnmpUtilMemAlloc(4));
  if (!address->stream) return false;
  std::memcpy(address->stream, &parsed.s_addr, 4);  // network order: a.b.c.d
  address->length = 4;
  address->dynamic = true;
  return true;
}

}  // namespace

bool ParseSnmpValue(AsnAny* value, const std::string& text) {
  uint8_t type = value->asnType;
  std::memset(&value->asnValue, 0, sizeof value->asnValue);
  int64_t n = 0;
  bool ok = false;
  switch (type) {
    case ASN_INTEGER:
      ok = readNumber(text, true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &n);
      if (ok) value->asnValue.number = static_cast<int32_t>(n);
      break;
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
      ok = readNumber(text, false, 0, std::numeric_limits<uint32_t>::max(), &n);
      // Counters, gauges and TimeTicks share the unsigned32 member: 4294967295 fits, but
      // 4294967296 is refused.
      if (ok) value->asnValue.unsigned32 = static_cast<uint32_t>(n);
      break;
    case ASN_OCTETSTRING: {
      AsnOctetString& s = value->asnValue.string;
      // The text is stored as typed, without trimming. A null result from the allocator fails the
      // parse.
      s.stream = static_cast<uint8_t*>(SnmpUtilMemAlloc(text.size()));
      ok = s.stream != nullptr;
      if (ok) {
        std::memcpy(s.stream, text.data(), text.size());
        s.length = static_cast<uint32_t>(text.size());
        s.dynamic = true;
      }
      break;
    }
    case ASN_OBJECTIDENTIFIER: ok = readOid(text, &value->asnValue.object); break;
    case ASN_IPADDRESS: ok = readAddress(text, &value->asnValue.address); break;
    default: ok = false; break;
  }
  if (!ok) {
    std::memset(&value->asnValue, 0, sizeof value->asnValue);
    value->asnType = ASN_NULL;
  }
  return ok;
}
