/*
 * Reads two text listings of SNMP variables, one from the net-snmp tools and one from zuzavi, into
 * ListedVariable records that share type names and value forms. Each parser works line by line.
 * Octet strings from either tool become space-separated lower-case hex pairs, and time ticks
 * become the tick count, a space and the readable text. The comparison then lets counter and
 * time-ticks values grow between the earlier and the later listing, while every other value must
 * match exactly.
 */
#include "engine/variable_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Only trailing spaces, CR and LF are stripped from the end, and only spaces from the front; tabs
// stay.
std::string trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// Each octet becomes two lower-case hex digits and a space, and trim drops the last space. For
// example, "ab" gives "61 62".
std::string hexOf(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    out += buf;
  }
  return trim(out);
}

// "E2 07 70" (any case, any blank runs) to "e2 07 70".
std::string normalHex(const std::string& text) {
  std::istringstream in(text);
  std::string token, out;
  while (in >> token) {
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Tokens are joined by single spaces, so "E2  07\n70" becomes "e2 07 70".
    out += (out.empty() ? "" : " ") + token;
  }
  return out;
}

// The octets of a quoted text with backslash escapes.
std::string unquote(const std::string& quoted) {
  // The first and last characters are taken as the quotes and dropped without being checked.
  std::string s = quoted.substr(1, quoted.size() >= 2 ? quoted.size() - 2 : 0);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char e = s[++i];
      // \n, \r, \b and \f become control characters. Any other escaped character, such as \" or
      // \\, stands for itself. A backslash at the very end is kept as it is.
      out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<ListedVariable> parseNetSnmpListing(const std::string& text) {
  std::vector<ListedVariable> vars;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Lines ahead of the first variable are ignored. Otherwise the line is appended to the
    // previous value and the whole value is normalised again.
    if (line[0] != '.') {  // a continued Hex-STRING
      if (!vars.empty()) vars.back().value = normalHex(vars.back().value + " " + line);
      continue;
    }
    const size_t eq = line.find(" = ");
    ListedVariable v;
    v.oid = line.substr(0, eq);
    // Without " = " the OID is the whole line and nothing is left for the type or value.
    std::string rest = eq == std::string::npos ? "" : line.substr(eq + 3);
    const size_t colon = rest.find(": ");
    std::string type = colon == std::string::npos ? "" : rest.substr(0, colon);
    std::string value = colon == std::string::npos ? rest : rest.substr(colon + 2);
    // net-snmp prints an empty string as "" with no type prefix, so a rest of exactly two quotes
    // counts as an empty octet string whose hex is "".
    if (type == "STRING" || (type.empty() && value == "\"\"")) {
      v.type = "octet string";
      v.value = hexOf(unquote(trim(value)));
    } else if (type == "Hex-STRING") {
      v.type = "octet string";
      v.value = normalHex(value);
    } else if (type == "INTEGER") {
      v.type = "integer";
      v.value = trim(value);
    } else if (type == "Counter32") {
      v.type = "counter";
      v.value = trim(value);
    } else if (type == "Gauge32") {
      v.type = "gauge";
      v.value = trim(value);
    } else if (type == "Counter64") {
      v.type = "counter64";
      v.value = trim(value);
    } else if (type == "Timeticks") {  // "(12345) 0:02:03.45"
      v.type = "time ticks";
      const size_t close = value.find(')');
      // For example, "(12345) 0:02:03.45" becomes "12345 0:02:03.45", the same form the zuzavi
      // parser produces.
      v.value = value.substr(1, close - 1) + " " + trim(value.substr(close + 1));
    } else if (type == "OID") {
      v.type = "object identifier";
      v.value = trim(value);
    } else if (type == "IpAddress") {
      v.type = "IP address";
      v.value = trim(value);
    } else {
      // Other types keep net-snmp's name. When there is no "type: " part, the whole rest serves as
      // both type and value.
      v.type = type.empty() ? rest : type;
      v.value = trim(value);
    }
    vars.push_back(v);
  }
  return vars;
}

std::vector<ListedVariable> parseZuzaviListing(const std::string& text) {
  std::vector<ListedVariable> vars;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A zuzavi line is the OID, a space and a tab, then "(" type ") " value. Lines without " \t("
    // are skipped.
    const size_t sep = line.find(" \t(");
    if (sep == std::string::npos) continue;
    ListedVariable v;
    v.oid = line.substr(0, sep);
    const size_t close = line.find(") ", sep);
    v.type = line.substr(sep + 3, close - sep - 3);
    std::string value = trim(line.substr(close + 2));
    if (v.type == "octet string") {
      // A quoted octet string is unescaped and turned into hex; otherwise the value is already hex
      // and is only normalised.
      v.value = !value.empty() && value[0] == '"' ? hexOf(unquote(value)) : normalHex(value);
    } else if (v.type == "time ticks") {  // "12345 (0:02:03.45)"
      const size_t open = value.find(" (");
      // For example, "12345 (0:02:03.45)" becomes "12345 0:02:03.45": size - open - 3 drops the "
      // (" and the closing ")".
      v.value = value.substr(0, open) + " " + value.substr(open + 2, value.size() - open - 3);
    } else {
      v.value = value;
    }
    vars.push_back(v);
  }
  return vars;
}

void expectSameVariables(const std::vector<ListedVariable>& earlier, const std::vector<ListedVariable>& later) {
  // Refusing an empty earlier listing keeps two empty listings from passing as equal.
  ASSERT_FALSE(earlier.empty());
  ASSERT_EQ(earlier.size(), later.size());
  for (size_t i = 0; i < earlier.size(); ++i) {
    const ListedVariable& a = earlier[i];
    const ListedVariable& b = later[i];
    SCOPED_TRACE(a.oid);
    ASSERT_EQ(a.oid, b.oid);
    EXPECT_EQ(a.type, b.type);
    if (a.type == "counter" || a.type == "time ticks" || a.type == "counter64") {
      // strtoull stops at the first non-digit, so for time ticks only the count before the space
      // is compared.
      EXPECT_LE(std::strtoull(a.value.c_str(), nullptr, 10), std::strtoull(b.value.c_str(), nullptr, 10));
    } else {
      EXPECT_EQ(a.value, b.value);
    }
  }
}
