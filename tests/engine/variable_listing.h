// Variables as the net-snmp tools (-On, no MIBs) and zuzavi (-n, print
// format "decimal type") list them, brought to one form for comparison.
#pragma once

#include <string>
#include <vector>

struct ListedVariable {
  std::string oid;    // ".1.3.6.1.2.1.1.1.0"
  std::string type;   // zuzavi's type name: "octet string", "counter", ...
  std::string value;  // octet strings as lower-case hex octets; time ticks as "N TEXT"
};

std::vector<ListedVariable> parseNetSnmpListing(const std::string& text);
std::vector<ListedVariable> parseZuzaviListing(const std::string& text);

// Same identifiers in the same order with the same types and values; counter
// and time-ticks values of `later` (read after `earlier`) may only be higher.
void expectSameVariables(const std::vector<ListedVariable>& earlier, const std::vector<ListedVariable>& later);
