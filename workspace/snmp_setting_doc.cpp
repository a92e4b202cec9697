#include "workspace/snmp_setting_doc.h"

#include "workspace/c_archive.h"
#include "workspace/file_io.h"
#include "workspace/unread_file.h"

void CSNMPSettingDoc::SetDefaults() {
  m_strReadCommunity = "public";
  m_strWriteCommunity = "public";
  m_nMonitorListSetting = 1;
  BrowserNameStyle = 3;
  MibFileList.clear();
}

void CSNMPSettingDoc::Serialize(CArchive& ar) {
  ar.Exchange(m_strReadCommunity);
  ar.Exchange(m_strWriteCommunity);
  ar.Exchange(m_nMonitorListSetting);
  ar.Exchange(BrowserNameStyle);
  if (ar.IsStoring()) {
    ar.WriteCount(MibFileList.size());
    for (const std::string& path : MibFileList) ar.WriteString(path);
  } else {
    for (uint32_t n = ar.ReadCount(); n > 0; --n) MibFileList.push_back(ar.ReadString());
  }
}

DocResult CSNMPSettingDoc::Load(const std::string& path) {
  std::string bytes, error;
  switch (ReadWholeFile(path, bytes, error, kMaxOwnDataFileBytes)) {
    case FileReadStatus::kOk:
      break;
    case FileReadStatus::kMissing:
      SetDefaults();
      return {DocResult::kMissing, ""};
    case FileReadStatus::kCannotOpen:
    case FileReadStatus::kReadError:
    case FileReadStatus::kTooLarge:
      // A file that is there but cannot be read counts as not opened: the
      // defaults, as for a missing file, but the operator hears of it.
      SetDefaults();
      return {DocResult::kFailed, "The settings file " + path + " cannot be read (" + error +
                                      "); the default settings are used."};
  }
  *this = CSNMPSettingDoc();  // start values for whatever the file does not give
  size_t left = 0;
  try {
    CArchive ar{std::string_view(bytes)};
    Serialize(ar);
    left = ar.BytesLeft();
  } catch (const CArchiveException& e) {
    return {DocResult::kDamaged, "The settings file " + path + " cannot be opened: " + e.what() + "."};
  }
  // The settings are the whole file: bytes after them mean it is not the
  // file the program wrote. What was read before them is kept.
  if (left > 0)
    return {DocResult::kDamaged, "The settings file " + path + " cannot be opened: " + std::to_string(left) +
                                     " bytes follow the settings."};
  return DocResult::Ok();
}

DocResult CSNMPSettingDoc::LoadAtStartUp(const std::string& path) {
  DocResult result = Load(path);
  if (result.status == DocResult::kDamaged || result.status == DocResult::kFailed)
    result.message += KeepUnreadFile(path);
  return result;
}

DocResult CSNMPSettingDoc::Save(const std::string& path) {
  std::string bytes;
  CArchive ar(bytes);
  Serialize(ar);
  std::string error;
  if (!ReplaceFile(path, bytes, error))
    return {DocResult::kFailed, "The settings cannot be saved: " + error + "."};
  return DocResult::Ok();
}

CSNMPSettingDoc& SettingDoc() {
  static CSNMPSettingDoc doc;
  return doc;
}
