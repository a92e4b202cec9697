// zuzavi: the MIB database and SNMP command interpreter on the command line.
//
//   zuzavi [-f MIBFILE] [-n] [COMMAND LINE ...]
//
// With command words, runs them as one line and exits; without, reads command
// lines from standard input until its end or exit/quit.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mibdb/engine/zuzavi_engine.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "oidscope_version.h"
#include "platform/install/data_folders.h"
#include "shell_escape.h"
#include "stdout_output.h"

namespace {

constexpr const char* kUsage =
    "usage: zuzavi [-f MIBFILE] [-n] [COMMAND LINE ...]\n"
    "  -f MIBFILE  use MIBFILE as the MIB database (else user.bin of $OIDSCOPE_HOME, then\n"
    "              SNMP_VARIABLES_FILE or NMS_HOME, then user.bin of the program directory,\n"
    "              the user's data folder or the installed data)\n"
    "  -n          do not resolve names: variables are numeric identifiers\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "Without a command line, commands are read from standard input (\"help\" lists them).\n"
    "See zuzavi(1).\n";

struct Options {
  const char* mibFile = nullptr;
  bool numericOnly = false;
  std::string commandLine;
};

enum class ParseResult { Run, Help, Version, Bad };

ParseResult parseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (arg[0] != '-' || arg[1] == '\0') break;
    if (std::strcmp(arg, "--help") == 0) return ParseResult::Help;
    if (std::strcmp(arg, "--version") == 0) return ParseResult::Version;
    if (std::strcmp(arg, "-n") == 0) {
      options.numericOnly = true;
    } else if (std::strncmp(arg, "-f", 2) == 0) {
      if (arg[2]) {
        options.mibFile = arg + 2;
      } else if (i + 1 < argc) {
        options.mibFile = argv[++i];
      } else {
        std::fprintf(stderr, "zuzavi: option -f needs a MIB file name\n");
        return ParseResult::Bad;
      }
    } else {
      std::fprintf(stderr, "zuzavi: unknown option '%s'\n", arg);
      return ParseResult::Bad;
    }
  }
  for (; i < argc; ++i) {
    if (!options.commandLine.empty()) options.commandLine.push_back(' ');
    options.commandLine.append(argv[i]);
  }
  return ParseResult::Run;
}

StdoutOutput g_stdout;
bool g_warned = false;

void printToStderr(const std::string& text) {
  g_stdout.finish();
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "zuzavi: %s\n", line.c_str());
  std::fflush(stderr);
}

// Where the default database was looked for when none was found; said once,
// before the first name that could not be resolved for want of it.
std::string g_noDatabaseNote;

void showWarning(int code, const std::string& text) {
  g_warned = true;
  if (code == ZUZAVI_W_VARIABLE && !g_noDatabaseNote.empty()) {
    printToStderr(g_noDatabaseNote);
    g_noDatabaseNote.clear();
  }
  printToStderr(text);
}

// Information messages are shown too; a set value or type that does not
// parse ends the command without sending anything, which counts as a failure.
void showInformation(int code, const std::string& text) {
  if (code == ZUZAVI_I_SET_SYNTAX) g_warned = true;
  printToStderr(text);
}

void onInterrupt(int) { zuzavi_request_stop(); }

// Without -f: the desktop program's database, found as the program finds it,
// unless the older variables name one. Notes where it looked when it found none.
void chooseDefaultDatabase(const char* programPath) {
  const install::FolderInputs inputs = install::CurrentFolderInputs(programPath);
  if (inputs.oidscopeHome.empty() && (std::getenv("SNMP_VARIABLES_FILE") || std::getenv("NMS_HOME"))) return;
  const std::vector<std::string> candidates =
      install::DatabaseCandidates(install::ChooseProgramFolders(inputs), install::kStartDatabaseFile);
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), R_OK) == 0) {
      zuzavi_set_mib_file(path.c_str());
      return;
    }
  }
  std::string looked;
  for (const std::string& path : candidates) looked += (looked.empty() ? "" : ", ") + path;
  g_noDatabaseNote = "no MIB database found (looked in " + looked + ")";
}

// Runs one line; an interrupt while it runs stops a repeating request or a
// trap listener instead of ending the tool.
void runLine(std::string line) {
  struct sigaction stop {}, previous {};
  stop.sa_handler = onInterrupt;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, &previous);
  mib_run_command(line.data(), g_stdout);
  sigaction(SIGINT, &previous, nullptr);
  g_stdout.finish();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (parseOptions(argc, argv, options)) {
    case ParseResult::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case ParseResult::Version:
      std::puts("zuzavi " OIDSCOPE_VERSION);
      return 0;
    case ParseResult::Bad:
      std::fputs(kUsage, stderr);
      return 2;
    case ParseResult::Run:
      break;
  }

  zuzavi_set_warning_handler(showWarning);
  zuzavi_set_info_handler(showInformation);
  zuzavi_engine_install();
  if (options.mibFile)
    zuzavi_set_mib_file(options.mibFile);
  else if (!options.numericOnly)
    chooseDefaultDatabase(argv[0]);
  if (options.numericOnly) zuzavi_settings().useNames = false;

  if (!options.commandLine.empty()) {
    runLine(options.commandLine);
    return g_warned ? 1 : 0;
  }

  const bool interactive = isatty(STDIN_FILENO) != 0;
  // Only a user at a terminal may escape to a shell.
  if (interactive) zuzavi_set_shell_escape([](const char* command) { runShellCommand(command); });

  char* buffer = nullptr;
  size_t capacity = 0;
  while (!zuzavi_settings().exitRequested) {
    if (interactive) {
      std::fputs("zuzavi> ", stdout);
      std::fflush(stdout);
    }
    ssize_t n = getline(&buffer, &capacity, stdin);
    if (n < 0) break;
    runLine(std::string(buffer, static_cast<size_t>(n)));
  }
  std::free(buffer);
  if (interactive && !zuzavi_settings().exitRequested) std::fputc('\n', stdout);
  std::fflush(stdout);
  return g_warned ? 1 : 0;
}
