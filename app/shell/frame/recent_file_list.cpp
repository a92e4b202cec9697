/*
 * Keeps the recent workspace paths in QSettings under one group, with keys File1 to FileN, and
 * builds the File menu labels from them. Add stores absolute paths newest first, capped at kSize.
 * Load skips empty and repeated entries, and Save rewrites the whole group.
 */
#include "app/shell/frame/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
constexpr const char* kGroup = "Recent File List";

}  // namespace

void CRecentFileList::Load() {
  QSettings settings(QStringLiteral("VANTIS"), QStringLiteral("Oidscope"));
  settings.beginGroup(QString::fromLatin1(kGroup));
  files_.clear();
  for (int i = 1; i <= kSize; ++i) {
    const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
    if (!path.isEmpty() && !files_.contains(path)) files_ << path;
  }
}

void CRecentFileList::Save() const {
  QSettings settings(QStringLiteral("VANTIS"), QStringLiteral("Oidscope"));
  settings.beginGroup(QString::fromLatin1(kGroup));
  // Clearing the group first stops a shorter list from leaving old keys behind, for instance a
  // File4 that would come back on the next Load.
  settings.remove(QString());
  for (int i = 0; i < files_.size(); ++i) settings.setValue(QStringLiteral("File%1").arg(i + 1), files_[i]);
}

void CRecentFileList::Add(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  files_.removeAll(full);
  files_.prepend(full);
  while (files_.size() > kSize) files_.removeLast();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < files_.size()) files_.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const {
  if (index < 0 || index >= files_.size()) return {};
  const QFileInfo info(files_[index]);
  // A file in the current folder shows only its name; any other file shows its full path.
  const QString shown = info.absolutePath() == QDir::currentPath() ? info.fileName() : files_[index];
  QString escaped = shown;
  // A literal "&" is doubled so that the leading "&1" stays the only mnemonic.
  escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(escaped);
}
