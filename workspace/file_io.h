// Whole-file reading and replacing for the program's own data files.
#pragma once

#include <string>

enum class FileReadStatus {
  kOk,
  kCannotOpen,  // missing, not a regular file, or not readable
  kReadError,   // opened, but reading failed
};

// Reads the whole regular file at `path` into `bytes`.
FileReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces (or creates) the file at `path` with `bytes`: writes a temporary
// file in the same folder, flushes it to disk and renames it over `path`.
// On failure the temporary file is removed, the file that was there stays
// byte for byte, and `error` says what went wrong.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);
