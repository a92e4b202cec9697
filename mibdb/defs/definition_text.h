// The whole definition of a MIB object in SMIv2 form, as its module has it,
// from the database and its definitions file:
//
//   IF-MIB::ifAdminStatus
//   ifAdminStatus OBJECT-TYPE
//     -- FROM	IF-MIB
//     SYNTAX	INTEGER {up(1), down(2), testing(3)}
//     MAX-ACCESS	read-write
//     STATUS	current
//     DESCRIPTION	"The desired state of the interface. ..."
//   ::= { iso(1) org(3) dod(6) internet(1) mgmt(2) mib-2(1) interfaces(2) ifTable(2) ifEntry(1) 7 }
//
// A syntax through a textual convention says so in a comment line and shows
// the type, enumeration, range or size and display hint the convention
// gives. Clauses follow in the order SYNTAX, DISPLAY-HINT, UNITS, MAX-ACCESS,
// STATUS, INDEX or AUGMENTS, OBJECTS, DESCRIPTION, REFERENCE, DEFVAL. Texts
// are shown as written, line breaks included.
#pragma once

#include <string>
#include <vector>

#include "mibdb/db/mib.h"

// The lines of the definition of the node an identifier names (an instance
// part is left aside). False, with nothing, when the identifier names no
// node of the database or its definitions file does not hold the node's
// definition. Takes the MIB library's lock.
bool WholeDefinitionLines(const MibOid& oid, std::vector<std::string>* lines);

// The last descriptor of an identifier's name ("ifEntry" for ifTable.ifEntry);
// empty when the database names none of it. The caller holds the MIB
// library's lock.
std::string LastDescriptorOf(const MibOid& oid);
