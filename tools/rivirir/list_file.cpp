/*
 * Reads the loader's list file into resolved module paths, each paired with its line number,
 * checking the file line by line.
 */
#include "tools/rivirir/list_file.h"

#include "compiler/smi/int_format.h"

namespace rivirir {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool readListFile(const std::string& path, std::vector<ListEntry>* entries, std::string* error) {
  std::string bytes;
  if (!smi::readWholeFile(path, kMaxListSize, &bytes, error)) return false;
  entries->clear();
  std::string folder = folderOf(path);
  uint32_t lineNo = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    ++lineNo;
    // The length is checked before trimming, so blanks and a CR count toward kMaxListLine. Blank
    // lines still advance the line number.
    if (end - start > kMaxListLine) {
      *error = path + ":" + std::to_string(lineNo) + ": line longer than " + std::to_string(kMaxListLine) + " bytes";
      return false;
    }
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    size_t e = line.find_last_not_of(" \t\r");
    line = line.substr(b, e - b + 1);
    if (line.find('\0') != std::string::npos) {
      *error = path + ":" + std::to_string(lineNo) + ": line holds a NUL byte";
      return false;
    }
    // A path starting with '/' is kept as it is. Any other is joined to the list's folder, so
    // "a.bin" in "lists/x.txt" becomes "lists/a.bin".
    entries->push_back({line[0] == '/' ? line : folder + line, lineNo});
  }
  return true;
}

}  // namespace rivirir
