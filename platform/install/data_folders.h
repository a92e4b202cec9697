// Where the programs find their data and where they put what they write.
//
// In a build folder (or with OIDSCOPE_HOME) the program directory is the
// folder beside the programs, and everything is read and written there. An
// installed program (its folder not writable, or an installed layout with
// the data under ../share/oidscope) writes into the user's data folder
// ($XDG_DATA_HOME/oidscope, by default ~/.local/share/oidscope), which is
// seeded from the installed data on first start; a file the user has no copy
// of is read from the installed data.
#pragma once

#include <string>
#include <vector>

namespace install {

// What the choice of folders depends on, read from the process by
// CurrentFolderInputs and given by hand in tests.
struct FolderInputs {
  std::string programFolder;   // the folder of the running program, ends with "/"
  bool programFolderWritable = true;
  std::string oidscopeHome;    // $OIDSCOPE_HOME ("" when unset)
  std::string xdgDataHome;     // $XDG_DATA_HOME ("" when unset)
  std::string home;            // $HOME, else the password entry's home folder
};

struct ProgramFolders {
  std::string programDir;      // read and written; ends with "/"
  std::string toolDir;         // mibcomp and rivirir; ends with "/"
  std::string installedData;   // read-only installed data, "" when not installed; ends with "/"
  bool perUser = false;        // programDir is the user's data folder
};

inline constexpr const char* kMibFolderName = "Mib Files";
inline constexpr const char* kStartDatabaseFile = "user.bin";

// programPath is argv[0], used when /proc/self/exe cannot be read.
FolderInputs CurrentFolderInputs(const std::string& programPath);

// The installed data beside a program folder ("<folder>../share/oidscope/"),
// or "" when that folder does not exist.
std::string InstalledDataFolder(const std::string& programFolder);

ProgramFolders ChooseProgramFolders(const FolderInputs& in);

// Creates the user's data folder and, when it has no MIB folder yet, copies
// the installed MIB folder into it (the compiler and the loader work on one
// folder: sources, compiled modules, lists and the imports they find there).
// Nothing to do unless perUser. False with a reason when it cannot.
bool SeedUserFolder(const ProgramFolders& folders, std::string* error);

// programDir + name when that file exists, else the installed copy when
// there is one, else programDir + name.
std::string ReadablePath(const ProgramFolders& folders, const std::string& name);

// Where a database file is looked for, in order: programDir, then the
// installed data.
std::vector<std::string> DatabaseCandidates(const ProgramFolders& folders, const std::string& name);

}  // namespace install
