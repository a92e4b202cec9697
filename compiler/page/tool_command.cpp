/*
 * Builds the ToolCommand values for the compiler and the loader by joining folder strings with
 * file names. No separator is inserted, so each folder must already end with "/". Only the loader
 * commands also accept exit code 1.
 */
#include "compiler/page/tool_command.h"

#include "compiler/lists/mibbin_list.h"
#include "mibdb/index/module_index.h"

namespace {

// Paths on this system are bytes in the local encoding.
QString PathText(const std::string& path) { return QString::fromLocal8Bit(path); }

}  // namespace

QString SourceBaseName(const QString& source) {
  const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
  // With "a.b.my" the last dot gives "a.b"; with ".my" the result is empty.
  return dot < 0 ? source : source.left(dot);
}

ToolCommand MibCompilerCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                               const QString& source) {
  // The ".int" file goes into the MIB folder beside its source. For example, "/m/" and
  // "RFC1213-MIB.my" give "-o /m/RFC1213-MIB.int /m/RFC1213-MIB.my".
  const QString folder = PathText(mibFolder);
  return {PathText(toolDir) + QLatin1String(kMibCompilerProgram),
          {QStringLiteral("-o"), folder + SourceBaseName(source) + QStringLiteral(".int"), folder + source},
          PathText(programDir)};
}

ToolCommand MibLoaderCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                             const QString& output) {
  return {PathText(toolDir) + QLatin1String(kMibLoaderProgram),
          {PathText(mibFolder) + QLatin1String(kMibBinListFile), output},
          PathText(programDir),
          {0, 1}};
}

// Runs in workFolder rather than programDir, so all.bin is written there and the tool's report is
// left there.
ToolCommand MibIndexCommand(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                            const std::string& workFolder) {
  return {PathText(toolDir) + QLatin1String(kMibLoaderProgram),
          {QStringLiteral("--index"), PathText(programDir) + QLatin1String(mibindex::kIndexFileName),
           PathText(mibFolder) + QLatin1String(kMibIndexListFile), PathText(workFolder) + QStringLiteral("all.bin")},
          PathText(workFolder),
          {0, 1}};
}
