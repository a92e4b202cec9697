// One MIB source file held in memory, with the positions of its line starts
// so that byte offsets become LINE:COLUMN only when a message is printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smi {

struct LineColumn {
  uint32_t line = 0;    // 1-based
  uint32_t column = 0;  // 1-based, in bytes
};

class SourceFile {
 public:
  // Largest source accepted; bigger files are refused with a message.
  static constexpr size_t kMaxSize = 64u << 20;

  SourceFile(std::string path, std::string text);
  // Reads a file; false with a message in *error when it cannot be read or is too large.
  static bool load(const std::string& path, SourceFile* out, std::string* error);

  const std::string& path() const { return path_; }
  std::string_view text() const { return text_; }
  LineColumn locate(uint32_t offset) const;

 private:
  std::string path_;
  std::string text_;
  std::vector<uint32_t> lineStarts_;
};

}  // namespace smi
