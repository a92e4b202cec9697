/*
 * Runs a net-snmp command-line tool as a child process and splits each line of its output at the
 * first blank into identifier and value text.
 */
#include "snmp/netsnmp_tools.h"

#include <sstream>

#include "support/snmpd_fixture.h"

namespace netsnmp {

bool run(const std::string& tool, const std::string& peer, const std::string& community,
         const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>>* lines) {
  // The empty -m loads no MIB modules, -On prints identifiers as numbers and -Oq drops the type
  // and equals sign, so a line reads "identifier value"; -t 2 -r 1 gives a two-second timeout and
  // one retry.
  std::vector<std::string> argv = {tool, "-v1", "-c", community, "-m", "", "-On", "-Oq", "-t", "2", "-r", "1", peer};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  // An empty configuration path: the system's snmp.conf must not change what the tool prints.
  if (testsupport::runProgram(argv, &output, {"SNMPCONFPATH=/nonexistent", "MIBS="}) != 0) return false;
  lines->clear();
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      // A line with no blank goes whole into the first field, with an empty value.
      lines->emplace_back(line, "");
    } else {
      lines->emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
  }
  return true;
}

std::string unquote(const std::string& value) {
  // A value is stripped only when it is at least two characters long and both starts and ends with
  // a quote, so a lone quote character stays as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace netsnmp
