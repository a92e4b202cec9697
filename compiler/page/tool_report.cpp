/*
 * Turns a tool's report file into the Status text. It reads at most kMaxToolReportBytes of the
 * file, deletes the file, and then picks a success or a failure message from the run's outcome and
 * whether the report holds any non-blank text.
 */
#include "compiler/page/tool_report.h"

#include <QFile>

namespace {

// The report's text, or a null string when it cannot be read.
QString ReadReport(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.read(kMaxToolReportBytes);
  // Only a read error counts as unreadable; an empty file goes on as empty text.
  if (bytes.isNull() && file.error() != QFileDevice::NoError) return {};
  // Reading stops at the cap, and any bytes left mean the report was cut. A 300 KB file gets the
  // note.
  const bool cut = !file.atEnd();
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
  QString text = QString::fromLocal8Bit(bytes);
  if (text.isNull()) text = QLatin1String("");
  if (cut) text += QStringLiteral("\n(The report goes on; only its first %1 KB are shown.)").arg(kMaxToolReportBytes / 1024);
  return text;
}

}  // namespace

QString TakeToolReport(const std::string& reportPath, bool succeeded, const QString& toolName) {
  const QString path = QString::fromLocal8Bit(reportPath);
  const QString report = ReadReport(path);
  // The file is removed even when reading it failed.
  QFile::remove(path);
  const bool empty = report.trimmed().isEmpty();
  if (succeeded) {
    if (empty) return QLatin1String(kToolSucceededText);
    return QLatin1String(kToolSucceededText) + QLatin1Char('\n') + report;
  }
  if (!empty) return report;
  return QStringLiteral("%1 failed without writing an error report.").arg(toolName);
}
