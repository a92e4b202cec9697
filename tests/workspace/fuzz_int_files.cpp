// Fuzzes the "IntFiles.Dat" reader; what it reads must store and read back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "workspace/c_archive.h"
#include "compiler/lists/int_list_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CIntListDoc doc;
  try {
    CArchive ar{std::string_view(reinterpret_cast<const char*>(bytes), size)};
    // A damaged input throws CArchiveException; the empty catch keeps the lists read before the
    // fault, so the storing below also runs on partial data.
    doc.Serialize(ar);
  } catch (const CArchiveException&) {
  }
  std::string stored;
  {
    CArchive ar(stored);
    doc.Serialize(ar);
  }
  CIntListDoc again;
  CArchive in{std::string_view(stored)};
  again.Serialize(in);
  // Reading back must use up every stored byte and give the same list for every kind from 1 to
  // kMibDatabaseCount, or the run aborts.
  if (in.BytesLeft() != 0) std::abort();
  for (int kind = 1; kind <= kMibDatabaseCount; ++kind)
    if (again.List(kind) != doc.List(kind)) std::abort();
  return 0;
}
