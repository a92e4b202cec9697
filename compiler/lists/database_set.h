// The fixed set of four compiled MIB databases. A database's kind is its
// position in the set, counted from 1; kind 0 means none.
#pragma once

#include <array>
#include <string_view>

struct MibDatabaseInfo {
  int kind;
  const char* displayName;   // matched without regard to case
  const char* databaseFile;  // in the program directory
  const char* seedListFile;  // in the MIB folder
};

inline constexpr int kMibDatabaseCount = 4;

inline constexpr std::array<MibDatabaseInfo, kMibDatabaseCount> kMibDatabases{{
    {1, "User", "user.bin", "user.lst"},
    {2, "Private", "private.bin", "private.lst"},
    {3, "RFC", "rfc.bin", "rfc.lst"},
    {4, "Windows", "windows.bin", "windows.lst"},
}};

// The kind of the database with this display name (letter case ignored), or 0.
int MibDatabaseKind(std::string_view displayName);

// The database of `kind` (1 to 4), or nullptr.
const MibDatabaseInfo* MibDatabaseByKind(int kind);
