// The loader's list file: one compiled-module path per line, CR LF or LF.
#pragma once

#include <string>
#include <vector>

namespace rivirir {

struct ListEntry {
  std::string path;   // as resolved: relative paths are taken from the list file's folder
  uint32_t line = 0;  // line in the list file
};

// Longest list file and line accepted.
inline constexpr size_t kMaxListSize = 4u << 20;
inline constexpr size_t kMaxListLine = 4096;

// Empty lines and surrounding blanks are skipped. False with a message on
// an unreadable file or an overlong line.
bool readListFile(const std::string& path, std::vector<ListEntry>* entries, std::string* error);

// The folder part of a path, ending in '/', or "./" when it has none.
std::string folderOf(const std::string& path);

}  // namespace rivirir
