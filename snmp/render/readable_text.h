// Readable names and values for the window's lists: the Browser page's walk,
// the Graph page's rows, the table view's cells and the trap log's bindings
// all show variables through these, as net-snmp's tools print them with -OS
// where the design's texts are numbers:
//   identifier values by name     HOST-RESOURCES-TYPES::hrStorageRam
//                                 (the number is the tip)
//   enumerations through their textual convention   active (1)
//   instances by their entry's INDEX   vacmViewTreeFamilyStatus."_all_".1.1
// Everything else keeps the design's text (FormatSnmpValue and the
// database's names). Each call takes the MIB library's lock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/snmpmgr/snmp_types.h"

// The names of an instance whose entry's INDEX reads differently from its
// sub-identifiers: the full name with the instance decoded
// (".iso.org...vacmViewTreeFamilyEntry.vacmViewTreeFamilyStatus.\"_all_\".1.1")
// and the short one ("vacmViewTreeFamilyStatus.\"_all_\".1.1").
struct ReadableNames {
  std::string fullName;
  std::string shortName;
};
// False, *names untouched, for any other identifier: a scalar, an instance
// of integer or address indexes (ifDescr.1 and udpLocalPort.127.0.0.1.161
// read the same decoded), an object outside a table, one the database or
// its definitions file lacks. The database's names say the same then.
bool ReadableInstanceNames(const uint32_t* ids, uint32_t count, ReadableNames* names);

// The full name of the variable of a dotted identifier (".1.3.6.1..."), its
// instance decoded as above; fullName, the database's, when nothing decodes.
std::string ReadableFullNameOf(const std::string& oidText, const std::string& fullName);

// A value as the window shows it, and the tip over it.
struct ReadableValue {
  std::string text;
  std::string tip;  // empty: none
};
// FormatSnmpValue's text, except
//   OBJECT IDENTIFIER  by name as net-snmp's tools print it
//                      ("SNMP-NOTIFICATION-MIB::snmpNotifyFullCompliance",
//                      "IF-MIB::ifIndex.2"), the dotted number its tip;
//                      dotted when no node of the database lies on it
//   INTEGER            "label (n)" also when the label is the textual
//                      convention's (RowStatus, StorageType, TruthValue)
ReadableValue ReadableSnmpValue(const AsnObjectIdentifier& oid, const AsnAny& value);

// The same for a value a request left as FormatSnmpValue's text: `text` of
// the ASN type byte `type`, read for the variable of the dotted identifier
// oidText.
ReadableValue ReadableValueOfText(const std::string& oidText, int type, const std::string& text);
