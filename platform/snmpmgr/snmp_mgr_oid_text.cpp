/*
 * Turns dotted text into identifiers and identifiers back into text through the codec's text
 * routines. Both results come from the SnmpUtil allocator, so they are released with
 * SnmpUtilOidFree and SnmpUtilMemFree.
 */
#include <cstring>

#include "mibdb/ber/snmp_value.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"

bool SnmpMgrStrToOid(const char* text, AsnObjectIdentifier* oid) {
  if (!text || !oid) return false;
  ber::Oid parsed;
  // Text that parses to no sub-identifiers at all is refused.
  if (!ber::oidFromText(text, &parsed) || parsed.empty()) return false;
  AsnObjectIdentifier source{static_cast<uint32_t>(parsed.size()), parsed.data()};
  return SnmpUtilOidCpy(oid, &source) != 0;
}

bool SnmpMgrOidToStr(const AsnObjectIdentifier* oid, char** text) {
  if (!oid || !text) return false;
  *text = nullptr;
  if (oid->idLength && !oid->ids) return false;
  std::string dotted = ber::oidToText(oid->ids, oid->idLength);
  // The extra byte holds the terminating null.
  auto* copy = static_cast<char*>(SnmpUtilMemAlloc(dotted.size() + 1));
  if (!copy) return false;
  std::memcpy(copy, dotted.c_str(), dotted.size() + 1);
  *text = copy;
  return true;
}
