/*
 * Turns received bindings into printed lines: a timestamp prefix, the variable's name, its value
 * text, and a type-check warning when checking is on. The value text comes from the first of
 * several sources that applies: readable text, an enumeration label, DISPLAY-HINT formatting, and
 * finally the plain text by the print format. Names and MIB records come from the MIB library
 * through MibOidView, and each record looked up here is freed before the lookup function returns.
 * Value text goes to the log and also to the engine's value output, or to stdout when none is set.
 */
#include "mibdb/engine/response_printer.h"

#include <cstdio>
#include <optional>
#include <ctime>

#include "mibdb/ber/display_hint_format.h"
#include "mibdb/db/mib.h"
#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/mib_types.h"
#include "mibdb/engine/value_text.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/tables/readable_names.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

void logText(const std::string& text) {
  // Through a helper so that the text is never read as a format.
  struct Writer {
    // A variadic shim, because zuzavi_log_vwrite takes a va_list rather than a string.
    static void write(const char* format, ...) {
      va_list args;
      va_start(args, format);
      zuzavi_log_vwrite(format, args);
      va_end(args);
    }
  };
  Writer::write("%s", text.c_str());
}

void writeValueText(const std::string& text) {
  logText(text);
  if (ZuzaviOutput* out = zuzavi_engine_state().valueOutput) {
    out->write(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

// "label(value)" when the variable's record lists a label for the value.
bool enumeratedText(const ber::VarBind& b, std::string* text) {
  MibOid oid = MibOidView(b.oid);
  MibRecord* rec = nullptr;
  // When the lookup fails no record was handed over, so there is nothing to free.
  if (mib_lookup_record(&oid, &rec, nullptr) != MIB_OK || !rec) return false;
  bool found = false;
  if ((rec->kind == MIB_KIND_ENUM || rec->kind == MIB_KIND_BITS) && rec->items) {
    // The item list ends at the first item whose name is null.
    for (const MibEnumItem* item = rec->items; item->name; ++item) {
      // An item with value 2 turns integer 2 into "<label>(2)".
      if (item->value == b.value.integer) {
        char num[16];
        std::snprintf(num, sizeof num, "(%d)", b.value.integer);
        *text = std::string(item->name) + num;
        found = true;
        break;
      }
    }
  }
  // Freed whether or not a label matched.
  mib_free_record(rec);
  return found;
}

// The text of an integer or octet string by the DISPLAY-HINT of its
// object's textual convention (a convention over another takes the nearer
// hint); false when there is none or the value does not fit it.
bool hintedText(const ber::VarBind& b, std::string* text) {
  if (b.value.type != ber::ValueType::Integer && b.value.type != ber::ValueType::OctetString) return false;
  MibOid oid = MibOidView(b.oid);
  MibRecord* rec = nullptr;
  if (mib_lookup_record(&oid, &rec, nullptr) != MIB_OK || !rec) return false;
  // Only a textual-convention record's detail names the convention to follow.
  std::string convention = rec->kind == MIB_KIND_TC && rec->detail ? rec->detail : "";
  mib_free_record(rec);
  std::string hint;
  // Follows at most 8 conventions and stops at the first one that has a hint, so a nearer hint
  // shadows any further up the chain.
  for (int depth = 0; depth < 8 && !convention.empty() && hint.empty(); ++depth) {
    MibRecord* tc = nullptr;
    if (mib_tc_lookup(convention.c_str(), &tc) != MIB_OK || !tc) break;
    // The hint is read from the convention record's units field.
    if (tc->units) hint = tc->units;
    convention = tc->kind == MIB_KIND_TC && tc->detail ? tc->detail : "";
    mib_free_record(tc);
  }
  if (hint.empty()) return false;
  std::optional<std::string> hinted =
      b.value.type == ber::ValueType::Integer
          ? FormatIntegerByHint(hint, b.value.integer)
          : FormatOctetsByHint(hint, b.value.octets.data(), b.value.octets.size());
  // A hint that cannot format the value gives false, and the caller falls back to the next text
  // source.
  if (!hinted) return false;
  *text = std::move(*hinted);
  return true;
}

}  // namespace

std::string zuzavi_timestamp_prefix() {
  const int mode = zuzavi_settings().timestamps;
  if (mode == kZuzaviTimestampOff) return {};
  const std::time_t now = std::time(nullptr);
  char buf[64];
  // Decimal mode prints seconds since the epoch; any other mode that is not off prints local time.
  if (mode == kZuzaviTimestampDecimal) {
    std::snprintf(buf, sizeof buf, "%ld ", static_cast<long>(now));
    return buf;
  }
  std::tm t{};
  localtime_r(&now, &t);
  // The year is printed with two digits (tm_year % 100), and the month gets + 1 because tm_mon
  // counts from 0.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %2d:%02d:%02d ", t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

namespace {

// The name text in the library's result area (valid until its next call),
// or nullptr.
const char* nameText(const ber::Oid& id) {
  const ZuzaviSettings& s = zuzavi_settings();
  MibOid oid = MibOidView(id);
  // The static string keeps the returned pointer valid after return, until the next call.
  if (s.useNames && s.readable) {
    static std::string readable;
    readable = ReadableOidText(id.data(), id.size());
    return readable.c_str();
  }
  // May return nullptr; both callers then fall back to ber::oidToText.
  return s.useNames ? mib_oid_to_name(&oid, s.shortNames ? 1 : 0) : mib_oid_to_numeric(&oid);
}

// The readable text of an identifier or enumerated value (readable command).
bool readableText(const ber::VarBind& b, std::string* text) {
  // An empty identifier value is not handled here and falls through to the later cases.
  if (b.value.type == ber::ValueType::ObjectIdentifier && !b.value.oid.empty()) {
    *text = ReadableOidText(b.value.oid.data(), b.value.oid.size());
    return true;
  }
  if (b.value.type != ber::ValueType::Integer) return false;
  *text = ReadableEnumText(b.oid.data(), b.oid.size(), b.value.integer);
  // An empty readable text counts as not found, so the next text source is tried.
  return !text->empty();
}

}  // namespace

std::string zuzavi_binding_name(const ber::Oid& id) {
  const char* text = nameText(id);
  return text ? std::string(text) : ber::oidToText(id);
}

void zuzavi_print_value(const ber::VarBind& b) {
  const ZuzaviSettings& s = zuzavi_settings();
  std::string text;
  // The sources are tried in order and every one but the plain text needs names on; e.g. an
  // integer without a readable text or a label is tried against a display hint before its plain
  // text.
  if (!(s.useNames && s.readable && readableText(b, &text)) &&
      !(s.useNames && b.value.type == ber::ValueType::Integer && enumeratedText(b, &text)) &&
      !(s.useNames && s.displayHints && hintedText(b, &text)))
    text = zuzavi_value_text(b.value, s.printFormat);
  writeValueText(text);
}

void zuzavi_print_binding(const ber::VarBind& b, const std::string& prefix) {
  if (const char* name = nameText(b.oid)) {
    zuzavi_print("%s%s \t", prefix.c_str(), name);
  } else {
    zuzavi_print("%s%s \t", prefix.c_str(), ber::oidToText(b.oid).c_str());
  }
  zuzavi_print_value(b);
  zuzavi_print("\n");
  // The check runs after the line end, so its warning appears after the printed line.
  if (zuzavi_settings().checkTypes) {
    const int r = zuzavi_type_check(b);
    if (r != kTypeMatch) zuzavi_warning(ZUZAVI_W_TYPE_CHECK, "Type check error: %s", zuzavi_type_check_text(r));
  }
}

void zuzavi_print_response(const ber::Message& response, const std::string& prefix) {
  for (const ber::VarBind& b : response.bindings) zuzavi_print_binding(b, prefix);
}
