// The commands that ask the MIB database: describe, definition, list,
// lookup, tcdescribe and find.
#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_store.h"
#include "mibdb/defs/definition_text.h"
#include "mibdb/interp/find_pattern.h"
#include "mibdb/interp/index_notes.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/mib_describe.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

MibOid view(const ZuzaviRequestVariable& v) {
  return MibOid{static_cast<uint32_t>(v.oid.size()), const_cast<uint32_t*>(v.oid.data())};
}

// How many arcs of the identifier the database names (its deepest node with
// a definition at or above it).
uint32_t namedDepth(const MibOid& oid) {
  MibRecord* r = nullptr;
  MibOid matched{};
  uint32_t depth = mib_lookup_record(&oid, &r, &matched) == MIB_OK ? matched.count : 0;
  if (r) mib_free_record(r);
  mib_oid_release(&matched);
  return depth;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Calls visit with the full name of every node in tree order, until it
// returns false, the tree ends, or a stop is requested (Ctrl-C in the tool).
// This is the order and the text of stepping with mib_next_oid from no
// identifier and naming each step with mib_oid_to_name, built in one walk
// of the tree instead of a search from the top for every node.
template <typename Visit>
void forEachFullName(Visit visit) {
  if (mib_ensure_loaded() != MIB_OK) return;
  const MibNode* root = mib_root();
  if (!root) return;
  // The first step is the root's arc alone: named when a top-level node has
  // that arc (and then walked as that node), else printed as a number.
  if (!root->child || root->child->arc != root->arc) {
    std::string first = "." + std::to_string(root->arc);
    if (!visit(first.c_str())) return;
  }
  struct Level {
    const MibNode* node;
    size_t nameLength;  // of the parent's full name
    uint32_t depth;
  };
  std::vector<Level> stack;
  if (root->child) stack.push_back({root->child, 0, 1});
  std::string name;
  while (!stack.empty() && !zuzavi_stop_requested()) {
    Level l = stack.back();
    stack.pop_back();
    if (l.node->next) stack.push_back({l.node->next, l.nameLength, l.depth});
    name.resize(l.nameLength);
    name += '.';
    name += l.node->name;
    // Names that do not fit the library's text area have no answer there.
    if (name.size() < kMibTextArea && !visit(name.c_str())) return;
    if (l.node->child && l.depth < kMibMaxSubIds) stack.push_back({l.node->child, name.size(), l.depth + 1});
  }
}

}  // namespace

void zuzavi_cmd_describe(CommandContext& ctx) {
  std::vector<ZuzaviRequestVariable> vars;
  if (!zuzavi_parse_variables(ctx, false, vars, true)) return;
  for (const ZuzaviRequestVariable& v : vars) zuzavi_describe(view(v));
}

void zuzavi_cmd_definition(CommandContext& ctx) {
  std::vector<ZuzaviRequestVariable> vars;
  if (!zuzavi_parse_variables(ctx, false, vars)) return;
  // Trouble with the definitions file is said once, before what it affects.
  const std::string report = TakeDefinitionFileReport();
  if (!report.empty()) zuzavi_print("%s\n\n", report.c_str());
  std::vector<std::string> lines;
  for (const ZuzaviRequestVariable& v : vars) {
    if (!WholeDefinitionLines(view(v), &lines)) {
      zuzavi_describe(view(v));
      continue;
    }
    for (const std::string& line : lines) zuzavi_print("%s\n", line.c_str());
    zuzavi_print("\n");
  }
}

void zuzavi_cmd_list(CommandContext& ctx) {
  std::vector<ZuzaviRequestVariable> vars;
  if (!zuzavi_parse_variables(ctx, false, vars)) return;
  for (const ZuzaviRequestVariable& v : vars) zuzavi_list(view(v));
}

void zuzavi_cmd_lookup(CommandContext& ctx) {
  const ZuzaviSettings& settings = zuzavi_settings();
  if (!settings.useNames) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Command not available when using -n option.");
    return;
  }
  std::vector<ZuzaviRequestVariable> vars;
  if (!zuzavi_parse_variables(ctx, false, vars, true)) return;
  for (const ZuzaviRequestVariable& v : vars) {
    MibOid oid = view(v);
    // Both texts share one static area of kMibTextArea bytes; an identifier
    // whose text does not fit it (long instances, large arcs) has no answer.
    const char* numericText = mib_oid_to_numeric(&oid);
    if (!numericText) {
      zuzavi_warning(ZUZAVI_W_VARIABLE, "Unknown or invalid variable '%s'.", v.text.c_str());
      continue;
    }
    std::string numeric = numericText;
    const char* name = mib_oid_to_name(&oid, settings.shortNames ? 1 : 0);
    if (!name) {
      zuzavi_warning(ZUZAVI_W_VARIABLE, "Unknown or invalid variable '%s'.", v.text.c_str());
      continue;
    }
    zuzavi_print("%s ", numeric.c_str());
    zuzavi_print("%s\n", name);
    zuzavi_note_missing_oid(oid, namedDepth(oid));
  }
}

void zuzavi_cmd_tcdescribe(CommandContext& ctx) {
  char* name = ctx.args.plain();
  if (!name || !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  zuzavi_tc_describe(name);
}

void zuzavi_cmd_find(CommandContext& ctx) {
  std::string pattern = lowerCase(ctx.args.rest());
  if (pattern.empty()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  // Refused before it is compiled: a pattern whose compiled form would not
  // fit in a sensible amount of memory (the closure figure is compared with
  // "not <=" so that a figure that is not a number counts as too large).
  if (zuzavi_find_pattern_size(pattern) > kFindPatternMaxNodes ||
      !(zuzavi_find_pattern_closure(pattern) <= kFindPatternMaxClosure)) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Error in find regular expression: %s", "pattern too complex");
    return;
  }
  ZuzaviFindMatcher matcher;
  if (std::string message = matcher.compile(pattern); !message.empty()) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Error in find regular expression: %s", message.c_str());
    return;
  }
  // With back-references the matcher's work depends on the names: add it up
  // over the whole tree first, so that a pattern that would run for minutes
  // is refused before anything is printed.
  const int degree = zuzavi_find_backref_degree(pattern);
  if (degree > 0) {
    double work = 0;
    bool tooMuch = false;
    forEachFullName([&](const char* name) {
      work += zuzavi_find_match_work(degree, std::strlen(name));
      tooMuch = work > kFindMatchMaxWork;
      return !tooMuch;
    });
    if (tooMuch) {
      zuzavi_warning(ZUZAVI_W_SYNTAX, "Error in find regular expression: %s", "pattern too complex");
      return;
    }
  }
  std::string lower;
  forEachFullName([&](const char* name) {
    lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (matcher.matches(lower.c_str(), lower.size())) zuzavi_print("%s\n", name);
    return matcher.failure().empty();
  });
  if (!matcher.failure().empty())
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Error in find regular expression: %s", matcher.failure().c_str());
}
