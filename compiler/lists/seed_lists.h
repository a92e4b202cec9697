// Reading of the plain-text seed list files: one entry per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lines are read with a buffer of this many bytes, so a line longer than
// kSeedLineBuffer - 1 characters arrives in pieces, each an entry of its own.
inline constexpr size_t kSeedLineBuffer = 255;

// Splits the bytes of a seed file into entries: CR LF counts as a line feed
// (text mode); each line or piece without its line feed is one entry; a last
// line without a line feed is taken whole; empty lines give empty entries.
std::vector<std::string> SplitSeedText(std::string_view bytes);

// Reads the seed file at `path` and appends its entries to `entries`. Gives
// false, changing nothing, when the file cannot be opened for reading.
bool ReadSeedListFile(const std::string& path, std::vector<std::string>& entries);
