// Parsing of the variable arguments of describe, list, lookup and the
// request commands.
#include "mibdb/db/mib.h"
#include "mibdb/interp/index_notes.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

// Prints the help text of every value type on one tab-indented line, each followed by a blank;
// called after a bad type name.
void zuzavi_print_value_types() {
  zuzavi_print("\t");
  for (const ZuzaviValueTypeEntry& t : zuzavi_value_types()) zuzavi_print("%s ", t.help);
  zuzavi_print("\n");
}

// Fills out with the parsed variables in argument order and returns false on an unknown variable,
// a bad type or an empty list. For set commands an argument "-T" gives type T to the next variable
// only.
bool zuzavi_parse_variables(CommandContext& ctx, bool isSet, std::vector<ZuzaviRequestVariable>& out,
                            bool noteMissing) {
  const ZuzaviSettings& settings = zuzavi_settings();
  out.clear();
  bool failed = false;
  int pendingType = ZUZAVI_TYPE_NONE;
  while (char* arg = ctx.args.variable()) {
    if (isSet && arg[0] == '-') {
      const ZuzaviValueTypeEntry* type = zuzavi_match_value_type(arg + 1);
      if (!type) {
        zuzavi_warning(ZUZAVI_W_SYNTAX, "Bad type name specified, valid types are:");
        zuzavi_print_value_types();
        return false;
      }
      pendingType = type->type;
      continue;
    }
    const MibOid* oid = settings.useNames ? mib_name_to_oid(arg) : mib_parse_numeric_oid(arg);
    if (!oid) {
      zuzavi_warning(ZUZAVI_W_VARIABLE, "Unknown or invalid variable '%s'.", arg);
      if (noteMissing && settings.useNames) zuzavi_note_missing_name(arg);
      // An unknown variable does not stop the loop, so every bad name gets its own warning before
      // the call fails; a type given just before it is dropped.
      failed = true;
      pendingType = ZUZAVI_TYPE_NONE;
      continue;
    }
    ZuzaviRequestVariable variable;
    variable.oid.assign(oid->ids, oid->ids + oid->count);
    variable.type = pendingType;
    variable.text = arg;
    pendingType = ZUZAVI_TYPE_NONE;
    // With numeric OIDs a set must carry an explicit type; with names the type may stay NONE.
    if (isSet && variable.type == ZUZAVI_TYPE_NONE && !settings.useNames) {
      zuzavi_warning(ZUZAVI_W_SYNTAX, "Must specify the type of the variable(s).");
      return false;
    }
    out.push_back(std::move(variable));
  }
  if (failed) return false;
  // A list with no variable, or a type with no variable after it.
  if (out.empty() || pendingType != ZUZAVI_TYPE_NONE) {
    zuzavi_syntax_error(&ctx.entry);
    return false;
  }
  return true;
}
