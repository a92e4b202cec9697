#include "snmp/render/readable_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "mibdb/db/mib.h"
#include "mibdb/tables/readable_names.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/snmp_value_text.h"

namespace {

std::string dottedIds(const uint32_t* ids, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "." + std::to_string(ids[i]);
  return text;
}

// The database's name of the node of the first `count` sub-identifiers
// (flag 0 full, 1 short); empty when it gives none.
std::string nodeName(const uint32_t* ids, size_t count, int brief) {
  MibOid node{uint32_t(count), const_cast<uint32_t*>(ids)};
  const char* name = mib_oid_to_name(&node, brief);
  return name ? name : "";
}

}  // namespace

bool ReadableInstanceNames(const uint32_t* ids, uint32_t count, ReadableNames* names) {
  MibLockGuard guard(mib_lock());
  const ReadableOidParts parts = ReadableOidSplit(ids, count);
  if (!parts.decoded || parts.instance == dottedIds(ids + parts.nodeCount, count - parts.nodeCount)) return false;
  const std::string full = nodeName(ids, parts.nodeCount, 0);
  const std::string brief = nodeName(ids, parts.nodeCount, 1);
  if (full.empty() || brief.empty()) return false;
  names->fullName = full + parts.instance;
  names->shortName = brief + parts.instance;
  return true;
}

std::string ReadableFullNameOf(const std::string& oidText, const std::string& fullName) {
  AsnObjectIdentifier oid{0, nullptr};
  if (!SnmpMgrStrToOid(oidText.c_str(), &oid)) return fullName;
  ReadableNames names;
  const bool decoded = ReadableInstanceNames(oid.ids, oid.idLength, &names);
  SnmpUtilOidFree(&oid);
  return decoded ? names.fullName : fullName;
}

ReadableValue ReadableValueOfText(const std::string& oidText, int type, const std::string& text) {
  ReadableValue shown{text, {}};
  if (type != ASN_OBJECTIDENTIFIER && type != ASN_INTEGER) return shown;
  if (type == ASN_OBJECTIDENTIFIER) {
    // Only a dotted number is read back: a name would be looked up.
    if (text.empty() || text.find_first_not_of(".0123456789") != std::string::npos) return shown;
    AsnAny value{};
    value.asnType = ASN_OBJECTIDENTIFIER;
    if (!SnmpMgrStrToOid(text.c_str(), &value.asnValue.object)) return shown;
    const AsnObjectIdentifier none{0, nullptr};
    shown = ReadableSnmpValue(none, value);
    SnmpUtilOidFree(&value.asnValue.object);
    return shown;
  }
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return shown;
  AsnObjectIdentifier variable{0, nullptr};
  if (!SnmpMgrStrToOid(oidText.c_str(), &variable)) return shown;
  const std::string label = ReadableEnumLabel(variable.ids, variable.idLength, number);
  SnmpUtilOidFree(&variable);
  if (!label.empty()) shown.text = label + " (" + text + ")";
  return shown;
}

ReadableValue ReadableSnmpValue(const AsnObjectIdentifier& oid, const AsnAny& value) {
  ReadableValue shown;
  if (value.asnType == ASN_OBJECTIDENTIFIER) {
    const AsnObjectIdentifier& id = value.asnValue.object;
    shown.tip = FormatSnmpValue(oid, value);
    shown.text = ReadableOidText(id.ids, id.idLength);
    // No node on it: the dotted number is the text, and no tip repeats it.
    if (shown.text == shown.tip) shown.tip.clear();
    return shown;
  }
  shown.text = FormatSnmpValue(oid, value);
  if (value.asnType == ASN_INTEGER) {
    // A plain number (no label of the object's own, no display hint) may
    // still be enumerated by the object's textual convention.
    const std::string number = std::to_string(value.asnValue.number);
    if (shown.text == number) {
      const std::string label = ReadableEnumLabel(oid.ids, oid.idLength, value.asnValue.number);
      if (!label.empty()) shown.text = label + " (" + number + ")";
    }
  }
  return shown;
}
