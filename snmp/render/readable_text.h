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
#include <map>
#include <string>
#include <vector>

#include "mibdb/tables/readable_names.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/render/snmp_value_text.h"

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

// The names and values of many variables read one after another, as a walk
// lists them: the facts of the object the variables come under (its names,
// record, syntax, enumeration and INDEX) are read from the database for the
// first of them and kept for the next, while the database stays loaded as
// it is; identifier values are named once each. The texts are those of the
// functions above and of the database's own names.
class ReadableVariableReader {
 public:
  struct Texts {
    // The database's names (mib_oid_to_name), or ReadableInstanceNames'
    // where that decodes the instance (decodedInstance).
    std::string fullName;
    std::string shortName;
    bool decodedInstance = false;
    uint32_t access = 0;   // the object's record's access code (MibAccess)
    size_t nodeCount = 0;  // sub-identifiers of the object's node
    uint64_t column = 0;   // changes when the variable comes under another object
    ReadableValue value;   // ReadableSnmpValue's
  };
  // False, *texts untouched, for a variable that is no instance below a
  // leaf node of the database (a column, a scalar), whose object's record
  // cannot be read or whose names do not fit the library's text area: the
  // caller asks the functions above then. Takes the MIB library's lock; a
  // caller that holds a MibQuestion around many calls has the database's
  // currency checked once for all of them.
  bool Read(const AsnObjectIdentifier& oid, const AsnAny& value, Texts* texts);

 private:
  struct Column {
    std::vector<uint32_t> ids;  // the node
    std::string fullName;       // its names
    std::string shortName;
    uint32_t access = 0;
    SnmpSyntaxFacts syntax;
    ReadableLabels labels;
    bool hasIndex = false;
    std::vector<CTableIndexPart> index;
  };
  static constexpr size_t kMaxOidTexts = 4096;

  bool columnHolds(const AsnObjectIdentifier& oid) const;
  bool learnColumn(const AsnObjectIdentifier& oid);
  std::string oidText(const AsnObjectIdentifier& id);

  uint64_t loadCount_ = ~uint64_t(0);
  Column column_;  // the object of the last variables
  bool haveColumn_ = false;
  uint64_t columnSerial_ = 0;
  std::map<std::vector<uint32_t>, std::string> oidTexts_;  // ReadableOidText of identifier values
};
