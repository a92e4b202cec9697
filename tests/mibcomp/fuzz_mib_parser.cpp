// Any bytes as a MIB source: the compiler reports, never crashes or hangs,
// and what it accepts survives the compiled-module format unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  smi::SourceFile file("fuzz.my", std::string(reinterpret_cast<const char*>(data), size));
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules = smi::compileSource(file, diags);
  (void)smi::renderAll(diags.all());
  std::string bytes = smi::encodeIntFile(modules);
  std::vector<smi::Module> back;
  std::string error;
  if (!smi::decodeIntFile(bytes, &back, &error) || smi::encodeIntFile(back) != bytes) __builtin_trap();
  return 0;
}
