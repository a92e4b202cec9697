/*
 * Keeps diagnostics in a sink with running error and warning counts, and renders them as text.
 * Each diagnostic's severity and message template come from a table built from
 * diagnostic_kinds.def in DiagId order, so the enum value indexes the table. report and takeSince
 * keep the counts in step with the stored list.
 */
#include "compiler/smi/diagnostics.h"

#include <algorithm>

namespace smi {
namespace {

struct DiagInfo {
  Severity severity;
  const char* text;
};

// Both DiagId and this array are generated from the same DIAG list, so entry k belongs to enum
// value k.
constexpr DiagInfo kDiagInfo[] = {
#define DIAG(id, severity, text) {Severity::severity, text},
#include "compiler/smi/diagnostic_kinds.def"
#undef DIAG
};

const char* severityWord(Severity s) {
  switch (s) {
    case Severity::Note: return "note";
    case Severity::Warning: return "warning";
    case Severity::Error: return "error";
  }
  // Reached only for a value outside the enumerators, which is then printed as an error.
  return "error";
}

}  // namespace

Severity Diagnostic::severity() const { return kDiagInfo[static_cast<int>(id)].severity; }

std::string Diagnostic::message() const {
  std::string out;
  for (const char* p = kDiagInfo[static_cast<int>(id)].text; *p; ++p) {
    // A placeholder is "%" followed by one digit, so only args 0 to 9 can be inserted. The
    // template "%0 in %1" with args {"a"} gives "a in ". A missing arg expands to nothing, and a
    // "%" without a digit is copied as it is.
    if (*p == '%' && p[1] >= '0' && p[1] <= '9') {
      size_t i = static_cast<size_t>(p[1] - '0');
      if (i < args.size()) out += args[i];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string quoted(std::string_view name) {
  std::string s = "'";
  s += name;
  s += "'";
  return s;
}

Diagnostic& DiagnosticSink::report(DiagId id, DiagLocation where, std::vector<std::string> args) {
  Diagnostic d;
  d.id = id;
  d.where = std::move(where);
  d.args = std::move(args);
  // The returned reference points into the vector, so the next report may invalidate it when the
  // vector grows.
  diags_.push_back(std::move(d));
  switch (diags_.back().severity()) {
    case Severity::Error: ++errors_; break;
    case Severity::Warning: ++warnings_; break;
    case Severity::Note: break;
  }
  return diags_.back();
}

std::vector<Diagnostic> DiagnosticSink::takeSince(size_t mark) {
  std::vector<Diagnostic> taken;
  // Pops from the back and undoes each count, then reverses the result to restore report order. A
  // mark at or above the current size takes nothing.
  while (diags_.size() > mark) {
    switch (diags_.back().severity()) {
      case Severity::Error: --errors_; break;
      case Severity::Warning: --warnings_; break;
      case Severity::Note: break;
    }
    taken.push_back(std::move(diags_.back()));
    diags_.pop_back();
  }
  std::reverse(taken.begin(), taken.end());
  return taken;
}

static void renderOne(const Diagnostic& d, std::string& out) {
  out += d.where.file;
  if (d.where.line > 0) {
    out += ':';
    out += std::to_string(d.where.line);
    out += ':';
    out += std::to_string(d.where.column);
  }
  out += ": ";
  out += severityWord(d.severity());
  out += ": ";
  out += d.message();
  out += '\n';
}

std::string render(const Diagnostic& d) {
  std::string out;
  renderOne(d, out);
  // Notes are printed one level deep; notes attached to notes are not printed.
  for (const auto& n : d.notes) renderOne(n, out);
  return out;
}

std::string renderAll(const std::vector<Diagnostic>& diags) {
  std::string out;
  for (const auto& d : diags) out += render(d);
  return out;
}

}  // namespace smi
