// "mibbin.lst": the list of compiled modules that the MIB loader combines
// into a database, one full ".int" path per line, every line ended by CR LF.
// The first line always names rfc1213.int; then one line per Compiled MIBs
// row, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMibBinListFile = "mibbin.lst";

// A row's module base name: its text without the part from its last "." on
// (the whole text when it has no ".").
std::string ModuleBaseName(std::string_view row);

// The file's contents for the MIB folder (ending with "/") and the rows.
std::string MibBinListText(const std::string& mibFolder, const std::vector<std::string>& rows);

// Writes the file into the MIB folder, replacing it through a temporary file.
// Gives false and an explanation in `error` when it cannot be written.
bool WriteMibBinList(const std::string& mibFolder, const std::vector<std::string>& rows,
                     std::string& error);
