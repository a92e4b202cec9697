/*
 * Holds a MIB file's text in memory and turns byte offsets into 1-based line and column on
 * request, using the line starts recorded once at construction.
 */
#include "compiler/smi/source_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace smi {

SourceFile::SourceFile(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {
  lineStarts_.push_back(0);
  for (uint32_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') lineStarts_.push_back(i + 1);
}

bool SourceFile::load(const std::string& path, SourceFile* out, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before each append, so a file is refused as soon as it would pass kMaxSize.
    if (text.size() + n > kMaxSize) {
      std::fclose(f);
      *error = "'" + path + "' is larger than " + std::to_string(kMaxSize >> 20) + " MiB";
      return false;
    }
    text.append(buf, n);
  }
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  *out = SourceFile(path, std::move(text));
  return true;
}

LineColumn SourceFile::locate(uint32_t offset) const {
  if (offset > text_.size()) offset = static_cast<uint32_t>(text_.size());
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  uint32_t line = static_cast<uint32_t>(it - lineStarts_.begin());
  return {line, offset - lineStarts_[line - 1] + 1};
}

}  // namespace smi
