/*
 * Turns MIB database answers into the texts of a walk row. LookUpWalkNames asks the library for
 * the full name, the short name and the object's record, falling back to numeric text; the
 * record's access code becomes the side-heading text through WalkAccessText, which
 * IsWritableAccess later tests. The name helpers derive the shown name for a style, and
 * AsnTypeName names type bytes.
 */
#include "browser/walk/walk_names.h"

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_question.h"

std::string WalkAccessText(bool recordFound, uint32_t accessCode) {
  // Without a record the code is ignored.
  if (!recordFound) return kAccessNotFound;
  switch (accessCode) {
    case MIB_ACCESS_READ_ONLY: return "R";
    case MIB_ACCESS_NOT_ACCESSIBLE: return "NA";
    case MIB_ACCESS_READ_WRITE: return "R/W";
    case MIB_ACCESS_WRITE_ONLY: return "W";
    case MIB_ACCESS_READ_CREATE: return "R/C";
    default: return kAccessNotFound;
  }
}

// Exact whole-text comparison: "R/C", "R" or any other text is not writable.
bool IsWritableAccess(const std::string& accessText) { return accessText == "R/W" || accessText == "W"; }

std::string ConciseName(const std::string& fullName, const std::string& topItemText) {
  if (topItemText.empty()) return fullName;
  // Only the first occurrence counts: with top "mib-2",
  // ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0" gives "mib-2.system.sysDescr.0".
  const size_t at = fullName.find(topItemText);
  return at == std::string::npos ? fullName : fullName.substr(at);
}

std::string ShortNameOfFullName(const std::string& fullName) {
  const size_t last = fullName.rfind('.');
  // A name whose only dot is the first character, such as ".iso", is kept whole.
  if (last == std::string::npos || last == 0) return fullName;
  // The search starts before the last dot: ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0"
  // finds the dot before "sysDescr" and gives "sysDescr.0"; "a.b" finds none and stays whole.
  const size_t secondToLast = fullName.rfind('.', last - 1);
  if (secondToLast == std::string::npos) return fullName;
  return fullName.substr(secondToLast + 1);
}

std::string WalkDisplayName(int style, const std::string& shortName, const std::string& fullName,
                            const std::string& topItemText) {
  switch (style) {
    case kNameShort: return shortName;
    case kNameConcise: return ConciseName(fullName, topItemText);
    default: return fullName;
  }
}

WalkNameFacts LookUpWalkNames(const uint32_t* ids, uint32_t count) {
  // The caller's identifiers are used in place, not copied, so they must stay valid for the whole
  // lookup.
  MibOid oid{count, const_cast<uint32_t*>(ids)};
  WalkNameFacts facts;
  MibQuestion question;  // the three calls share one currency check of the database
  const char* full = mib_oid_to_name(&oid, 0);
  facts.fullName = full ? full : "";
  const char* brief = mib_oid_to_name(&oid, 1);
  facts.shortName = brief ? brief : "";
  // The short name falls back to the full name, which is itself numeric when the full lookup
  // failed too.
  if (!full || !brief) {
    // No database answer at all (none loaded, or a name too long for the
    // library's text area): the numeric identifier still names the row.
    const char* numeric = mib_oid_to_numeric(&oid);
    if (!full) facts.fullName = numeric ? numeric : "";
    if (!brief) facts.shortName = facts.fullName;
  }
  MibRecord* record = nullptr;
  // Found needs both MIB_OK and a non-null record; the 0 passed otherwise is never read.
  const bool found = mib_lookup_record(&oid, &record, nullptr) == MIB_OK && record;
  facts.access = WalkAccessText(found, found ? record->access : 0);
  // Released whether or not the lookup found a record.
  mib_free_record(record);
  return facts;
}

std::string AsnTypeName(int typeByte) {
  switch (typeByte) {
    case 0x02: return "INTEGER";
    case 0x04: return "OCTET STRING";
    case 0x05: return "NULL";
    case 0x06: return "OBJECT IDENTIFIER";
    case 0x30: return "SEQUENCE";
    case 0x40: return "IpAddress";
    case 0x41: return "Counter";
    case 0x42: return "Gauge";
    case 0x43: return "TimeTicks";
    case 0x44: return "Opaque";
    case 0x46: return "Counter64";
    // A byte without a name shows as its decimal value, for example 0x47 gives "type 71".
    default: return "type " + std::to_string(typeByte);
  }
}
