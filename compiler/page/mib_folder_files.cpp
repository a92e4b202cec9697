#include "compiler/page/mib_folder_files.h"

#include <QDir>

namespace {

// The names of the files in folder that match pattern, letter case ignored.
QStringList FilesMatching(const std::string& folder, const QString& pattern) {
  const QDir dir(QString::fromLocal8Bit(folder));
  return dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

QStringList MibSourceFiles(const std::string& mibFolder) {
  QStringList names;
  for (const char* pattern : {"*.my", "*.mib", "*.txt"}) names += FilesMatching(mibFolder, QLatin1String(pattern));
  return names;
}

QStringList CompiledMibFiles(const std::string& mibFolder) { return FilesMatching(mibFolder, QStringLiteral("*.int")); }
