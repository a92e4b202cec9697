// The four most recent workspaces of the File menu, newest first, kept in
// the user's settings between runs.
#pragma once

#include <QStringList>

class CRecentFileList {
 public:
  static constexpr int kSize = 4;

  // Reads the list from the user's settings.
  void Load();
  void Save() const;

  // Puts path on top (moving it up when it is listed already).
  void Add(const QString& path);
  void Remove(int index);
  const QStringList& Files() const { return files_; }

  // The menu text of entry index: "&1 name" with the path shortened to its
  // file name when the folder is the current one.
  QString MenuText(int index) const;

 private:
  QStringList files_;
};
