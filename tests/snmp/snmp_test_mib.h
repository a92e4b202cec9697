// The MIB database the SNMP layer's tests load: the shared MIB-II fixture
// plus a few objects of the test enterprise whose syntax the rendering
// depends on:
//   testOdd     .1.3.6.1.4.1.99998.1.3  INTEGER { minus(-1), zero(0), five(5) }
//   testOctets  .1.3.6.1.4.1.99998.1.4  plain OCTET STRING
//   testLower   .1.3.6.1.4.1.99998.1.5  "displaystring" written in lower case
#pragma once

#include <string>

// Writes the database into a fresh temporary folder and loads it; gives the
// path. Safe to call more than once (loads the same file again).
std::string loadSnmpTestMib();
