// Whole-file reading and replacing for the program's own data files.
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

enum class FileReadStatus {
  kOk,
  kMissing,     // no file of that name (or a folder of the path is missing)
  kCannotOpen,  // there, but not a regular file or not readable
  kReadError,   // opened, but reading failed
  kTooLarge,    // larger than the reader's bound; nothing read
};

// The bound for the program's own settings and list files (Options.Dat,
// IntFiles.Dat): they hold a few communities and file names, kilobytes even
// for thousands of MIB files, so a file beyond this is not one of them.
inline constexpr size_t kMaxOwnDataFileBytes = 16u << 20;

// Reads the whole regular file at `path` into `bytes`; a file larger than
// maxBytes (also one that grows beyond it while read) gives kTooLarge.
FileReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                             size_t maxBytes = SIZE_MAX);

// Replaces (or creates) the file at `path` with `bytes`: writes a temporary
// file in the same folder, flushes it to disk and renames it over `path`.
// A symbolic link is followed: its target is replaced (keeping the target's
// permissions) and the link stays a link. On failure the temporary file is
// removed, the file that was there stays byte for byte, and `error` says
// what went wrong.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// The file a path names after following every symbolic link, also one whose
// target does not exist yet; the path itself when it is no link. Gives false
// (with `error`) for a loop or an unreadable link.
bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error);

// Keeps the file at `path`, which could not be read whole, beside it as
// `path` + kKeptCopySuffix before the program overwrites it: one copy, an
// older one is replaced. Gives the copy's path, or false with `error`.
inline constexpr const char* kKeptCopySuffix = ".damaged";
bool KeepCopyBeside(const std::string& path, std::string& copyPath, std::string& error);
