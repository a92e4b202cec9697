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
    // What was read writes back in the current version: byte for byte when
    // it was written in it, and readable to the same modules when older.
    const std::string written = smi::encodeIntFile(modules);
    std::vector<smi::Module> reread;
    if (!smi::decodeIntFile(written, &reread, &error) || smi::encodeIntFile(reread) != written) __builtin_trap();
    uint32_t version = 0;  // little-endian after the 8-byte magic
    for (size_t i = 0; i < 4 && 8 + i < bytes.size(); ++i) version |= uint32_t(uint8_t(bytes[8 + i])) << (8 * i);
    if (version == smi::kIntVersion && written != bytes) __builtin_trap();
  } else if (error.empty() || !modules.empty()) {
    __builtin_trap();
  }
  std::vector<std::string> names;
  (void)smi::decodeIntModuleNames(bytes, &names, &error);
  return 0;
}
