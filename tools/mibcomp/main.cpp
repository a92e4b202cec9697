// mibcomp -o OUTPUT.int SOURCE
//
// Compiles the MIB module(s) of one source file into one compiled-module file.
// Messages, one per line as FILE:LINE:COLUMN: error|warning: ..., go to
// standard error and to "Error.out" in the working directory, where the
// Compiler page reads them. Exit code 0 on success, 1 when the source has
// errors, 2 when the command line is wrong or a file cannot be read or written.
// --help and --version print to standard output and write no report.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "oidscope_version.h"

namespace {

void writeErrorOut(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  FILE* f = std::fopen("Error.out", "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

constexpr const char* kUsageLine = "usage: mibcomp -o OUTPUT.int SOURCE\n";
constexpr const char* kHelp =
    "Compiles the MIB module(s) of the source file SOURCE into the compiled-module file OUTPUT.int.\n"
    "  -o OUTPUT.int  the compiled-module file to write (replaced only when the source compiles)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "Messages (FILE:LINE:COLUMN: error|warning: ...) go to standard error and to Error.out\n"
    "in the working directory. Exit status: 0 compiled, 1 the source has errors, 2 the command\n"
    "line is wrong or a file cannot be read or written.\n"
    "See mibcomp(1).\n";

int usage() {
  writeErrorOut(kUsageLine);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsageLine, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("mibcomp " OIDSCOPE_VERSION);
    return 0;
  }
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
