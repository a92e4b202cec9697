// The lists of compiled modules (".int" file names) that each of the four
// databases is built from, kept in "IntFiles.Dat" in the program directory.
//
// One instance per process (IntListDoc()), never shown in a window. At
// start-up it is opened from "IntFiles.Dat" or, when that cannot be opened,
// seeded from the four list files in the MIB folder; the Compiler page reads
// and replaces lists by kind; at the end of the run it is always saved.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "workspace/doc_result.h"
#include "compiler/lists/database_set.h"

class CArchive;

class CIntListDoc {
 public:
  static constexpr const char* kFileName = "IntFiles.Dat";
  using EntryList = std::vector<std::string>;

  // New document: empties the four lists; gives 1 for success.
  int OnNewDocument();

  // The list of database `kind` (1 to 4); an empty list for another kind.
  const EntryList& List(int kind) const;
  // Replaces the list of `kind`; another kind changes nothing.
  void SetList(int kind, EntryList entries);

  // Reads "IntFiles.Dat". kMissing when it is not there, kFailed when it is
  // there but cannot be read (nothing changed in either case). kDamaged stops where the fault is: the lists before it
  // are replaced, the list in which it lies holds the entries read, the
  // later ones are unchanged.
  DocResult OnOpenDocument(const std::string& path);
  // Writes the four lists through a temporary file and a rename.
  DocResult OnSaveDocument(const std::string& path);

  // Reads the four seed list files from `mibFolder` (ending with "/") into
  // the four lists; a file that cannot be opened leaves its list unchanged.
  void LoadSeedLists(const std::string& mibFolder);

  // Start-up: opens `intFilesPath`, or seeds from `mibFolder` when it is
  // missing (silently) or there but unreadable (kFailed with a message). A
  // damaged file is reported in the result and not seeded. A file that was
  // not read whole is kept as "IntFiles.Dat.damaged" before the end of the
  // run overwrites it, and the message says so.
  DocResult LoadAtStartUp(const std::string& intFilesPath, const std::string& mibFolder);

  void Serialize(CArchive& ar);

 private:
  std::array<EntryList, kMibDatabaseCount> lists_;
};

// The process-wide list document.
CIntListDoc& IntListDoc();
