#include "compiler/lists/seed_lists.h"

#include "workspace/file_io.h"

std::vector<std::string> SplitSeedText(std::string_view bytes) {
  // Text mode first: CR LF becomes LF; a lone CR stays.
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }

  // Then line reads into a buffer of kSeedLineBuffer bytes: each read takes
  // characters up to and including a line feed, or kSeedLineBuffer - 1 of
  // them when no line feed comes first.
  std::vector<std::string> entries;
  const size_t maxPiece = kSeedLineBuffer - 1;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t take = 0;
    bool lineFeed = false;
    while (pos + take < text.size() && take < maxPiece) {
      lineFeed = text[pos + take++] == '\n';
      if (lineFeed) break;
    }
    entries.emplace_back(text, pos, lineFeed ? take - 1 : take);
    pos += take;
  }
  return entries;
}

bool ReadSeedListFile(const std::string& path, std::vector<std::string>& entries) {
  std::string bytes, error;
  if (ReadWholeFile(path, bytes, error) != FileReadStatus::kOk) return false;
  for (std::string& entry : SplitSeedText(bytes)) entries.push_back(std::move(entry));
  return true;
}
