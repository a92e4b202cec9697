// rivirir LISTFILE OUTPUT
//
// Combines the compiled MIB modules named in LISTFILE (one path per line) and
// the modules they import into one MIB database, written to OUTPUT. A run's
// messages go to standard error and to "Error.out" in the working directory,
// where the Compiler page reads them; a summary line ("N modules written,
// M left out") goes to standard output. Exit code 0 when every module is in
// the database, 1 when it was written with modules left out, 2 when no
// database was written (OUTPUT is then left as it was).
#include <cstdio>
#include <cstring>
#include <string>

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

constexpr const char* kUsageLine = "usage: rivirir LISTFILE OUTPUT\n";
constexpr const char* kHelp =
    "Builds the MIB database OUTPUT from the compiled MIB modules (.int files) named in\n"
    "LISTFILE, one path per line, and the modules they import, found in the list's folder.\n"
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
  if (argc != 3 || argv[1][0] == '-') {
    // A command line that names no run writes no report.
    std::fputs(kUsageLine, stderr);
    return 2;
  }
  rivirir::LoaderResult r = rivirir::runLoader(argv[1], argv[2], kReleaseMemory);
  if (!r.messages.empty()) std::fputs(r.messages.c_str(), stderr);
  if (FILE* f = std::fopen("Error.out", "wb")) {
    std::fwrite(r.messages.data(), 1, r.messages.size(), f);
    std::fclose(f);
  }
  if (r.listRead) std::fputs(rivirir::summaryLine(r).c_str(), stdout);
  return r.exitCode;
}
