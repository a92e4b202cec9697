/*
 * Converts stored bytes to widget text and back as Latin-1, one character per byte, replacing any
 * character above U+00FF.
 */
#include "workspace/shell_api/stored_text.h"

QString FromStoredText(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToStoredText(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (const QChar c : text) bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
  return bytes;
}
