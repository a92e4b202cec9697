// Fuzzes the seed list splitter: no entry is longer than the line buffer
// allows or holds a line feed, and the entries account for every byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compiler/lists/seed_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  size_t kept = 0;
  for (const std::string& entry : SplitSeedText(text)) {
    if (entry.size() > kSeedLineBuffer - 1 || entry.find('\n') != std::string::npos) std::abort();
    kept += entry.size();
  }
  size_t expected = 0;  // every byte but line feeds and the CR of each CR LF
  for (size_t i = 0; i < size; ++i)
    if (text[i] != '\n' && !(text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')) ++expected;
  if (kept != expected) std::abort();
  return 0;
}
