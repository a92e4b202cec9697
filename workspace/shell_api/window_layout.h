// Where the operator left the windows: places and sizes of the main window,
// the MIB Information window and the help window, and the splitter between
// the tree and the pages. Kept between runs in its own small file beside
// "Options.Dat" ("Layout.Dat"), so the settings file keeps its fixed layout.
//
// The file is text, one "key=value" line per entry, the value in base64 (the
// bytes that Qt's saveGeometry and saveState give). Unknown keys are kept.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <string>

class CWindowLayout {
 public:
  static constexpr const char* kFileName = "Layout.Dat";
  // A file larger than this is not a layout file of ours; it is ignored.
  static constexpr qint64 kMaxFileSize = 64 * 1024;

  // Reads the entries of the file; a missing, unreadable, oversized or
  // malformed file gives no entries (the windows take their first places).
  void Load(const std::string& path);
  // Writes every entry through a temporary file and a rename.
  bool Save(const std::string& path, std::string& error) const;

  QByteArray Value(const QString& key) const;
  void SetValue(const QString& key, const QByteArray& value);
  bool Has(const QString& key) const { return values_.count(key) != 0; }
  void Clear() { values_.clear(); }

 private:
  std::map<QString, QByteArray> values_;
};

// The process-wide layout, read at start-up and written when the main
// window closes.
CWindowLayout& WindowLayout();
