/*
 * Turns the Compiled MIBs rows into the loader's list text, giving each row's base name a .int
 * path in the MIB folder, and writes it.
 */
#include "compiler/lists/mibbin_list.h"

#include "workspace/file_io.h"

std::string ModuleBaseName(std::string_view row) {
  // Only the last dot counts, so "a.b.my" gives "a.b".
  const auto dot = row.rfind('.');
  return std::string(dot == std::string_view::npos ? row : row.substr(0, dot));
}

std::string MibBinListText(const std::string& mibFolder, const std::vector<std::string>& rows) {
  std::string text = mibFolder + "rfc1213.int\r\n";
  for (const std::string& row : rows) text += mibFolder + ModuleBaseName(row) + ".int\r\n";
  return text;
}

bool WriteMibBinList(const std::string& mibFolder, const std::vector<std::string>& rows,
                     std::string& error) {
  return ReplaceFile(mibFolder + kMibBinListFile, MibBinListText(mibFolder, rows), error);
}
