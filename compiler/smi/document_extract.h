// Finding the MIB modules inside a text document (an RFC, an Internet-Draft,
// or a plain module file): every "NAME DEFINITIONS ::= BEGIN" up to the END
// that closes it, with the page layout of RFC documents left out (the footer
// line ending in "[Page N]", the form feed, the running header of the next
// page). Lines keep their numbers, so positions found in the extracted text
// are positions in the original document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smi {

struct ExtractedModule {
  std::string name;
  uint32_t firstLine = 0;  // 1-based, in the original document: the line of "NAME DEFINITIONS"
  uint32_t lastLine = 0;   // the line of its END (the document's last line when END is missing)
};

struct ExtractedDocument {
  std::vector<ExtractedModule> modules;
  // The document with the same lines: those outside every module and those
  // of the page layout emptied, the others as they were.
  std::string text;
  // Per original line (index line - 1): true when it belongs to the page layout.
  std::vector<bool> pageLayout;
};

ExtractedDocument extractModules(std::string_view document);

// The text of one module as a file of its own: its lines from DEFINITIONS to
// END, without the page layout and without the blank lines that padded the
// page breaks. Ends in a line feed.
std::string moduleSourceText(const ExtractedDocument& doc, const ExtractedModule& module);

}  // namespace smi
