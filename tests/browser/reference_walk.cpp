/*
 * Runs net-snmp's snmpwalk or snmpbulkwalk with numeric names, no MIB modules and no machine
 * configuration, and parses each printed "name = type: value" line into a ReferenceRow. Lines that
 * do not start a row extend the previous row's value, and end-of-view or no-such lines are
 * dropped. SameValue, IsVolatileType and InVolatileSubtree then let tests compare these rows with
 * the page's rows: hex strings and enumerated integers are normalised, and changing values or
 * subtrees are compared loosely or skipped.
 */
#include "reference_walk.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "support/snmpd_fixture.h"

namespace browsertest {

namespace {

// Unknown words give -1, which matches no ASN type byte; a bare "" (an empty string printed with
// no type word) counts as an OCTET STRING.
int typeOfWord(const std::string& word) {
  if (word == "INTEGER") return 0x02;
  if (word == "STRING" || word == "Hex-STRING" || word == "\"\"") return 0x04;
  if (word == "NULL") return 0x05;
  if (word == "OID") return 0x06;
  if (word == "IpAddress") return 0x40;
  if (word == "Counter32") return 0x41;
  if (word == "Gauge32") return 0x42;
  if (word == "Timeticks") return 0x43;
  if (word == "Opaque") return 0x44;
  if (word == "Counter64") return 0x46;
  return -1;
}

std::string unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Keeps only hexadecimal digits, lower-cased, so "0A 1b" and "0a1B" both give "0a1b".
std::string hexDigits(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::tolower(c));
  return digits;
}

// Runs the tool with the arguments before the agent and the subtree, and
// reads its lines.
bool runTool(const std::vector<std::string>& tool, const std::string& peer, const std::string& community,
             const std::string& root, std::vector<ReferenceRow>* rows) {
  // An empty -m argument loads no MIB modules and -M names a missing directory, so names stay
  // numeric whatever MIBs are installed; -t 2 -r 1 bounds each request to one retry.
  std::vector<std::string> argv = tool;
  for (const std::string& a : {std::string("-On"), std::string("-m"), std::string(), std::string("-M"),
                               std::string("/nonexistent"), std::string("-c"), community, std::string("-t"),
                               std::string("2"), std::string("-r"), std::string("1"), peer, root})
    argv.push_back(a);
  std::string output;
  // An empty configuration path: the machine's snmp.conf must not change what the tool prints.
  if (testsupport::runProgram(argv, &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}) != 0) return false;
  rows->clear();
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t equals = line.find(" = ");
    // Only lines that begin with a dot and contain " = " start a row; any other line continues the
    // previous row's value.
    if (!line.empty() && line[0] == '.' && equals != std::string::npos) {
      ReferenceRow row;
      row.oid = line.substr(0, equals);
      std::string rest = line.substr(equals + 3);
      // endOfMibView, and the get the tool asks of the root itself when the
      // subtree is empty: no rows of the walk.
      if (rest.rfind("No more variables left in this MIB View", 0) == 0 ||
          rest.rfind("No Such Object available", 0) == 0 || rest.rfind("No Such Instance currently exists", 0) == 0)
        continue;
      const size_t colon = rest.find(": ");
      // An empty string prints as "" with no type word; the quotes become the type word so
      // typeOfWord reads it as a string, and the value stays empty.
      if (rest == "\"\"") {
        row.typeWord = "\"\"";
      } else if (colon != std::string::npos) {
        row.typeWord = rest.substr(0, colon);
        row.value = rest.substr(colon + 2);
      } else {
        // No ": " separator: the whole rest is taken as the type word and the value stays empty.
        row.typeWord = rest;
      }
      row.type = typeOfWord(row.typeWord);
      rows->push_back(row);
    } else if (!rows->empty()) {
      rows->back().value += "\n" + line;  // a value printed over several lines
    }
  }
  // Quotes are stripped only after continuation lines are joined, so a quoted string spanning
  // several lines loses its opening and closing quote together.
  for (ReferenceRow& row : *rows) row.value = unquoted(row.value);
  return true;
}

}  // namespace

bool ReferenceWalk(const std::string& peer, const std::string& community, const std::string& root,
                   std::vector<ReferenceRow>* rows) {
  return runTool({"snmpwalk", "-v1"}, peer, community, root, rows);
}

bool ReferenceBulkWalk(const std::string& peer, const std::string& community, const std::string& root,
                       std::vector<ReferenceRow>* rows) {
  // -Cr50 asks 50 repetitions per getbulk.
  return runTool({"snmpbulkwalk", "-v2c", "-Cr50"}, peer, community, root, rows);
}

bool IsVolatileType(int type) { return type == 0x41 || type == 0x42 || type == 0x43 || type == 0x46; }

bool SameValue(const ReferenceRow& theirs, const std::string& ours) {
  if (theirs.typeWord == "Hex-STRING") return hexDigits(theirs.value) == hexDigits(ours);
  // An enumerated integer the page shows as "up (1)" is compared by the number in its last
  // parentheses: open is 3, so the substring from 4 of length 6-3-2 = 1 is "1".
  if (theirs.typeWord == "INTEGER" && !ours.empty() && ours.back() == ')') {
    const size_t open = ours.rfind('(');
    return open != std::string::npos && ours.substr(open + 1, ours.size() - open - 2) == theirs.value;
  }
  return theirs.value == ours;
}

bool InVolatileSubtree(const std::string& oid) {
  static const char* const kVolatile[] = {
      ".1.3.6.1.2.1.25.4.", ".1.3.6.1.2.1.25.5.",  // running software and its performance
      ".1.3.6.1.2.1.6.13.", ".1.3.6.1.2.1.6.19.", ".1.3.6.1.2.1.6.20.",  // TCP connections, listeners
      ".1.3.6.1.2.1.7.5.", ".1.3.6.1.2.1.7.7.",    // UDP endpoints
  };
  // Each prefix ends with a dot, so only names strictly below the listed node match:
  // .1.3.6.1.2.1.7.50 is not under .1.3.6.1.2.1.7.5.
  return std::any_of(std::begin(kVolatile), std::end(kVolatile),
                     [&oid](const char* prefix) { return oid.rfind(prefix, 0) == 0; });
}

}  // namespace browsertest
