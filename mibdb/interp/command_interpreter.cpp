/*
 * Runs a command line by splitting it at ";" and line feeds, matching each command word against
 * the command table and passing the entry, with the remaining argument tokens, to that command's
 * handler. mib_run_command holds mib_lock() and points printed output at the caller's sink for the
 * whole line, putting the previous sink back afterwards. The shell-escape handler is a
 * function-static shared by every call.
 */
#include "mibdb/interp/command_interpreter.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "mibdb/db/mib.h"
#include "mibdb/interp/command_tokens.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/mib_describe.h"
#include "mibdb/interp/zuzavi_messages.h"

namespace {

// Created on first use and empty until zuzavi_set_shell_escape stores one.
ZuzaviShellEscape& shellEscape() {
  static ZuzaviShellEscape handler;
  return handler;
}


// Commands that take no argument at all.
bool noArguments(CommandContext& ctx) {
  if (ctx.args.atEnd()) return true;
  zuzavi_syntax_error(&ctx.entry);
  return false;
}

// Every enumerator has a case that returns, so the warning after the switch is reached only for a
// value outside the enumeration; a new command needs a case here.
void dispatch(const ZuzaviCommandEntry& entry, CommandTokens& args) {
  CommandContext ctx{entry, args};
  using C = ZuzaviCommand;
  switch (entry.command) {
    case C::Describe: zuzavi_cmd_describe(ctx); return;
    case C::Definition: zuzavi_cmd_definition(ctx); return;
    case C::List: zuzavi_cmd_list(ctx); return;
    case C::Lookup: zuzavi_cmd_lookup(ctx); return;
    case C::TcDescribe: zuzavi_cmd_tcdescribe(ctx); return;
    case C::ModuleList: if (noArguments(ctx)) zuzavi_module_list(); return;
    case C::TcList: if (noArguments(ctx)) zuzavi_tc_list(); return;
    case C::Find: zuzavi_cmd_find(ctx); return;
    case C::Help: if (noArguments(ctx)) zuzavi_cmd_help(); return;
    case C::Status: if (noArguments(ctx)) zuzavi_cmd_status(); return;
    case C::MibFile: zuzavi_cmd_mibfile(ctx); return;
    case C::Log: zuzavi_cmd_log(ctx); return;
    case C::LogFile: zuzavi_cmd_logfile(ctx); return;
    case C::Dump: zuzavi_cmd_dump(ctx); return;
    case C::Print: zuzavi_cmd_print(ctx); return;
    case C::ShortNames:
    case C::CheckType:
    case C::Hints:
    case C::Readable:
    case C::StrictSnmp: zuzavi_cmd_on_off(ctx); return;
    case C::Timestamp: zuzavi_cmd_timestamp(ctx); return;
    case C::Timeout:
    case C::Retry:
    case C::Repeat:
    case C::Port: zuzavi_cmd_number(ctx); return;
    case C::RepeatSep: zuzavi_cmd_repeatsep(ctx); return;
    case C::Community: zuzavi_cmd_community(ctx); return;
    case C::Agent: zuzavi_cmd_agent(ctx); return;
    case C::Auth: zuzavi_cmd_auth(ctx); return;
    case C::Get:
    case C::Query:
    case C::GetNext:
    case C::QNext:
    case C::GetBulk:
    case C::Walk:
    case C::MQuery:
    case C::Bulk:
    case C::Set: zuzavi_cmd_request(ctx); return;
    case C::TrapListen: zuzavi_cmd_traplisten(ctx); return;
    case C::Prometheus: zuzavi_cmd_prometheus(ctx); return;
    case C::Version: zuzavi_cmd_version(ctx); return;
    case C::Usm: zuzavi_cmd_usm(ctx); return;
    case C::Context: zuzavi_cmd_context(ctx); return;
    case C::Exit:
    case C::Quit:
      // Only raises the flag: the commands after it on the same line still run.
      if (noArguments(ctx)) zuzavi_settings().exitRequested = true;
      return;
  }
  zuzavi_warning(ZUZAVI_W_COMMAND_LOOKUP, "Internal error on command lookup (%d)", static_cast<int>(entry.command));
}

// Names the command that was not understood; a word typed in capitals is
// told that commands are lowercase.
void unknownCommand(const char* command) {
  size_t length = 0;
  bool capitals = false;
  while (command[length] && !IsCommandSpace(command[length])) {
    capitals = capitals || std::isupper(static_cast<unsigned char>(command[length])) != 0;
    ++length;
  }
  // The word is not NUL-terminated where it ends, so it is printed with %.*s, at most 64
  // characters; "GET sysDescr" gets the lowercase hint.
  const int shown = static_cast<int>(length < 64 ? length : 64);
  if (capitals)
    zuzavi_warning(ZUZAVI_W_UNKNOWN_COMMAND, "Unknown command '%.*s'; commands must be entered in lowercase", shown,
                   command);
  else
    zuzavi_warning(ZUZAVI_W_UNKNOWN_COMMAND, "Unknown command '%.*s'", shown, command);
}

// Runs one command of a line; false when it was empty (which ends the line).
bool runOne(char* command) {
  while (*command && IsCommandSpace(*command)) ++command;
  // An empty command stops the whole line, so "get a;;get b" runs only "get a".
  if (!*command) return false;

  // Checked before tokenizing so the handler receives the untouched text after "!"; with no
  // handler the text is reported as an unknown command.
  if (*command == '!') {
    if (shellEscape())
      shellEscape()(command + 1);
    else
      unknownCommand(command);
    return true;
  }

  // Kept before the tokens below cut the line up in place.
  std::string firstWord;
  for (const char* c = command; *c && !IsCommandSpace(*c); ++c) firstWord.push_back(*c);
  CommandTokens args(command);
  char* word = args.plain();
  // Abbreviations resolve by prefix, so "g" selects get.
  const ZuzaviCommandEntry* entry = zuzavi_match_command(word);
  if (!entry) {
    unknownCommand(firstWord.c_str());
    return true;
  }
  dispatch(*entry, args);
  return true;
}

}  // namespace

void zuzavi_syntax_error(const ZuzaviCommandEntry* entry) {
  if (entry)
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Syntax error, syntax is: %s", entry->help);
  else
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Syntax error, no help available for this command");
}

void zuzavi_set_shell_escape(ZuzaviShellEscape handler) { shellEscape() = std::move(handler); }

int mib_run_command(char* line, ZuzaviOutput& output) {
  MibLockGuard lock(mib_lock());
  ZuzaviOutput* previous = zuzavi_set_output(&output);
  zuzavi_clear_stop();
  try {
    char* p = line;
    // Each separator is overwritten with NUL; when none is left this is the last command and p
    // becomes null.
    while (p && *p) {
      char* end = std::strpbrk(p, ";\n");
      if (end) *end = '\0';
      if (!runOne(p)) break;
      p = end ? end + 1 : nullptr;
    }
  } catch (const std::bad_alloc&) {
    zuzavi_fatal(ZUZAVI_F_OUT_OF_MEMORY, "out of memory");
  }
  zuzavi_set_output(previous);
  return 1;
}

int mib_run_command(char* line, std::string& output) {
  ZuzaviStringOutput sink(output);
  return mib_run_command(line, sink);
}

int mib_run_command(char* line, char* buffer, size_t size) {
  ZuzaviBufferOutput sink(buffer, size);
  return mib_run_command(line, sink);
}

std::string mib_run_command_text(std::string_view line) {
  // The line is cut up in place, so a writable copy is made.
  std::string copy(line);
  std::string output;
  mib_run_command(copy.data(), output);
  return output;
}
