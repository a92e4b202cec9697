#include "traps/trap_record.h"

std::string CTrapRecord::BindingsLine() const {
  std::string line;
  for (const auto& [name, value] : bindings) {
    if (!line.empty()) line += "; ";
    line += name + " = " + value;
  }
  return line;
}

std::string CTrapRecord::DetailText() const {
  std::string text;
  text += "Time: " + time + "\n";
  text += "Source: " + address + ":" + std::to_string(port) + (hostName.empty() ? "" : " (" + hostName + ")") + "\n";
  text += "Type: " + kind + "\n";
  text += "Trap: " + trapName + (trapOid.empty() ? "" : " (" + trapOid + ")") + "\n";
  text += "Enterprise: " + enterprise + "\n";
  text += "Community: " + community + "\n";
  text += "Up Time: " + upTime + "\n";
  text += "Variable Bindings:\n";
  for (const auto& [name, value] : bindings) text += "  " + name + " = " + value + "\n";
  return text;
}
