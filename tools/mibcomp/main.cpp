// mibcomp -o OUTPUT.int SOURCE
//
// Compiles the MIB module(s) of one source file into one compiled-module file.
// Messages, one per line as FILE:LINE:COLUMN: error|warning: ..., go to
// standard error and to "Error.out" in the working directory, where the
// Compiler page reads them. Exit code 0 on success, 1 when the source has
// errors, 2 when the command line is wrong or a file cannot be read or written.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"

namespace {

void writeErrorOut(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  FILE* f = std::fopen("Error.out", "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

int usage() {
  writeErrorOut("usage: mibcomp -o OUTPUT.int SOURCE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, source;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc && output.empty()) {
      output = argv[++i];
    } else if (argv[i][0] != '-' && source.empty()) {
      source = argv[i];
    } else {
      return usage();
    }
  }
  if (output.empty() || source.empty()) return usage();

  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules;
  bool ok = smi::compileFile(source, &modules, diags);
  bool readable = !(diags.all().size() == 1 && diags.all()[0].id == smi::DiagId::err_io);
  std::string text = smi::renderAll(diags.all());
  if (ok) {
    std::string error;
    if (!smi::writeIntFile(output, modules, &error)) {
      text += output + ": error: " + error + "\n";
      writeErrorOut(text);
      return 2;
    }
  }
  if (!text.empty()) writeErrorOut(text);
  if (!ok) return readable ? 1 : 2;
  return 0;
}
