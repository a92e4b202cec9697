// The prometheus command: a module of the Prometheus SNMP exporter for the
// objects named, the agent settings of the session (version, community,
// repetitions, retries, timeout) and the INDEX clauses of the MIB folder
// beside the database.
#include <cstdlib>
#include <cstring>
#include <string>

#include "mibdb/db/mib.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"
#include "mibdb/prom/exporter_module.h"
#include "mibdb/prom/exporter_yaml.h"

namespace {

// How the exporter should reach the agent, from the session's settings.
PromAgent agentFromSettings(const ZuzaviSettings& s) {
  PromAgent agent;
  agent.version = s.snmpVersion == kZuzaviVersion2c ? 2 : 1;
  agent.community = s.community.value_or("public");
  agent.maxRepetitions = s.bulkMaxRepetitions;
  agent.retries = s.retry;
  agent.timeoutSeconds = s.timeout;
  return agent;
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
  std::string file;
  char* word = ctx.args.plain();
  if (word && std::strcmp(word, "-o") == 0) {
    char* name = ctx.args.plain();
    if (!name) {
      zuzavi_syntax_error(&ctx.entry);
      return;
    }
    file = name;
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
  request.agent = agentFromSettings(zuzavi_settings());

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
