// rivirir LISTFILE OUTPUT
//
// Combines the compiled MIB modules named in LISTFILE (one path per line) and
// the modules they import into one MIB database, written to OUTPUT. Messages
// go to standard error and to "Error.out" in the working directory. Exit
// code 0 on success; on failure OUTPUT is left as it was.
#include <cstdio>
#include <string>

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

int main(int argc, char** argv) {
  rivirir::LoaderResult r;
  if (argc != 3) {
    r.exitCode = 2;
    r.messages = "usage: rivirir LISTFILE OUTPUT\n";
  } else {
    r = rivirir::runLoader(argv[1], argv[2], kReleaseMemory);
  }
  if (!r.messages.empty()) {
    std::fputs(r.messages.c_str(), stderr);
    if (FILE* f = std::fopen("Error.out", "wb")) {
      std::fwrite(r.messages.data(), 1, r.messages.size(), f);
      std::fclose(f);
    }
  }
  return r.exitCode;
}
