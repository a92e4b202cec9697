// Any bytes as a compiled-module file: refused with a message or read whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/smi/int_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<smi::Module> modules;
  std::string error;
  if (smi::decodeIntFile(bytes, &modules, &error)) {
    if (smi::encodeIntFile(modules) != bytes) __builtin_trap();
  } else if (error.empty() || !modules.empty()) {
    __builtin_trap();
  }
  std::vector<std::string> names;
  (void)smi::decodeIntModuleNames(bytes, &names, &error);
  return 0;
}
