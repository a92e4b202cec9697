// A stand-in for a MIB tool in a test's program directory. It notes each
// start in $SLOW_TOOL_LOG (and its process id, which the real tool keeps, in
// $SLOW_TOOL_LOG.pid), waits $SLOW_TOOL_DELAY_MS milliseconds, then
// either ends with $SLOW_TOOL_EXIT (without running anything, and so
// without a report) or becomes the real tool $SLOW_TOOL_TARGET with the
// same arguments.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("SLOW_TOOL_LOG"); log && *log) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fputs("started\n", f);
      std::fclose(f);
    }
    if (FILE* f = std::fopen((std::string(log) + ".pid").c_str(), "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
      std::fclose(f);
    }
  }
  if (const char* delay = std::getenv("SLOW_TOOL_DELAY_MS"); delay && *delay)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
  if (const char* code = std::getenv("SLOW_TOOL_EXIT"); code && *code) return std::atoi(code);
  const char* target = std::getenv("SLOW_TOOL_TARGET");
  if (!target || !*target) return 100;
  argv[0] = const_cast<char*>(target);
  ::execv(target, argv);
  std::perror("execv");
  (void)argc;
  return 101;
}
