// Fuzz target: any command line through the interpreter, over the MIB-II test
// database. Commands that would reach outside the process (agent name
// lookups, log files, other database files, the trap port) are left out.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/command_table.h"
#include "mibdb/interp/interp_settings.h"
#include "support/mib_fixture.h"

namespace {

bool loadFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  std::string path = writeMibFixture(pattern);
  MibLockGuard lock(mib_lock());
  // The file stays until the process ends: lookups read records from it.
  return mib_open_file(path.c_str()) == MIB_OK;
}

bool reachesOutside(std::string line) {
  for (char* command = std::strtok(line.data(), ";\n"); command; command = std::strtok(nullptr, ";\n")) {
    while (*command == ' ' || *command == '\t' || *command == '\r' || *command == '\v' || *command == '\f') ++command;
    std::string word(command, std::strcspn(command, " \t\r\v\f"));
    const ZuzaviCommandEntry* e = zuzavi_match_command(word.c_str());
    if (!e) continue;
    switch (e->command) {
      case ZuzaviCommand::Agent:
      case ZuzaviCommand::Log:
      case ZuzaviCommand::LogFile:
      case ZuzaviCommand::MibFile:
      case ZuzaviCommand::TrapListen: return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = loadFixture();
  if (!ready) return 0;
  std::string line(reinterpret_cast<const char*>(data), size);
  line.resize(std::strlen(line.c_str()));  // the interpreter reads up to the first NUL
  if (reachesOutside(line)) return 0;
  std::string output;
  mib_run_command(line.data(), output);
  zuzavi_reset_settings();
  return 0;
}
