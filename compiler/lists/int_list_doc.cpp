/*
 * Holds the four per-kind lists of compiled module names and moves them as a whole to and from one
 * archive file. Serialize handles both directions, writing or reading a count and then its strings
 * for each list in kind order. LoadAtStartUp chooses between the file and the seed list files by
 * how OnOpenDocument went.
 */
#include "compiler/lists/int_list_doc.h"

#include "workspace/c_archive.h"
#include "workspace/file_io.h"
#include "workspace/unread_file.h"
#include "compiler/lists/seed_lists.h"

int CIntListDoc::OnNewDocument() {
  for (EntryList& list : lists_) list.clear();
  return 1;
}

// Any other kind gets one shared empty list, so the result can be iterated without checking the
// kind.
const CIntListDoc::EntryList& CIntListDoc::List(int kind) const {
  static const EntryList none;
  if (kind < 1 || kind > kMibDatabaseCount) return none;
  return lists_[static_cast<size_t>(kind - 1)];
}

void CIntListDoc::SetList(int kind, EntryList entries) {
  if (kind < 1 || kind > kMibDatabaseCount) return;
  lists_[static_cast<size_t>(kind - 1)] = std::move(entries);
}

void CIntListDoc::Serialize(CArchive& ar) {
  for (EntryList& list : lists_) {
    if (ar.IsStoring()) {
      ar.WriteCount(list.size());
      for (const std::string& entry : list) ar.WriteString(entry);
    } else {
      // The list is cleared only after its count is read, so an archive failing partway leaves
      // earlier lists replaced, this one partly filled and later ones untouched.
      const uint32_t count = ar.ReadCount();
      list.clear();
      for (uint32_t n = 0; n < count; ++n) list.push_back(ar.ReadString());
    }
  }
}

DocResult CIntListDoc::OnOpenDocument(const std::string& path) {
  std::string bytes, error;
  // The file is read whole up to kMaxOwnDataFileBytes; a larger file counts as unreadable, not as
  // damaged.
  switch (ReadWholeFile(path, bytes, error, kMaxOwnDataFileBytes)) {
    case FileReadStatus::kOk:
      break;
    case FileReadStatus::kMissing:
      return {DocResult::kMissing, ""};
    case FileReadStatus::kCannotOpen:
    case FileReadStatus::kReadError:
    case FileReadStatus::kTooLarge:
      return {DocResult::kFailed, "The list of compiled MIBs " + path + " cannot be read (" + error + ")."};
  }
  size_t left = 0;
  try {
    CArchive ar{std::string_view(bytes)};
    Serialize(ar);
    left = ar.BytesLeft();
  } catch (const CArchiveException& e) {
    return {DocResult::kDamaged,
            "The list of compiled MIBs " + path + " cannot be opened: " + e.what() + "."};
  }
  // The four lists are the whole file; bytes after them mean it is not the
  // file the program wrote. The lists read before them are kept.
  if (left > 0)
    return {DocResult::kDamaged, "The list of compiled MIBs " + path + " cannot be opened: " +
                                     std::to_string(left) + " bytes follow the lists."};
  return DocResult::Ok();
}

DocResult CIntListDoc::OnSaveDocument(const std::string& path) {
  std::string bytes;
  CArchive ar(bytes);
  Serialize(ar);
  std::string error;
  if (!ReplaceFile(path, bytes, error))
    return {DocResult::kFailed, "The list of compiled MIBs cannot be saved: " + error + "."};
  return DocResult::Ok();
}

void CIntListDoc::LoadSeedLists(const std::string& mibFolder) {
  for (const MibDatabaseInfo& db : kMibDatabases) {
    EntryList entries;
    // Entries are appended after what the list already holds; an unreadable seed file adds
    // nothing.
    if (ReadSeedListFile(mibFolder + db.seedListFile, entries))
      for (std::string& entry : entries) lists_[static_cast<size_t>(db.kind - 1)].push_back(std::move(entry));
  }
}

DocResult CIntListDoc::LoadAtStartUp(const std::string& intFilesPath, const std::string& mibFolder) {
  DocResult result = OnOpenDocument(intFilesPath);
  switch (result.status) {
    case DocResult::kMissing:
      LoadSeedLists(mibFolder);
      return DocResult::Ok();
    case DocResult::kFailed:
      // Not readable counts as not opened: the seed lists, and a word.
      for (EntryList& list : lists_) list.clear();
      LoadSeedLists(mibFolder);
      result.message += " The lists are taken from the seed list files.";
      result.message += KeepUnreadFile(intFilesPath);
      return result;
    case DocResult::kDamaged:
      // The lists read before the fault are kept, and no seeding happens.
      result.message += KeepUnreadFile(intFilesPath);
      return result;
    default:
      return result;
  }
}

// Built on the first call and kept for the rest of the process.
CIntListDoc& IntListDoc() {
  static CIntListDoc doc;
  return doc;
}
