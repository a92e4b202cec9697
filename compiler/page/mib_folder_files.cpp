/*
 * Lists the MIB source and compiled files of the MIB folder by pattern, and splits a document that
 * holds several modules into one source file per module.
 */
#include "compiler/page/mib_folder_files.h"

#include <QDir>
#include <QFileInfo>

#include "compiler/smi/document_extract.h"
#include "compiler/smi/int_format.h"
#include "compiler/smi/source_file.h"

namespace {

// The names of the files in folder that match pattern, letter case ignored.
QStringList FilesMatching(const std::string& folder, const QString& pattern) {
  const QDir dir(QString::fromLocal8Bit(folder));
  return dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

QStringList MibSourceFiles(const std::string& mibFolder) {
  QStringList names;
  // The groups follow one another in pattern order, each sorted on its own, so "z.my" comes before
  // "a.mib".
  for (const char* pattern : {"*.my", "*.mib", "*.txt"}) names += FilesMatching(mibFolder, QLatin1String(pattern));
  return names;
}

QStringList CompiledMibFiles(const std::string& mibFolder) { return FilesMatching(mibFolder, QStringLiteral("*.int")); }

bool WriteDocumentModules(const std::string& path, const std::string& mibFolder) {
  std::string bytes, error;
  // An unreadable file, or one over SourceFile::kMaxSize, gives false.
  if (!smi::readWholeFile(path, smi::SourceFile::kMaxSize, &bytes, &error)) return false;
  const smi::ExtractedDocument doc = smi::extractModules(bytes);
  bool pageLayout = false;
  for (bool line : doc.pageLayout) pageLayout = pageLayout || line;
  // No module gives false. One module gives true only if some line has page layout. Two or more
  // always give true.
  if (doc.modules.size() < 2 && !(doc.modules.size() == 1 && pageLayout)) return false;
  // A trailing slash is added unless the folder is empty or already ends in one.
  const std::string folder = mibFolder.empty() || mibFolder.back() == '/' ? mibFolder : mibFolder + "/";
  for (const smi::ExtractedModule& m : doc.modules) {
    const std::string target = folder + m.name + ".my";
    // An existing file is never overwritten. Write failures are not reported: the result stays
    // true.
    if (QFileInfo::exists(QString::fromLocal8Bit(target))) continue;
    smi::writeFileReplacing(target, smi::moduleSourceText(doc, m), &error);
  }
  return true;
}
