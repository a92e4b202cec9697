// The actions of the interpreter's commands (internal to the interpreter).
#pragma once

#include <vector>

#include "mibdb/interp/command_table.h"
#include "mibdb/interp/command_tokens.h"
#include "mibdb/interp/request_engine.h"

struct CommandContext {
  const ZuzaviCommandEntry& entry;
  CommandTokens& args;
};

// Warning 6 with the command's help text.
void zuzavi_syntax_error(const ZuzaviCommandEntry* entry);

// Parses the variable arguments of a command; false (after its warnings) when
// any argument is bad or there is none. isSet accepts "-type" arguments.
// noteMissing: after an unknown name, say which compiled module of the MIB
// folder defines it (lookup and describe).
bool zuzavi_parse_variables(CommandContext& ctx, bool isSet, std::vector<ZuzaviRequestVariable>& out,
                            bool noteMissing = false);
// Prints the value-type list as help shows it (a tab, then each help text).
void zuzavi_print_value_types();

void zuzavi_cmd_describe(CommandContext& ctx);
// The whole definition from the definitions file; describe's text where it has none.
void zuzavi_cmd_definition(CommandContext& ctx);
void zuzavi_cmd_list(CommandContext& ctx);
void zuzavi_cmd_lookup(CommandContext& ctx);
void zuzavi_cmd_tcdescribe(CommandContext& ctx);
void zuzavi_cmd_find(CommandContext& ctx);
void zuzavi_cmd_help();
void zuzavi_cmd_status();

void zuzavi_cmd_mibfile(CommandContext& ctx);
void zuzavi_cmd_log(CommandContext& ctx);
void zuzavi_cmd_logfile(CommandContext& ctx);
void zuzavi_cmd_dump(CommandContext& ctx);
void zuzavi_cmd_print(CommandContext& ctx);
void zuzavi_cmd_on_off(CommandContext& ctx);  // shortnames, checktype, strictsnmp
void zuzavi_cmd_timestamp(CommandContext& ctx);
void zuzavi_cmd_number(CommandContext& ctx);  // timeout, retry, repeat, port
void zuzavi_cmd_repeatsep(CommandContext& ctx);
void zuzavi_cmd_community(CommandContext& ctx);
void zuzavi_cmd_agent(CommandContext& ctx);
void zuzavi_cmd_auth(CommandContext& ctx);
void zuzavi_cmd_version(CommandContext& ctx);
void zuzavi_cmd_usm(CommandContext& ctx);
void zuzavi_cmd_context(CommandContext& ctx);
// The status lines of the SNMPv3 user and context.
void zuzavi_print_usm_lines();
// The status line of the SNMP version ("     SNMP version            2c").
void zuzavi_print_version_line();

void zuzavi_cmd_request(CommandContext& ctx);  // get ... set
void zuzavi_cmd_traplisten(CommandContext& ctx);
void zuzavi_cmd_prometheus(CommandContext& ctx);
