// Fuzzes the settings file reader; what it reads must store and read back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "workspace/c_archive.h"
#include "workspace/snmp_setting_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CSNMPSettingDoc doc;
  try {
    CArchive ar{std::string_view(reinterpret_cast<const char*>(bytes), size)};
    // A damaged input throws CArchiveException; catching it keeps the fields read before the
    // fault, so they too must survive the round trip below.
    doc.Serialize(ar);
  } catch (const CArchiveException&) {
  }
  std::string stored;
  {
    // The braces end this writing archive before `stored` is read back.
    CArchive ar(stored);
    doc.Serialize(ar);
  }
  CSNMPSettingDoc again;
  CArchive in{std::string_view(stored)};
  again.Serialize(in);
  // The reread must leave no stored byte unread and match the read doc in the five settings fields
  // compared here, or the run aborts.
  if (in.BytesLeft() != 0 || again.m_strReadCommunity != doc.m_strReadCommunity ||
      again.m_strWriteCommunity != doc.m_strWriteCommunity ||
      again.m_nMonitorListSetting != doc.m_nMonitorListSetting ||
      again.BrowserNameStyle != doc.BrowserNameStyle || again.MibFileList != doc.MibFileList)
    std::abort();
  return 0;
}
