// The commands that change the interpreter's settings.
#include <cerrno>
#include <cstring>
#include <string>

#include "mibdb/ber/snmp_v3_message.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

// Exactly one plain argument, or nullptr after the syntax error.
char* singleArgument(CommandContext& ctx) {
  char* arg = ctx.args.plain();
  if (!arg || !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return nullptr;
  }
  return arg;
}

// Opens the log under the configured file name, or passes nullptr when no logfile command has set
// one; on failure errno supplies the reason.
void openLog() {
  const ZuzaviSettings& s = zuzavi_settings();
  if (!zuzavi_log_open(s.logFileName ? s.logFileName->c_str() : nullptr))
    zuzavi_warning(ZUZAVI_W_FILE, "Could not open log file: %s", std::strerror(errno));
}

// Party and context names of the party message form. No configuration of
// parties is read, so none is known.
bool knownParty(const char*) { return false; }

}  // namespace

void zuzavi_set_mib_file(const char* path) {
  // The MIB database lock is held across both open attempts.
  MibLockGuard lock(mib_lock());
  if (mib_open_file(path) != MIB_OK) {
    zuzavi_warning(ZUZAVI_W_FILE, "Unable to open file '%s'", path);
    mib_open_file(nullptr);
  }
  // Names are switched on afterwards whether or not the file opened.
  zuzavi_settings().useNames = true;
}

void zuzavi_cmd_mibfile(CommandContext& ctx) {
  if (char* path = singleArgument(ctx)) zuzavi_set_mib_file(path);
}

void zuzavi_cmd_log(CommandContext& ctx) {
  char* arg = singleArgument(ctx);
  if (!arg) return;
  if (std::strcmp(arg, "off") == 0) {
    zuzavi_log_close();
  } else if (std::strcmp(arg, "on") == 0) {
    openLog();
  } else {
    zuzavi_syntax_error(&ctx.entry);
  }
}

void zuzavi_cmd_logfile(CommandContext& ctx) {
  char* name = singleArgument(ctx);
  if (!name) return;
  zuzavi_settings().logFileName = std::string(name);
  // A new name given while the log is open reopens the log at once under that name; otherwise the
  // name waits for the next log on.
  if (zuzavi_log_is_open()) openLog();
}

void zuzavi_cmd_dump(CommandContext& ctx) {
  int& style = zuzavi_settings().dumpStyle;
  const int before = style;
  // The bits are rebuilt from the words given: no words turns dumping off, and off clears whatever
  // earlier words set, so dump hex off pretty leaves only pretty.
  style = 0;
  while (char* arg = ctx.args.plain()) {
    if (std::strcmp(arg, "off") == 0) {
      style = 0;
    } else if (std::strcmp(arg, "hex") == 0) {
      style |= kZuzaviDumpHex;
    } else if (std::strcmp(arg, "pretty") == 0) {
      style |= kZuzaviDumpPretty;
    } else {
      style = before;
      zuzavi_syntax_error(&ctx.entry);
    }
  }
}

void zuzavi_cmd_print(CommandContext& ctx) {
  int& format = zuzavi_settings().printFormat;
  const int before = format;
  // Formats combine, so print decimal hex sets both bits; an unknown word, or no word at all,
  // restores the format held before the command.
  format = 0;
  bool any = false;
  while (char* arg = ctx.args.plain()) {
    any = true;
    if (std::strcmp(arg, "decimal") == 0) {
      format |= kZuzaviPrintDecimal;
    } else if (std::strcmp(arg, "hex") == 0) {
      format |= kZuzaviPrintHex;
    } else if (std::strcmp(arg, "type") == 0) {
      format |= kZuzaviPrintType;
    } else {
      format = before;
      zuzavi_syntax_error(&ctx.entry);
      return;
    }
  }
  if (!any) {
    format = before;
    zuzavi_syntax_error(&ctx.entry);
  }
}

// Only on and off are accepted; any other word leaves the flag unchanged.
void zuzavi_cmd_on_off(CommandContext& ctx) {
  char* arg = singleArgument(ctx);
  if (!arg) return;
  bool on;
  if (std::strcmp(arg, "on") == 0) {
    on = true;
  } else if (std::strcmp(arg, "off") == 0) {
    on = false;
  } else {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  ZuzaviSettings& s = zuzavi_settings();
  // The command word picks the flag; a command not listed here leaves every setting as it was.
  switch (ctx.entry.command) {
    case ZuzaviCommand::ShortNames: s.shortNames = on; break;
    case ZuzaviCommand::CheckType: s.checkTypes = on; break;
    case ZuzaviCommand::StrictSnmp: s.strictSnmp = on; break;
    case ZuzaviCommand::Hints: s.displayHints = on; break;
    case ZuzaviCommand::Readable: s.readable = on; break;
    default: break;
  }
}

void zuzavi_cmd_timestamp(CommandContext& ctx) {
  char* arg = singleArgument(ctx);
  if (!arg) return;
  int& stamps = zuzavi_settings().timestamps;
  // Any other word leaves the timestamp setting unchanged after the syntax error.
  if (std::strcmp(arg, "off") == 0)
    stamps = kZuzaviTimestampOff;
  else if (std::strcmp(arg, "on") == 0)
    stamps = kZuzaviTimestampOn;
  else if (std::strcmp(arg, "decimal") == 0)
    stamps = kZuzaviTimestampDecimal;
  else
    zuzavi_syntax_error(&ctx.entry);
}

void zuzavi_cmd_number(CommandContext& ctx) {
  bool invalid = false;
  std::optional<int> value = ctx.args.number(&invalid);
  // A missing number or a word after it is a syntax error, and the setting keeps its old value
  // whenever a check below fails.
  if (!value || !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // A value out of its range is refused here, when it is given, rather than
  // kept to fail the next request. Numbers too large for an int arrive as
  // INT_MAX, above every range.
  ZuzaviSettings& s = zuzavi_settings();
  switch (ctx.entry.command) {
    case ZuzaviCommand::Timeout:
      if (*value == 0) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Timeout must be greater than 0.");
        return;
      }
      if (*value > kZuzaviMaxTimeout) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Timeout must be at most %d seconds.", kZuzaviMaxTimeout);
        return;
      }
      s.timeout = *value;
      break;
    case ZuzaviCommand::Retry:
      if (*value > kZuzaviMaxRetry) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Retry count must be at most %d.", kZuzaviMaxRetry);
        return;
      }
      s.retry = *value;
      break;
    // A repeat of 0 makes zuzavi_cmd_request run each request once, since its loop runs only while
    // repeat is above 0.
    case ZuzaviCommand::Repeat:
      if (*value > kZuzaviMaxRepeat) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Repeat time must be at most %d seconds.", kZuzaviMaxRepeat);
        return;
      }
      s.repeat = *value;
      break;
    case ZuzaviCommand::Port:
      // The port is kept for later requests; the agent command may also replace it when an address
      // carries a port.
      if (*value < 1 || *value > 65535) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Port must be between 1 and 65535.");
        return;
      }
      s.port = *value;
      break;
    default: break;
  }
}

void zuzavi_cmd_repeatsep(CommandContext& ctx) {
  char* arg = ctx.args.plain();
  if (arg && !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  ZuzaviSettings& s = zuzavi_settings();
  // With no word the separator is removed, so repeated runs print nothing between them.
  if (arg)
    s.repeatSeparator = std::string(arg);
  else
    s.repeatSeparator.reset();
}

void zuzavi_cmd_community(CommandContext& ctx) {
  char* arg = singleArgument(ctx);
  if (arg) zuzavi_settings().community = std::string(arg);
}

void zuzavi_cmd_agent(CommandContext& ctx) {
  char* arg = singleArgument(ctx);
  if (!arg) return;
  ZuzaviAgent agent;
  // When resolution fails, the agent and port settings stay as they were.
  if (!zuzavi_resolve_host(arg, &agent)) {
    zuzavi_warning(ZUZAVI_W_ADDRESS, "Unable to resolve address of '%s'", arg);
    return;
  }
  // A port given with the address ("[::1]:1161", "udp6:name:1161") is the port setting from now on.
  if (agent.port != 0) zuzavi_settings().port = agent.port;
  zuzavi_settings().agent = std::move(agent);
}

void zuzavi_cmd_auth(CommandContext& ctx) {
  // Collects up to three words; a fourth word is a syntax error.
  char* names[3] = {};
  int count = 0;
  while (char* arg = ctx.args.plain()) {
    if (count == 3) {
      zuzavi_syntax_error(&ctx.entry);
      return;
    }
    names[count++] = arg;
  }
  ZuzaviAuth& auth = zuzavi_settings().auth;
  // noauth alone resets the party settings to their defaults.
  if (count == 1 && std::strcmp(names[0], "noauth") == 0) {
    auth = ZuzaviAuth{};
    return;
  }
  if (count != 3) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // The first two words are party names and the third is a context name. Because knownParty
  // answers false for every name, a three-word form always ends at the warning for the first word.
  for (int i = 0; i < 2; ++i) {
    if (!knownParty(names[i])) {
      zuzavi_warning(ZUZAVI_W_SYNTAX, "Unknown party name '%s'", names[i]);
      return;
    }
  }
  if (!knownParty(names[2])) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Unknown context name '%s'", names[2]);
    return;
  }
  auth = ZuzaviAuth{true, names[0], names[1], names[2]};
}

// version 1, 2c or 3; alone it tells the version in use.
void zuzavi_cmd_version(CommandContext& ctx) {
  char* arg = ctx.args.plain();
  if (arg && !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // No word prints the version in use; 1, 2c and 3 select a version, and anything else is a syntax
  // error that leaves the version unchanged.
  if (!arg) {
    zuzavi_print_version_line();
  } else if (std::strcmp(arg, "1") == 0) {
    zuzavi_settings().snmpVersion = kZuzaviVersion1;
  } else if (std::strcmp(arg, "2c") == 0) {
    zuzavi_settings().snmpVersion = kZuzaviVersion2c;
  } else if (std::strcmp(arg, "3") == 0) {
    zuzavi_settings().snmpVersion = kZuzaviVersion3;
  } else {
    zuzavi_syntax_error(&ctx.entry);
  }
}

// usm <user> [<auth protocol> <auth password> [<priv protocol> <priv
// password>]]: the security level follows from what is given. The passwords
// become keys here and are not kept; no message repeats them. Alone it
// tells the user in use.
void zuzavi_cmd_usm(CommandContext& ctx) {
  char* args[5] = {};
  int count = 0;
  while (char* arg = ctx.args.plain()) {
    // At most five words are read; a sixth is a syntax error, raised before any other check.
    if (count == 5) {
      zuzavi_syntax_error(&ctx.entry);
      return;
    }
    args[count++] = arg;
  }
  if (count == 0) {
    zuzavi_print_usm_lines();
    return;
  }
  // Words come in pairs after the user name: 1 word gives a user without authentication, 3 add the
  // authentication protocol and password, and 5 add privacy as well. A count of 2 or 4 would leave
  // a protocol without its password.
  if (count == 2 || count == 4) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // The user name is held to the BER administrative string length, the same bound the context
  // command applies.
  if (std::strlen(args[0]) > ber::kMaxAdminStringLength) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "The user name is longer than %d characters.",
                   static_cast<int>(ber::kMaxAdminStringLength));
    return;
  }
  usm::AuthProtocol auth = usm::AuthProtocol::None;
  usm::PrivProtocol priv = usm::PrivProtocol::None;
  // Protocols are checked before passwords, so an unknown protocol is reported even when its
  // password is also too short.
  if (count >= 3 && !usm::parseAuthProtocol(args[1], &auth)) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Unknown authentication protocol '%s' (MD5, SHA, SHA-224, SHA-256, SHA-384, SHA-512)",
                   args[1]);
    return;
  }
  if (count == 5 && !usm::parsePrivProtocol(args[3], &priv)) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Unknown privacy protocol '%s' (DES, AES, AES-192, AES-256)", args[3]);
    return;
  }
  if (count >= 3 && std::strlen(args[2]) < usm::kMinPasswordLength) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "The authentication password must be at least %d characters long.",
                   static_cast<int>(usm::kMinPasswordLength));
    return;
  }
  if (count == 5 && std::strlen(args[4]) < usm::kMinPasswordLength) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "The privacy password must be at least %d characters long.",
                   static_cast<int>(usm::kMinPasswordLength));
    return;
  }
  ZuzaviUsm& u = zuzavi_settings().usm;
  // makeUser receives empty strings for the passwords of security levels that were not given.
  u.user = usm::makeUser(args[0], auth, count >= 3 ? args[2] : "", priv, count == 5 ? args[4] : "");
  u.set = true;
  // A trap user with the same name is replaced rather than added twice, and the new user goes last
  // in the list.
  std::erase_if(u.trapUsers, [&](const usm::UsmUser& t) { return t.name == u.user.name; });
  u.trapUsers.push_back(u.user);
  // The passwords leave no copy in the command line's buffer either.
  for (int i = 2; i < count; i += 2) std::memset(args[i], 0, std::strlen(args[i]));
}

// context [<name>]: the context name of version-3 requests; alone, the
// default context.
void zuzavi_cmd_context(CommandContext& ctx) {
  char* arg = ctx.args.plain();
  if (arg && !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // A name longer than kMaxAdminStringLength is refused and leaves the context unchanged; with no
  // word the context becomes the empty name.
  if (arg && std::strlen(arg) > ber::kMaxAdminStringLength) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "The context name is longer than %d characters.",
                   static_cast<int>(ber::kMaxAdminStringLength));
    return;
  }
  zuzavi_settings().usm.context = arg ? arg : "";
}
