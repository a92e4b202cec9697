// Fuzz target: arbitrary bytes as a definitions file. What decodes encodes
// back to the same bytes (the layout has one spelling of each content).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mibdb/defs/definition_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DefinitionFile file;
  std::string error;
  if (DecodeDefinitionFile(bytes, &file, &error)) {
    if (EncodeDefinitionFile(file) != bytes) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
