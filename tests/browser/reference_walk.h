// net-snmp's snmpwalk and snmpbulkwalk as the reference clients of the Browser page's walk:
// its rows for the same agent and subtree, and the comparison of one of its
// values with the text the page shows.
#pragma once

#include <string>
#include <vector>

namespace browsertest {

struct ReferenceRow {
  std::string oid;       // ".1.3.6.1.2.1.1.1.0"
  int type = 0;          // ASN type byte, from the tool's type word
  std::string typeWord;  // "STRING", "Hex-STRING", "INTEGER", "Timeticks", ...
  std::string value;     // the value as the tool prints it, quotes removed
};

// `snmpwalk -v1 -On` of the subtree (no MIB modules, no configuration of
// the machine). False when the tool fails.
bool ReferenceWalk(const std::string& peer, const std::string& community, const std::string& root,
                   std::vector<ReferenceRow>* rows);

// `snmpbulkwalk -v2c -Cr50 -On` of the subtree, in the same form; the end
// of the agent's view, and the tool's get of the root of an empty subtree,
// are no rows.
bool ReferenceBulkWalk(const std::string& peer, const std::string& community, const std::string& root,
                       std::vector<ReferenceRow>* rows);

// Whether the value may change between two walks (time ticks, counters,
// gauges, 64-bit counters): only its type is compared then.
bool IsVolatileType(int type);

// The page's value text says the same as the tool's: numbers of enumerated
// integers ("up (1)" is 1), hexadecimal octets in any case and spacing.
bool SameValue(const ReferenceRow& theirs, const std::string& ours);

// Subtrees whose rows come and go while the agent runs (running software,
// connection and endpoint tables).
bool InVolatileSubtree(const std::string& oid);

}  // namespace browsertest
