// The prometheus command: a module of the Prometheus SNMP exporter for the
// objects named, the agent settings of the session (version, community or
// SNMPv3 user, repetitions of a bulk walk, retries, timeout) and the INDEX
// clauses of the MIB folder beside the database.
//
// The session keeps no SNMPv3 password, only the keys derived from them, and
// the exporter needs the passwords: they are given with the command (-A, -X),
// checked against the session user's keys, and go into the module only.
#include <cstdlib>
#include <cstring>
#include <string>

#include "mibdb/db/mib.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"
#include "mibdb/prom/exporter_module.h"
#include "mibdb/prom/exporter_user.h"
#include "mibdb/prom/exporter_yaml.h"
#include "mibdb/usm/usm_security.h"

namespace {

// How the exporter should reach the agent, from the session's settings and
// the passwords given. False after a warning when version 3 lacks its user
// or a password, or a password does not give the user's keys.
bool agentFromSettings(const ZuzaviSettings& s, const std::string& authPassword, const std::string& privPassword,
                       PromAgent* agent) {
  agent->version = s.snmpVersion == kZuzaviVersion3 ? 3 : s.snmpVersion == kZuzaviVersion2c ? 2 : 1;
  agent->community = s.community.value_or("public");
  agent->maxRepetitions = kZuzaviBulkWalkRepetitions;
  agent->retries = s.retry;
  agent->timeoutSeconds = s.timeout;
  if (agent->version != 3) return true;
  if (!s.usm.set) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Version 3 needs an SNMPv3 user: give it with the usm command first.");
    return false;
  }
  const usm::UsmUser& user = s.usm.user;
  switch (PromUserOf(user, s.usm.context, authPassword, privPassword, &agent->user)) {
    case PromUserCheck::kOk: break;
    case PromUserCheck::kPasswordsMissing:
      zuzavi_warning(ZUZAVI_W_SYNTAX, "The exporter needs the user's passwords: give them with -A%s.",
                     user.priv != usm::PrivProtocol::None ? " and -X" : "");
      return false;
    case PromUserCheck::kPasswordsWrong:
      zuzavi_warning(ZUZAVI_W_SYNTAX, "The passwords given are not those of the SNMPv3 user '%s'.", user.name.c_str());
      return false;
  }
  return true;
}

// The MIB folder of the program directory: $OIDSCOPE_HOME's, else the one
// beside the loaded database.
std::string mibFolder() {
  if (const char* home = std::getenv("OIDSCOPE_HOME"); home && *home) {
    std::string dir = home;
    if (dir.back() != '/') dir += '/';
    return dir + "Mib Files/";
  }
  std::string path = mib_loaded_path() ? mib_loaded_path() : "";
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1)) + "Mib Files/";
}

}  // namespace

void zuzavi_cmd_prometheus(CommandContext& ctx) {
  std::string file, authPassword, privPassword;
  char* word = ctx.args.plain();
  while (word && (std::strcmp(word, "-o") == 0 || std::strcmp(word, "-A") == 0 || std::strcmp(word, "-X") == 0)) {
    char* value = ctx.args.plain();
    if (!value) {
      zuzavi_syntax_error(&ctx.entry);
      return;
    }
    (word[1] == 'o' ? file : word[1] == 'A' ? authPassword : privPassword) = value;
    word = ctx.args.plain();
  }
  if (!word) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  PromModuleRequest request;
  request.moduleName = word;
  std::vector<ZuzaviRequestVariable> vars;
  if (!zuzavi_parse_variables(ctx, false, vars)) return;
  for (const ZuzaviRequestVariable& v : vars) {
    // Names as typed, so that messages name them as the user did; with names
    // off (the tool's -n) the identifiers as the command read them.
    std::string dotted;
    for (uint32_t id : v.oid) dotted += "." + std::to_string(id);
    request.objects.push_back(zuzavi_settings().useNames ? v.text : dotted);
  }
  request.mibFolder = mibFolder();
  if (!agentFromSettings(zuzavi_settings(), authPassword, privPassword, &request.agent)) return;

  PromModule module;
  std::string error;
  std::vector<std::string> warnings;
  const bool built = BuildPromModule(request, &module, &error, &warnings);
  for (const std::string& w : warnings) zuzavi_info(ZUZAVI_I_EXPORT, "%s", w.c_str());
  if (!built) {
    zuzavi_warning(ZUZAVI_W_VARIABLE, "%s", error.c_str());
    return;
  }
  if (file.empty()) {
    std::string text;
    MergePromModule("", module.name, FormatPromModule(module), &text, &error);
    zuzavi_print("%s", text.c_str());
  } else if (!SavePromModule(file, module, &error)) {
    zuzavi_warning(ZUZAVI_W_FILE, "%s", error.c_str());
  }
}
