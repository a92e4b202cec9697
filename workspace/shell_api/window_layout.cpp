/*
 * Keeps window layout entries in a map from key to bytes. Load fills the map from a text file of
 * key=base64 lines, and Save writes it back in key order. Between the two, Value and SetValue read
 * and change the map, and one static instance serves the whole process.
 */
#include "workspace/shell_api/window_layout.h"

#include <QFileInfo>
#include <QList>

#include "workspace/file_io.h"

void CWindowLayout::Load(const std::string& path) {
  values_.clear();
  // Not read at all when it is far larger than any layout of ours.
  if (QFileInfo(QString::fromStdString(path)).size() > kMaxFileSize) return;
  std::string bytes, error;
  if (ReadWholeFile(path, bytes, error) != FileReadStatus::kOk) return;
  // Checked again because the file may have grown between the size check and the read.
  if (static_cast<qint64>(bytes.size()) > kMaxFileSize) return;
  const QList<QByteArray> lines = QByteArray::fromStdString(bytes).split('\n');
  for (const QByteArray& line : lines) {
    const qsizetype equals = line.indexOf('=');
    // A line with no "=" or one that starts with "=" has no key and is skipped; a value that is
    // not valid base64 is skipped too.
    if (equals <= 0) continue;
    const QString key = QString::fromLatin1(line.left(equals).trimmed());
    const auto decoded = QByteArray::fromBase64Encoding(line.mid(equals + 1).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!key.isEmpty() && decoded) values_[key] = *decoded;
  }
}

bool CWindowLayout::Save(const std::string& path, std::string& error) const {
  std::string text;
  for (const auto& [key, value] : values_)
    text += key.toLatin1().toStdString() + "=" + value.toBase64().toStdString() + "\n";
  return ReplaceFile(path, text, error);
}

QByteArray CWindowLayout::Value(const QString& key) const {
  const auto found = values_.find(key);
  // An unknown key gives an empty array, the same as an entry stored empty; only Has tells the two
  // apart.
  return found == values_.end() ? QByteArray() : found->second;
}

void CWindowLayout::SetValue(const QString& key, const QByteArray& value) {
  // Keys become the start of a line: no line ends or "=" in them.
  QString clean = key;
  clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('='));
  if (!clean.isEmpty()) values_[clean] = value;
}

CWindowLayout& WindowLayout() {
  static CWindowLayout layout;
  return layout;
}
