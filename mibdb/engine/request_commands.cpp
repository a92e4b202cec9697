#include "mibdb/engine/request_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "mibdb/db/mib.h"
#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/mib_types.h"
#include "mibdb/engine/request_cycle.h"
#include "mibdb/engine/response_printer.h"
#include "mibdb/engine/set_value_parser.h"
#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

using ber::Message;
using ber::PduType;

// The repetitions of a bulk walk's getbulk: kZuzaviBulkWalkRepetitions, fewer
// when so many rows of all the variables would not fit in one message.
int32_t bulkWalkRepetitions(size_t variables) {
  const size_t fit = variables ? ber::kMaxBindings / variables : 1;
  return static_cast<int32_t>(std::clamp<size_t>(fit, 1, kZuzaviBulkWalkRepetitions));
}

Message requestOf(const ZuzaviRequest& request) {
  Message m;
  m.bindings.reserve(request.variables.size());
  for (const ZuzaviRequestVariable& v : request.variables) m.bindings.push_back({v.oid, ber::Value{}});
  return m;
}

bool startsWith(const ber::Oid& oid, const ber::Oid& root) {
  return oid.size() >= root.size() && std::equal(root.begin(), root.end(), oid.begin());
}

bool follows(const ber::Oid& answered, const ber::Oid& asked) {
  return std::lexicographical_compare(asked.begin(), asked.end(), answered.begin(), answered.end());
}

bool readValueLine(std::string* line) {
  ZuzaviEngineState& st = zuzavi_engine_state();
  if (st.readLine) return st.readLine(line);
  line->clear();
  char buf[1024];
  bool any = false;
  while (std::fgets(buf, sizeof buf, stdin)) {
    any = true;
    *line += buf;
    if (!line->empty() && line->back() == '\n') break;
  }
  return any;
}

SetValueResolvers setResolvers() {
  SetValueResolvers r;
  r.oid = [](const std::string& text, ber::Oid* out) {
    const MibOid* oid = zuzavi_settings().useNames ? mib_name_to_oid(text.c_str()) : mib_parse_numeric_oid(text.c_str());
    if (!oid) return false;
    out->assign(oid->ids, oid->ids + oid->count);
    return true;
  };
  r.host = [](const std::string& text, uint32_t* address) {
    ZuzaviAgent host;
    // An IpAddress value holds IPv4 only.
    if (!zuzavi_resolve_host(text.c_str(), &host) || host.v6) return false;
    *address = host.address;
    return true;
  };
  return r;
}

}  // namespace

int zuzavi_run_single(const ZuzaviRequest& command, PduType type) {
  Message request = requestOf(command);
  if (type == PduType::GetBulk) {
    const ZuzaviSettings& s = zuzavi_settings();
    request.errorStatus = s.bulkNonRepeaters;
    request.errorIndex = s.bulkMaxRepetitions;
  }
  Message response;
  const int r = zuzavi_send_request(type, true, request, response);
  if (r == 0) zuzavi_print_response(response, zuzavi_timestamp_prefix());
  return r;
}

int zuzavi_run_walk(const ZuzaviRequest& command, PduType type) {
  Message roots = requestOf(command);  // the identifiers the command named
  Message working = roots;             // what the next request asks for
  Message response;                    // decoded into again and again
  std::vector<bool> alive;
  std::vector<size_t> lastRow;  // per variable: the answer that the next request continues from
  while (!working.bindings.empty()) {
    if (zuzavi_stop_requested()) return 0;
    if (type == PduType::GetBulk) {
      working.errorStatus = 0;
      working.errorIndex = bulkWalkRepetitions(working.bindings.size());
    }
    const int r = zuzavi_send_request(type, false, working, response);
    if (r == 2) {
      const int index = response.errorIndex;
      if (response.errorStatus == 2 && index >= 1 && static_cast<size_t>(index) <= working.bindings.size()) {
        // The end of the agent's view for this variable.
        working.bindings.erase(working.bindings.begin() + (index - 1));
        roots.bindings.erase(roots.bindings.begin() + (index - 1));
        continue;
      }
      zuzavi_report_error_status(response);
      return r;
    }
    if (r != 0) return r;
    if (response.bindings.empty()) {
      // Nothing to continue from: said, rather than ending as if the walk were done.
      zuzavi_warning(ZUZAVI_W_RESPONSE, "Agent answered with no variables; walk stopped.");
      return 1;
    }

    // Answers are laid out in rows of one binding per asked variable (a
    // getnext answer is a single row). Each answer must follow the one
    // before it for the same variable, else the agent would be walked forever.
    const size_t n = working.bindings.size();
    alive.assign(n, true);
    lastRow.assign(n, SIZE_MAX);
    const std::string prefix = zuzavi_timestamp_prefix();
    for (size_t j = 0; j < response.bindings.size(); ++j) {
      const size_t i = j % n;
      if (!alive[i]) continue;
      const ber::VarBind& b = response.bindings[j];
      if (!startsWith(b.oid, roots.bindings[i].oid) || b.value.type == ber::ValueType::EndOfMibView) {
        alive[i] = false;
        continue;
      }
      const ber::Oid& asked = lastRow[i] == SIZE_MAX ? working.bindings[i].oid : response.bindings[lastRow[i]].oid;
      if (!follows(b.oid, asked)) {
        zuzavi_warning(ZUZAVI_W_RESPONSE, "Agent answered %s, which does not follow %s; walk stopped.",
                       ber::oidToText(b.oid).c_str(), ber::oidToText(asked).c_str());
        return 1;
      }
      lastRow[i] = j;
      zuzavi_print_binding(b, prefix);
    }

    // The answers become the next request; variables that ended drop out,
    // and so does one the answer has no row for (a getbulk answered with
    // fewer bindings than variables), which would otherwise be asked forever.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!alive[i] || lastRow[i] == SIZE_MAX) continue;
      working.bindings[kept].oid = response.bindings[lastRow[i]].oid;
      working.bindings[kept].value.release();
      if (kept != i) roots.bindings[kept] = std::move(roots.bindings[i]);
      ++kept;
    }
    working.bindings.resize(kept);
    roots.bindings.resize(kept);
  }
  return 0;
}

int zuzavi_run_set(const ZuzaviRequest& command) {
  Message request = requestOf(command);
  std::vector<ber::ValueType> types;
  for (const ZuzaviRequestVariable& v : command.variables) {
    ber::ValueType type;
    if (v.type != ZUZAVI_TYPE_NONE) {
      type = static_cast<ber::ValueType>(v.type);
    } else if (!zuzavi_type_from_mib(v.oid, v.text, &type)) {
      return 3;
    }
    types.push_back(type);
  }
  const SetValueResolvers resolvers = setResolvers();
  for (size_t i = 0; i < request.bindings.size(); ++i) {
    if (!zuzavi_settable_type(types[i])) {
      zuzavi_info(ZUZAVI_I_SET_SYNTAX, "Syntax error in type for set.\n");
      return 3;
    }
    std::string line;
    if (!readValueLine(&line) ||
        !zuzavi_parse_set_value(types[i], line, resolvers, &request.bindings[i].value)) {
      zuzavi_info(ZUZAVI_I_SET_SYNTAX, "Syntax error in value for set.\n");
      return 3;
    }
  }
  Message response;
  const int r = zuzavi_send_request(PduType::Set, true, request, response);
  if (r == 0) zuzavi_print_response(response, zuzavi_timestamp_prefix());
  return r;
}
