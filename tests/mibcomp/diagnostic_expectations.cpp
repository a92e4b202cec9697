/*
 * Reads expected-diagnostic markers from a fixture, parses the diagnostics a run printed, and
 * reports the difference between the two. readExpectations and parsePrinted both produce
 * ExpectedDiag records holding line, column, severity and text. compareDiagnostics sorts both
 * lists with operator< and takes the set difference each way. As a result, the order of printing
 * does not matter, but a duplicated message does.
 */
#include "mibcomp/diagnostic_expectations.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <tuple>

#include "mibcomp/test_support.h"

namespace mibtest {

// Orders by line, then column, severity and text. These are the same fields the defaulted ==
// compares, which the sort and set_difference below rely on.
bool ExpectedDiag::operator<(const ExpectedDiag& o) const {
  return std::tie(line, column, severity, text) < std::tie(o.line, o.column, o.severity, o.text);
}

std::vector<ExpectedDiag> readExpectations(const std::string& path, bool load, const std::string& folder) {
  // Group 1 is the load- prefix, 2 the severity, 4 the signed offset, 5 the column and 6 the
  // message. The lazy .*? lets two markers share one line.
  static const std::regex pattern(R"(expected-(load-)?(error|warning|note)(@([+-]\d+))?:(\d+) \{\{(.*?)\}\})");
  std::vector<ExpectedDiag> out;
  std::istringstream in(readFile(path));
  unsigned lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it) {
      const std::smatch& m = *it;
      if (m[1].matched != load) continue;
      ExpectedDiag d;
      d.severity = m[2];
      d.line = lineNo + (m[4].matched ? std::stoi(m[4]) : 0);
      d.column = static_cast<unsigned>(std::stoul(m[5]));
      d.text = m[6];
      for (size_t p; (p = d.text.find("%FOLDER%")) != std::string::npos;) d.text.replace(p, 8, folder);
      out.push_back(d);
    }
  }
  return out;
}

std::vector<ExpectedDiag> parsePrinted(const std::string& printed, const std::string& file) {
  static const std::regex pattern(R"(^(\d+):(\d+): (error|warning|note): (.*)$)");
  std::vector<ExpectedDiag> out;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    // Only lines that start with the file name and a colon count; messages about other files are
    // skipped.
    if (line.compare(0, file.size() + 1, file + ":") != 0) continue;
    std::string rest = line.substr(file.size() + 1);
    std::smatch m;
    ExpectedDiag d;
    if (std::regex_match(rest, m, pattern)) {
      d.line = static_cast<unsigned>(std::stoul(m[1]));
      d.column = static_cast<unsigned>(std::stoul(m[2]));
      d.severity = m[3];
      d.text = m[4];
    } else {
      d.severity = "unparsable";
      d.text = line;
    }
    out.push_back(d);
  }
  return out;
}

std::string compareDiagnostics(std::vector<ExpectedDiag> expected, std::vector<ExpectedDiag> actual) {
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  std::vector<ExpectedDiag> missing, extra;
  // set_difference works on sorted ranges and counts copies. Two identical expectations against
  // one printed message leave one reported as missing.
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  std::string report;
  for (const auto& d : missing)
    report += "missing    " + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.severity + ": " + d.text + "\n";
  for (const auto& d : extra)
    report += "unexpected " + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.severity + ": " + d.text + "\n";
  return report;
}

}  // namespace mibtest
