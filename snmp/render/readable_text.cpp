#include "snmp/render/readable_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_question.h"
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

struct RecordOf {
  MibRecord* record = nullptr;
  ~RecordOf() { mib_free_record(record); }
};

// ReadableSnmpValue's rules, whichever way the database's facts are read:
//   format()          FormatSnmpValue's text of the value
//   label(n)          ReadableEnumLabel of the variable's object
//   oidText(id)       ReadableOidText of an identifier value
template <class Format, class Label, class OidText>
ReadableValue readableValue(const AsnAny& value, Format format, Label label, OidText oidText) {
  ReadableValue shown;
  if (value.asnType == ASN_OBJECTIDENTIFIER) {
    shown.tip = format();
    shown.text = oidText(value.asnValue.object);
    // No node on it: the dotted number is the text, and no tip repeats it.
    if (shown.text == shown.tip) shown.tip.clear();
    return shown;
  }
  shown.text = format();
  if (value.asnType == ASN_INTEGER) {
    // A plain number (no label of the object's own, no display hint) may
    // still be enumerated by the object's textual convention.
    const std::string number = std::to_string(value.asnValue.number);
    if (shown.text == number) {
      const std::string name = label(value.asnValue.number);
      if (!name.empty()) shown.text = name + " (" + number + ")";
    }
  }
  return shown;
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
  return readableValue(
      value, [&] { return FormatSnmpValue(oid, value); },
      [&](int64_t number) { return ReadableEnumLabel(oid.ids, oid.idLength, number); },
      [](const AsnObjectIdentifier& id) { return ReadableOidText(id.ids, id.idLength); });
}

bool ReadableVariableReader::Read(const AsnObjectIdentifier& oid, const AsnAny& value, Texts* texts) {
  MibQuestion question;  // part of the caller's, when it holds one
  if (mib_ensure_loaded() != MIB_OK) return false;
  if (loadCount_ != mib_load_count()) {
    // What was read of another load may no longer hold.
    haveColumn_ = false;
    oidTexts_.clear();
    loadCount_ = mib_load_count();
  }
  const uint32_t count = oid.idLength;
  if (count == 0 || count > kMibMaxSubIds) return false;
  if (!columnHolds(oid) && !learnColumn(oid)) return false;
  const Column& c = column_;
  const size_t at = c.ids.size();
  // The database writes the instance below a leaf node in decimal after
  // the node's names (when the whole fits its text area).
  const std::string arcs = dottedIds(oid.ids + at, count - at);
  if (c.fullName.size() + arcs.size() >= kMibTextArea || c.shortName.size() + arcs.size() >= kMibTextArea)
    return false;
  std::string instance;
  texts->decodedInstance = c.hasIndex && !c.fullName.empty() && !c.shortName.empty() &&
                           ReadableInstanceText(c.index, oid.ids + at, count - at, &instance) && instance != arcs;
  const std::string& shownInstance = texts->decodedInstance ? instance : arcs;
  texts->fullName = c.fullName + shownInstance;
  texts->shortName = c.shortName + shownInstance;
  texts->access = c.access;
  texts->nodeCount = at;
  texts->column = columnSerial_;
  texts->value = readableValue(
      value, [&] { return FormatSnmpValueBy(c.syntax, value); },
      [&](int64_t number) { return ReadableLabelOf(c.labels, number); },
      [this](const AsnObjectIdentifier& id) { return oidText(id); });
  return true;
}

bool ReadableVariableReader::columnHolds(const AsnObjectIdentifier& oid) const {
  const size_t at = column_.ids.size();
  return haveColumn_ && oid.idLength > at && std::equal(column_.ids.begin(), column_.ids.end(), oid.ids);
}

bool ReadableVariableReader::learnColumn(const AsnObjectIdentifier& oid) {
  haveColumn_ = false;
  const MibOid whole{oid.idLength, oid.ids};
  RecordOf record;
  MibOid node{};
  const int found = mib_lookup_record(&whole, &record.record, &node);
  const std::vector<uint32_t> ids(node.ids, node.ids + node.count);
  delete[] node.ids;
  // The library stops above the identifier's end only at a node without
  // children: every identifier below it names the same object.
  if (found != MIB_OK || !record.record || ids.empty() || ids.size() >= oid.idLength) return false;
  const MibOid nodeOid{uint32_t(ids.size()), const_cast<uint32_t*>(ids.data())};
  Column c;
  const char* full = mib_oid_to_name(&nodeOid, 0);
  if (!full) return false;
  c.fullName = full;
  const char* brief = mib_oid_to_name(&nodeOid, 1);
  if (!brief) return false;
  c.shortName = brief;
  c.access = record.record->access;
  const AsnObjectIdentifier nodeId{nodeOid.count, nodeOid.ids};
  c.syntax = LookUpSnmpSyntax(nodeId);
  c.labels = ReadableEnumLabels(nodeOid.ids, nodeOid.count);
  c.hasIndex = ReadableColumnIndex(nodeOid.ids, nodeOid.count, &c.index);
  c.ids = ids;
  column_ = std::move(c);
  haveColumn_ = true;
  ++columnSerial_;
  return true;
}

std::string ReadableVariableReader::oidText(const AsnObjectIdentifier& id) {
  std::vector<uint32_t> key(id.ids, id.ids + id.idLength);
  if (auto it = oidTexts_.find(key); it != oidTexts_.end()) return it->second;
  if (oidTexts_.size() >= kMaxOidTexts) oidTexts_.clear();
  std::string text = ReadableOidText(id.ids, id.idLength);
  oidTexts_.emplace(std::move(key), text);
  return text;
}
