// The net-snmp command-line tools as reference clients: their output for
// the same agent and identifiers, with MIB loading turned off so that
// identifiers print as numbers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace netsnmp {

// Runs `tool -v1 -c community -On -Oq -Ov? args...` against peer. Each line
// of output is split into identifier and value text ("" identifier with -Ov).
// Gives false when the tool fails.
bool run(const std::string& tool, const std::string& peer, const std::string& community,
         const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>>* lines);

// The value text as the tool prints it, with the quotes of strings removed.
std::string unquote(const std::string& value);

}  // namespace netsnmp
