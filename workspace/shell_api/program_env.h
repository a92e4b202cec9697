// Values that start-up determines once and other parts of the program read:
// where the program's files are, and the local host with its network.
#pragma once

#include <string>

#include "platform/install/data_folders.h"

struct CProgramEnv {
  std::string programDir;       // where the program's files are read and written; ends with "/"
  std::string toolDir;          // where mibcomp and rivirir are; ends with "/"
  std::string installedDataDir; // read-only installed data ("" in a build folder); ends with "/"
  std::string mibFolder;        // programDir + "Mib Files/"
  std::string settingsPath;     // programDir + "Options.Dat"
  std::string intFilesPath;     // programDir + "IntFiles.Dat"
  std::string layoutPath;       // programDir + "Layout.Dat" (window places and sizes)
  std::string mibDatabasePath;  // programDir + the current database file ("user.bin" at start)

  std::string localHostName;    // empty when the host name could not be found or resolved
  std::string localIPAddress;   // dotted text of its first IPv4 address
  int localSnmp = 0;            // 1 once the local host answered the SNMP probe (which runs after start-up)
  std::string sweepStart;       // the local network with last octet 1 ...
  std::string sweepEnd;         // ... and 254: the default discovery range

  // Sets the program directory and every path derived from it; dir may lack
  // its final "/". The tools are taken from the same folder.
  void SetProgramDir(std::string dir);
  // The same for the folders start-up chose (a build folder or an installed
  // program with the user's data folder).
  void SetFolders(const install::ProgramFolders& folders);
  // programDir + file when it exists, else the installed copy when there is
  // one: a database the user has not rebuilt is read from the installed data.
  std::string ReadPath(const std::string& file) const;
};

CProgramEnv& ProgramEnv();

// The program directory: $OIDSCOPE_HOME when set, else the directory that
// holds the running program (given as its path), or the user's data folder
// when that program is installed; with a final "/".
std::string DetermineProgramDir(const std::string& programPath);

// The local host: $OIDSCOPE_LOCAL_HOST when set (a name or an address), else
// the host name from gethostname. Fills name and first IPv4 address, and the
// sweep range from that address; leaves all of them empty when the name
// cannot be found or does not resolve to an IPv4 address. Returns whether it
// resolved.
bool FindLocalHost(CProgramEnv& env);
