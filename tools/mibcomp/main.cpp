// mibcomp -o OUTPUT.int SOURCE
// mibcomp -d FOLDER SOURCE
// mibcomp -x FOLDER SOURCE
//
// Compiles the MIB module(s) of one source file into one compiled-module file
// (-o), or each module of the source into FOLDER/MODULE.int (-d), or writes
// each module's text into FOLDER/MODULE.my without compiling it (-x). The
// source may be a module file or a document that holds modules among its
// prose (an RFC, an Internet-Draft); positions in messages are positions in
// the source as given. -d and -x print one line per module written,
// "MODULE PATH"; with -d a module with errors is not written, the others are.
// Messages, one per line as FILE:LINE:COLUMN: error|warning: ..., go to
// standard error and to "Error.out" in the working directory, where the
// Compiler page reads them. Exit code 0 on success, 1 when the source has
// errors, 2 when the command line is wrong or a file cannot be read or written.
// --help and --version print to standard output and write no report.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/document_extract.h"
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

constexpr const char* kUsageLine =
    "usage: mibcomp -o OUTPUT.int SOURCE\n"
    "       mibcomp -d FOLDER SOURCE\n"
    "       mibcomp -x FOLDER SOURCE\n";
constexpr const char* kHelp =
    "Compiles the MIB module(s) of the source file SOURCE into the compiled-module file OUTPUT.int.\n"
    "SOURCE may be a module file or a document that holds modules among its prose (an RFC, an\n"
    "Internet-Draft): page footers, headers and form feeds are left out, positions stay the\n"
    "document's.\n"
    "  -o OUTPUT.int  the compiled-module file to write (replaced only when the source compiles)\n"
    "  -d FOLDER      compile each module into FOLDER/MODULE.int (a module with errors is not\n"
    "                 written, the others are); one line \"MODULE PATH\" per module written\n"
    "  -x FOLDER      write each module's text into FOLDER/MODULE.my, one line per module\n"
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

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// -d: every module into FOLDER/MODULE.int.
int compileEach(const std::string& folder, const std::string& source) {
  smi::DiagnosticSink diags;
  smi::SourceFile file("", "");
  std::string error;
  if (!smi::SourceFile::load(source, &file, &error)) {
    diags.report(smi::DiagId::err_io, {source, 0, 0}, {error});
    writeErrorOut(smi::renderAll(diags.all()));
    return 2;
  }
  std::vector<smi::CompiledModule> compiled = smi::compileEachModule(file, diags);
  std::string text = smi::renderAll(diags.all());
  bool failed = compiled.empty();
  bool unwritable = false;
  for (const smi::CompiledModule& c : compiled) {
    if (!c.ok) {
      failed = true;
      continue;
    }
    std::string path = inFolder(folder, c.name + ".int");
    if (!smi::writeIntFile(path, c.modules, &error)) {
      text += path + ": error: " + error + "\n";
      unwritable = true;
      continue;
    }
    std::printf("%s %s\n", c.name.c_str(), path.c_str());
  }
  if (!text.empty()) writeErrorOut(text);
  if (unwritable) return 2;
  return failed ? 1 : 0;
}

// -x: every module's text into FOLDER/MODULE.my.
int extractEach(const std::string& folder, const std::string& source) {
  smi::SourceFile file("", "");
  std::string error;
  if (!smi::SourceFile::load(source, &file, &error)) {
    writeErrorOut(source + ": error: " + error + "\n");
    return 2;
  }
  smi::ExtractedDocument doc = smi::extractModules(file.text());
  if (doc.modules.empty()) {
    writeErrorOut(source + ": error: no module definition (NAME DEFINITIONS ::= BEGIN) found\n");
    return 1;
  }
  for (const smi::ExtractedModule& m : doc.modules) {
    std::string path = inFolder(folder, m.name + ".my");
    if (!smi::writeFileReplacing(path, smi::moduleSourceText(doc, m), &error)) {
      writeErrorOut(path + ": error: " + error + "\n");
      return 2;
    }
    std::printf("%s %s\n", m.name.c_str(), path.c_str());
  }
  return 0;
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
  std::string output, source, folder;
  char mode = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc && mode == 0) {
      output = argv[++i];
      mode = 'o';
    } else if ((std::strcmp(argv[i], "-d") == 0 || std::strcmp(argv[i], "-x") == 0) && i + 1 < argc && mode == 0) {
      mode = argv[i][1];
      folder = argv[++i];
    } else if (argv[i][0] != '-' && source.empty()) {
      source = argv[i];
    } else {
      return usage();
    }
  }
  if (mode == 0 || source.empty() || (mode == 'o' && output.empty()) || (mode != 'o' && folder.empty())) return usage();
  if (mode == 'd') return compileEach(folder, source);
  if (mode == 'x') return extractEach(folder, source);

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
