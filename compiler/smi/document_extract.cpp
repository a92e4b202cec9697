#include "compiler/smi/document_extract.h"

#include <algorithm>

#include "compiler/smi/lexer.h"

namespace smi {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool blank(std::string_view s) { return trimmed(s).empty(); }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "Author & Author      Standards Track      [Page 12]"
bool isPageFooter(std::string_view line) {
  std::string_view t = trimmed(line);
  if (t.empty() || t.back() != ']') return false;
  size_t open = t.rfind('[');
  if (open == std::string_view::npos) return false;
  std::string_view inner = t.substr(open + 1, t.size() - open - 2);
  if (!(startsWith(inner, "Page ") || startsWith(inner, "page "))) return false;
  inner.remove_prefix(5);
  return !inner.empty() && std::all_of(inner.begin(), inner.end(), IsAsciiDigit);
}

// The running header at the top of a page: "RFC 2863   The Interfaces Group MIB   June 2000",
// "Internet-Draft   ...   May 2004", "INTERNET DRAFT ...", "draft-ietf-...".
bool looksLikeRunningHeader(std::string_view line) {
  std::string_view t = trimmed(line);
  if (startsWith(t, "RFC ") && t.size() > 4 && IsAsciiDigit(t[4])) return true;
  for (std::string_view p : {"Internet-Draft", "INTERNET-DRAFT", "Internet Draft", "INTERNET DRAFT", "draft-"})
    if (startsWith(t, p)) return true;
  return false;
}

// A running header found without the page break before it (a document whose
// form feeds were lost): "RFC NNNN", then text, then a year at the end.
bool isStrayRunningHeader(std::string_view line) {
  if (!startsWith(line, "RFC ") || line.size() < 6 || !IsAsciiDigit(line[4])) return false;
  std::string_view t = trimmed(line);
  if (t.size() < 30) return false;
  std::string_view year = t.substr(t.size() - 4);
  return std::all_of(year.begin(), year.end(), IsAsciiDigit) && isSpace(t[t.size() - 5]);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::vector<bool> findPageLayout(const std::vector<std::string_view>& lines) {
  std::vector<bool> layout(lines.size(), false);
  bool afterBreak = false;  // a footer or a form feed was seen; the header may follow
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (isPageFooter(line)) {
      layout[i] = true;
      afterBreak = true;
      continue;
    }
    size_t ff = line.find('\f');
    if (ff != std::string_view::npos) {
      std::string_view rest = line.substr(ff + 1);
      if (blank(line.substr(0, ff)) && (blank(rest) || looksLikeRunningHeader(rest))) {
        layout[i] = true;
        afterBreak = blank(rest);
        continue;
      }
    }
    if (afterBreak) {
      if (blank(line)) continue;
      afterBreak = false;
      if (looksLikeRunningHeader(line)) {
        layout[i] = true;
        continue;
      }
    }
    if (isStrayRunningHeader(line)) layout[i] = true;
  }
  return layout;
}

// Reads "NAME [{ oid }] DEFINITIONS ::= BEGIN" starting at line i,
// where the part after DEFINITIONS may run over the next few lines. Returns
// the module name, or empty when the line does not open a module.
std::string moduleHeadAt(const std::vector<std::string_view>& lines, const std::vector<bool>& layout, size_t i) {
  std::string_view line = lines[i];
  if (line.find("DEFINITIONS") == std::string_view::npos) return {};
  size_t p = 0;
  while (p < line.size() && isSpace(line[p])) ++p;
  if (p >= line.size() || !((line[p] >= 'A' && line[p] <= 'Z') || (line[p] >= 'a' && line[p] <= 'z'))) return {};
  size_t nameStart = p;
  while (p < line.size() && IsNameChar(line[p])) ++p;
  std::string name(line.substr(nameStart, p - nameStart));
  if (name == "DEFINITIONS") return {};
  // The rest of the head, with the next lines joined, up to BEGIN.
  std::string rest(line.substr(p));
  for (size_t j = i + 1; j < lines.size() && j <= i + 4; ++j) {
    if (layout[j]) continue;
    rest += ' ';
    rest += lines[j];
  }
  size_t q = 0;
  auto skipSpace = [&] {
    while (q < rest.size() && (isSpace(rest[q]) || rest[q] == '\n')) ++q;
  };
  auto word = [&](std::string_view w) {
    skipSpace();
    if (rest.compare(q, w.size(), w) != 0) return false;
    size_t end = q + w.size();
    if (end < rest.size() && IsNameChar(rest[end]) && IsNameChar(w.back())) return false;
    q = end;
    return true;
  };
  skipSpace();
  if (q < rest.size() && rest[q] == '{') {  // NAME { oid } DEFINITIONS
    size_t close = rest.find('}', q);
    if (close == std::string::npos) return {};
    q = close + 1;
  }
  // "DEFINITIONS IMPLICIT TAGS ::=" opens an ASN.1 module of a protocol's
  // messages (SNMPv3MessageSyntax), not a MIB module: not taken.
  if (!word("DEFINITIONS") || !word("::=") || !word("BEGIN")) return {};
  return name;
}

// Whether the line, outside strings, is the END of a module: "END" alone,
// or followed by a comment only.
bool isEndLine(std::string_view line) {
  std::string_view t = trimmed(line);
  if (!startsWith(t, "END")) return false;
  t.remove_prefix(3);
  t = trimmed(t);
  return t.empty() || startsWith(t, "--");
}

// Follows quoted strings and comments through one line, so that END or a
// module head inside a DESCRIPTION is not taken for one, and counts the
// BEGIN words outside them (a MACRO ::= BEGIN ... END inside the module).
int scanLine(std::string_view line, bool* inString) {
  int begins = 0;
  for (size_t k = 0; k < line.size(); ++k) {
    char c = line[k];
    if (*inString) {
      if (c == '"') *inString = false;
    } else if (c == '"') {
      *inString = true;
    } else if (c == '-' && k + 1 < line.size() && line[k + 1] == '-') {
      size_t close = line.find("--", k + 2);
      if (close == std::string_view::npos) return begins;
      k = close + 1;
    } else if (IsNameChar(c)) {
      size_t e = k;
      while (e < line.size() && IsNameChar(line[e])) ++e;
      if (line.substr(k, e - k) == "BEGIN") ++begins;
      k = e - 1;
    }
  }
  return begins;
}

}  // namespace

ExtractedDocument extractModules(std::string_view document) {
  ExtractedDocument doc;
  std::vector<std::string_view> lines = splitLines(document);
  doc.pageLayout = findPageLayout(lines);
  std::vector<bool> keep(lines.size(), false);

  size_t i = 0;
  while (i < lines.size()) {
    std::string name = doc.pageLayout[i] ? std::string() : moduleHeadAt(lines, doc.pageLayout, i);
    if (name.empty()) {
      ++i;
      continue;
    }
    ExtractedModule m;
    m.name = name;
    m.firstLine = static_cast<uint32_t>(i + 1);
    size_t last = lines.size() - 1;
    bool inString = false;
    int open = 0;  // BEGINs not yet closed: the module's own, and a macro's
    for (size_t j = i; j < lines.size(); ++j) {
      if (doc.pageLayout[j]) continue;
      if (!inString && j > i) {
        if (isEndLine(lines[j]) && --open <= 0) {
          last = j;
          break;
        }
        if (!moduleHeadAt(lines, doc.pageLayout, j).empty()) {  // the next module, its END missing
          last = j - 1;
          break;
        }
      }
      open += scanLine(lines[j], &inString);
    }
    m.lastLine = static_cast<uint32_t>(last + 1);
    for (size_t j = i; j <= last; ++j) keep[j] = !doc.pageLayout[j];
    doc.modules.push_back(std::move(m));
    i = last + 1;
  }

  doc.text.reserve(document.size());
  for (size_t j = 0; j < lines.size(); ++j) {
    if (keep[j]) {
      std::string_view line = lines[j];
      size_t from = doc.text.size();
      doc.text.append(line);
      std::replace(doc.text.begin() + static_cast<std::ptrdiff_t>(from), doc.text.end(), '\f', ' ');
    }
    if (j + 1 < lines.size() || (!document.empty() && document.back() == '\n')) doc.text += '\n';
  }
  return doc;
}

std::string moduleSourceText(const ExtractedDocument& doc, const ExtractedModule& module) {
  std::vector<std::string_view> all = splitLines(doc.text);
  std::vector<std::string_view> out;
  bool afterBreak = false;
  for (uint32_t line = module.firstLine; line <= module.lastLine && line <= all.size(); ++line) {
    std::string_view text = all[line - 1];
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (doc.pageLayout[line - 1]) {
      while (!out.empty() && blank(out.back())) out.pop_back();
      afterBreak = true;
      continue;
    }
    if (blank(text)) {
      if (!afterBreak) out.push_back(std::string_view());
      continue;
    }
    afterBreak = false;
    out.push_back(text);
  }
  // The indentation that every line shares (RFCs indent their modules by three spaces).
  size_t indent = std::string_view::npos;
  for (std::string_view l : out) {
    if (blank(l)) continue;
    size_t n = 0;
    while (n < l.size() && l[n] == ' ') ++n;
    indent = std::min(indent, n);
  }
  if (indent == std::string_view::npos) indent = 0;
  std::string text;
  for (std::string_view l : out) {
    if (!blank(l)) text.append(l.substr(indent));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    text += '\n';
  }
  return text;
}

}  // namespace smi
