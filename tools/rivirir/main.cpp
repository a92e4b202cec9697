// rivirir [-I FOLDER]... [--index INDEXFILE] LISTFILE OUTPUT
//
// Combines the compiled MIB modules named in LISTFILE (one path per line) and
// the modules they import into one MIB database, written to OUTPUT. Imports
// are looked for in LISTFILE's folder, then in each -I FOLDER, then in the
// folders of MIBDIRS (colon-separated). --index also writes the identifier
// index of the database (identifier, name, module per node). A run's
// messages go to standard error and to "Error.out" in the working directory,
// where the Compiler page reads them; a summary line ("N modules written,
// M left out") goes to standard output. Exit code 0 when every module is in
// the database, 1 when it was written with modules left out, 2 when no
// database was written (OUTPUT is then left as it was).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "oidscope_version.h"
#include "tools/rivirir/loader_run.h"

// The process ends right after the run, so freeing the module catalogue is
// skipped for speed; a sanitizer build frees it so that leak checks stay exact.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReleaseMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kReleaseMemory = true;
#else
constexpr bool kReleaseMemory = false;
#endif
#else
constexpr bool kReleaseMemory = false;
#endif

namespace {

constexpr const char* kUsageLine = "usage: rivirir [-I FOLDER]... [--index INDEXFILE] LISTFILE OUTPUT\n";
constexpr const char* kHelp =
    "Builds the MIB database OUTPUT from the compiled MIB modules (.int files) named in\n"
    "LISTFILE, one path per line, and the modules they import, found in the list's folder,\n"
    "then in each -I FOLDER, then in the folders of MIBDIRS (separated by ':').\n"
    "  -I FOLDER        look for imported modules in FOLDER too (more than once)\n"
    "  --index FILE     also write the identifier index of the database to FILE\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Messages go to standard error and to Error.out in the working directory.\n"
    "Exit status: 0 every module written, 1 written with modules left out, 2 nothing written.\n"
    "See rivirir(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsageLine, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("rivirir " OIDSCOPE_VERSION);
    return 0;
  }
  rivirir::LoaderOptions options;
  std::vector<std::string> positional;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-I") == 0 && i + 1 < argc) {
      options.importFolders.push_back(argv[++i]);
    } else if (std::strncmp(argv[i], "-I", 2) == 0 && argv[i][2]) {
      options.importFolders.push_back(argv[i] + 2);
    } else if (std::strcmp(argv[i], "--index") == 0 && i + 1 < argc && options.indexPath.empty()) {
      options.indexPath = argv[++i];
    } else if (argv[i][0] == '-') {
      bad = true;
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (bad || positional.size() != 2) {
    // A command line that names no run writes no report.
    std::fputs(kUsageLine, stderr);
    return 2;
  }
  // MIBDIRS as net-snmp reads it: folders separated by ':'; a leading '+'
  // (add to the defaults) means the same here, as there are no defaults.
  if (const char* dirs = std::getenv("MIBDIRS")) {
    std::string all = dirs;
    if (!all.empty() && all[0] == '+') all.erase(0, 1);
    size_t start = 0;
    while (start <= all.size()) {
      size_t colon = all.find(':', start);
      if (colon == std::string::npos) colon = all.size();
      if (colon > start) options.importFolders.push_back(all.substr(start, colon - start));
      start = colon + 1;
    }
  }
  rivirir::LoaderResult r = rivirir::runLoader(positional[0], positional[1], options, kReleaseMemory);
  if (!r.messages.empty()) std::fputs(r.messages.c_str(), stderr);
  if (FILE* f = std::fopen("Error.out", "wb")) {
    std::fwrite(r.messages.data(), 1, r.messages.size(), f);
    std::fclose(f);
  }
  if (r.listRead) std::fputs(rivirir::summaryLine(r).c_str(), stdout);
  return r.exitCode;
}
