// Fuzzes the workspace file reader. Whatever is read back, storing it and
// reading that again must succeed and give the same bytes once more.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "workspace/c_archive.h"
#include "workspace/tessel_doc.h"

namespace {

std::string Store(CWorkspaceData& data) {
  std::string out;
  CArchive ar(out);
  CTesselDoc(data).Serialize(ar);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CWorkspaceData data;
  CTesselDoc doc(data);
  try {
    CArchive ar{std::string_view(reinterpret_cast<const char*>(bytes), size)};
    doc.Serialize(ar);
  } catch (const CArchiveException&) {
    // Damaged input: what was read stays in the lists and must store cleanly.
  }
  const std::string stored = Store(data);
  CWorkspaceData again;
  CArchive in{std::string_view(stored)};
  CTesselDoc(again).Serialize(in);  // throws (and so fails the run) if unreadable
  if (in.BytesLeft() != 0 || Store(again) != stored) std::abort();
  return 0;
}
