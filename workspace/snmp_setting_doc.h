// The operator's settings that outlive a run, kept in "Options.Dat" in the
// program directory: the default read and write communities of the Agents
// page, the display setting of the Graph page's variable list, the Browser
// page's name style and the Compiler page's MIB source files.
//
// One process-wide instance (SettingDoc()) lives for the whole run; the pages
// read and write its members directly. It is read while the main window is
// built and written at the end of every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/doc_result.h"

class CArchive;

class CSNMPSettingDoc {
 public:
  static constexpr const char* kFileName = "Options.Dat";

  // Start values are empty texts, 0 and an empty list; SetDefaults() gives the
  // values of a first run.
  std::string m_strReadCommunity;   // default "public"
  std::string m_strWriteCommunity;  // default "public"
  int32_t m_nMonitorListSetting = 0;  // Graph page variable list; default 1
  int32_t BrowserNameStyle = 0;       // 1 Short, 2 Long, 3 Concise; default 3
  std::vector<std::string> MibFileList;  // default empty

  void SetDefaults();

  // Reads the file at `path`. A missing file gives the defaults (kMissing,
  // no message); one that is there but cannot be read gives the defaults and
  // kFailed with a message. A damaged file gives kDamaged with a message; the
  // settings then hold what was read before the fault and the start values
  // for the rest.
  DocResult Load(const std::string& path);

  // Load at start-up: a file that could not be read whole (damaged, or there
  // but unreadable) is kept beside itself as "Options.Dat.damaged" before
  // the end of the run overwrites it, and the message says so.
  DocResult LoadAtStartUp(const std::string& path);

  // Writes all five settings to `path`, creating or replacing the file
  // through a temporary file, so a failure leaves the old file unchanged.
  DocResult Save(const std::string& path);

  void Serialize(CArchive& ar);
};

// The process-wide settings.
CSNMPSettingDoc& SettingDoc();
