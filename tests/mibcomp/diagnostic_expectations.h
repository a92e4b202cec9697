// Expected diagnostics written beside the faulty text of a fixture, as
//   -- expected-error:COLUMN {{message}}          on the faulty line itself
//   -- expected-warning@+N:COLUMN {{message}}     N lines further down (or @-N up)
//   -- expected-note:COLUMN {{message}}
//   -- expected-load-error:COLUMN {{message}}     reported by the loader, not the compiler
// and a check that the messages printed (FILE:LINE:COLUMN: severity: text)
// are exactly those: a missing one and an unexpected one both fail.
#pragma once

#include <string>
#include <vector>

namespace mibtest {

struct ExpectedDiag {
  std::string severity;  // "error", "warning", "note"
  unsigned line = 0;
  unsigned column = 0;
  std::string text;
  bool operator==(const ExpectedDiag&) const = default;
  bool operator<(const ExpectedDiag& o) const;
};

// The expectations of one fixture; load selects the loader's ones. %FOLDER%
// in a message stands for folder.
std::vector<ExpectedDiag> readExpectations(const std::string& path, bool load, const std::string& folder = "");
// The printed messages that name file.
std::vector<ExpectedDiag> parsePrinted(const std::string& printed, const std::string& file);
// Empty when both agree, else a report of what is missing and what is extra.
std::string compareDiagnostics(std::vector<ExpectedDiag> expected, std::vector<ExpectedDiag> actual);

}  // namespace mibtest
