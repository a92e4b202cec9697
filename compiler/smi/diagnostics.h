// Diagnostics as data: an identifier from diagnostic_kinds.def, its place and
// its arguments. Reporting collects them; printing them is a separate step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace smi {

enum class Severity { Note, Warning, Error };

enum class DiagId {
#define DIAG(id, severity, text) id,
#include "compiler/smi/diagnostic_kinds.def"
#undef DIAG
};

struct DiagLocation {
  std::string file;
  uint32_t line = 0;    // 0: no place in the file (the message names only the file)
  uint32_t column = 0;
};

struct Diagnostic {
  DiagId id{};
  DiagLocation where;
  std::vector<std::string> args;
  std::vector<Diagnostic> notes;  // related places ("first defined here")

  Severity severity() const;
  std::string message() const;  // the text with the arguments put in
};

// Quotes a name for a message: 'ifIndex'.
std::string quoted(std::string_view name);

class DiagnosticSink {
 public:
  Diagnostic& report(DiagId id, DiagLocation where, std::vector<std::string> args = {});
  const std::vector<Diagnostic>& all() const { return diags_; }
  size_t errorCount() const { return errors_; }
  size_t warningCount() const { return warnings_; }
  bool hasErrors() const { return errors_ > 0; }
  // Takes back the diagnostics reported since all() had `mark` entries, for
  // a caller that reports them in another form.
  std::vector<Diagnostic> takeSince(size_t mark);

 private:
  std::vector<Diagnostic> diags_;
  size_t errors_ = 0;
  size_t warnings_ = 0;
};

// FILE:LINE:COLUMN: error: message, one line per diagnostic and per note,
// each ended by a line feed.
std::string render(const Diagnostic& d);
std::string renderAll(const std::vector<Diagnostic>& diags);

}  // namespace smi
