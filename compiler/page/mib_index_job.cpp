/*
 * Writes the list of compiled modules and runs the MIB loader on it, so that the index is written
 * anew; each step that fails returns false and sets error.
 */
#include "compiler/page/mib_index_job.h"

#include <QTemporaryDir>

#include "compiler/page/mib_folder_files.h"
#include "compiler/page/tool_command.h"
#include "compiler/page/tool_process.h"
#include "workspace/file_io.h"

bool RewriteMibIndex(const std::string& toolDir, const std::string& programDir, const std::string& mibFolder,
                     std::stop_token stop, std::string& error) {
  std::string list;
  for (const QString& file : CompiledMibFiles(mibFolder)) {
    if (file.compare(QStringLiteral("rfc1213.int"), Qt::CaseInsensitive) == 0) continue;
    // mibFolder is joined to the name directly, so it must end in a separator. Lines end in CRLF.
    list += mibFolder + file.toLocal8Bit().toStdString() + "\r\n";
  }
  // A folder holding only "rfc1213.int", or no compiled module at all, writes nothing.
  if (list.empty()) {
    error = "the MIB folder holds no compiled module";
    return false;
  }
  // The list is replaced before the loader runs and stays in place even if the run fails.
  if (!ReplaceFile(mibFolder + kMibIndexListFile, list, error)) return false;
  QTemporaryDir work;
  if (!work.isValid()) {
    error = "no temporary folder for the loader";
    return false;
  }
  const std::string workFolder = work.path().toLocal8Bit().toStdString() + "/";
  if (!RunToolToEnd(MibIndexCommand(toolDir, programDir, mibFolder, workFolder), stop)) {
    error = "the MIB loader did not write the index";
    return false;
  }
  return true;
}
