// A small compiled MIB database for tests: the MIB-II system and interfaces
// groups with their records, enterprises, two textual conventions and the
// modules they come from.
//
// Module table: 0 "SNMPv2-SMI", 1 "RFC1213-MIB", 2 "OIDSCOPE-TEST-MIB".
// Textual conventions: "DisplayString" (OCTET STRING, hint "255a"),
// "PhysAddress" (OCTET STRING, hint "1x:"), "TruthValue" (INTEGER true(1)
// false(2)).
// Tree (root arc 0, unnamed): ccitt(0), iso(1).org(3).dod(6).internet(1)
// with directory(1), mgmt(2).mib-2(1), experimental(3), private(4).
// enterprises(1).oidscopeTest(99998) {testObjects(1) {testFlag(1)
// testLabel(2)}}, and joint-iso-ccitt(2).
// system(1): sysDescr(1) .. sysServices(7); interfaces(2): ifNumber(1),
// ifTable(2).ifEntry(1) with ifIndex(1) .. ifSpecific(22) as in RFC 1213.
#pragma once

#include <string>

class MibDatabaseWriter;

// Adds the fixture's modules, conventions, nodes and records to `writer`
// (which should be fresh), so that a test may add more before writing.
void addMibFixture(MibDatabaseWriter& writer);

// Writes the fixture database as `dir` + "/mib2.bin" and returns its path;
// throws std::runtime_error when it cannot be written.
std::string writeMibFixture(const std::string& dir);
