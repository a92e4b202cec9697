// Value rendering: SNMP values to display text and operator text to values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/snmpmgr/snmp_types.h"

// The display text of a value returned for the variable oid (instance
// included). The variable's syntax comes from the loaded MIB database:
//   INTEGER       "label (n)" when the object's enumeration has a label of
//                 value n, else "n"
//   OCTET STRING  DisplayString: the characters up to the first zero byte;
//                 PhysAddress: "%02x " per byte; any other syntax or an
//                 object not in the database: the text itself when every
//                 byte is printable or white space, else "%02x " per byte
//   OBJECT IDENTIFIER ".1.3.6..."; IpAddress "a.b.c.d"; Counter, Gauge "n";
//   TimeTicks     "(t) d days, h:mm:ss.hh"; Counter64 "n" (64-bit)
//   noSuchObject, noSuchInstance, endOfMibView: the exception's text
//                 ("No Such Instance currently exists at this OID")
//   SEQUENCE, Opaque  empty; anything else "NOT SUPPORTED"
// Takes the MIB library's lock while it reads the object's record.
std::string FormatSnmpValue(const AsnObjectIdentifier& oid, const AsnAny& value);

// What FormatSnmpValue reads of the object's record: for the values of many
// instances of one object, read once.
struct SnmpSyntaxFacts {
  std::string syntaxName;  // the record's syntax or convention name
  std::vector<std::pair<int32_t, std::string>> labels;  // an enumeration's (or named bits') items
  std::string hint;        // DISPLAY-HINT of the object's textual convention
};
// Empty when the object is not in the database or none is loaded. Takes
// the MIB library's lock.
SnmpSyntaxFacts LookUpSnmpSyntax(const AsnObjectIdentifier& oid);
// FormatSnmpValue's text of a value of an object with those facts.
std::string FormatSnmpValueBy(const SnmpSyntaxFacts& facts, const AsnAny& value);

// The duration part of a TimeTicks text: "h:mm:ss.hh", "1 day, h:mm:ss.hh",
// "d days, h:mm:ss.hh".
std::string FormatTimeTicksDuration(uint32_t ticks);

// Fills *value, whose asnType is already set, from text:
//   INTEGER                     signed decimal, 32-bit
//   Counter, Gauge, TimeTicks   unsigned decimal, 32-bit
//   OCTET STRING                the text's characters (owned copy)
//   OBJECT IDENTIFIER           dotted decimal, or a name the database resolves
//   IpAddress                   dotted quad
// Blanks around a number or address are ignored. False, with the value left
// as NULL, when the text does not convert or the type has no text form; the
// request layer then sends nothing. A value filled here is released with
// SnmpUtilAsnAnyFree.
bool ParseSnmpValue(AsnAny* value, const std::string& text);
