// The command lines of the two MIB tools (in the tool folder, beside the
// program or the installed programs' folder): the compiler
// (one source module to one ".int" file) and the loader (the ".int" files
// named in "mibbin.lst" to one database file). Each is an argument list,
// never a shell command, with the program directory as working directory,
// where the tools leave their messages in "Error.out".
#pragma once

#include <QString>
#include <QStringList>
#include <string>

struct ToolCommand {
  QString program;
  QStringList arguments;
  QString workingDirectory;
  // Exit codes of a run whose output is there to use: the loader's 1 says a
  // database was written with some modules left out (they are in the report).
  QList<int> successCodes{0};
};

inline constexpr const char* kMibCompilerProgram = "mibcomp";
inline constexpr const char* kMibLoaderProgram = "rivirir";
inline constexpr const char* kToolReportFile = "Error.out";
inline constexpr const char* kLoaderOutputFile = "Temp.bin";

// A source file name without the text from its last "." on
// ("RFC1213-MIB.my" gives "RFC1213-MIB"; a name without "." stays whole).
QString SourceBaseName(const QString& source);

// mibcomp -o <MIB folder><base>.int <MIB folder><source>, run in programDir.
// toolDir, programDir and mibFolder end with "/".
ToolCommand MibCompilerCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                               const QString& source);

// rivirir <MIB folder>mibbin.lst <output>, run in programDir.
ToolCommand MibLoaderCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                             const QString& output);

// rivirir --index <programDir>mibindex.txt <MIB folder>mibindex.lst
// <workFolder>all.bin, run in workFolder (ending with "/"): the identifier
// index of every compiled module of the MIB folder, kept beside the
// databases. The database it builds on the way is of no further use.
ToolCommand MibIndexCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                            const std::string& workFolder);
inline constexpr const char* kMibIndexListFile = "mibindex.lst";
