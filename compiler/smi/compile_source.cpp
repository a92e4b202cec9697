/*
 * Joins document extraction, the lexer and the parser into the compile entry points. Each entry
 * point first runs extractModules. When that finds module heads, the parser gets text in which
 * every line outside a module is empty. Otherwise it gets the file as given, so the parser itself
 * reports why there is no module. compileEachModule parses each module on its own and judges each
 * one by how much the sink's error count grew.
 */
#include "compiler/smi/compile_source.h"

#include "compiler/smi/document_extract.h"
#include "compiler/smi/lexer.h"
#include "compiler/smi/parser.h"

namespace smi {

namespace {

std::vector<Module> parseText(const SourceFile& file, DiagnosticSink& diags) {
  Lexer lexer(file, diags);
  // The lexer and the parser report into the same sink.
  Parser parser(file, lexer.tokenize(), diags);
  return parser.parseFile();
}

// The document's text with only the lines of one module kept (line numbers unchanged).
std::string onlyModuleLines(const ExtractedDocument& doc, const ExtractedModule& m) {
  std::string text;
  text.reserve(doc.text.size());
  // Lines are counted from 1, to match firstLine and lastLine.
  uint32_t line = 1;
  size_t start = 0;
  while (start < doc.text.size()) {
    size_t nl = doc.text.find('\n', start);
    size_t end = nl == std::string::npos ? doc.text.size() : nl;
    if (line >= m.firstLine && line <= m.lastLine) text.append(doc.text, start, end - start);
    if (nl == std::string::npos) break;
    // A line feed is kept after every line that had one, including empty ones. Text after the last
    // line feed gets none.
    text += '\n';
    start = nl + 1;
    ++line;
  }
  return text;
}

}  // namespace

std::vector<Module> compileSource(const SourceFile& file, DiagnosticSink& diags) {
  // Prose, page footers and headers around and between the modules of a
  // document are left out; the lines keep their numbers.
  ExtractedDocument doc = extractModules(file.text());
  // No module head was found, so the parser sees the file unchanged.
  if (doc.modules.empty()) return parseText(file, diags);
  return parseText(SourceFile(file.path(), std::move(doc.text)), diags);
}

std::vector<CompiledModule> compileEachModule(const SourceFile& file, DiagnosticSink& diags) {
  std::vector<CompiledModule> out;
  ExtractedDocument doc = extractModules(file.text());
  if (doc.modules.empty()) {
    parseText(file, diags);  // reports why there is no module
    return out;
  }
  for (const ExtractedModule& m : doc.modules) {
    // The count is taken before each module, so errors in earlier modules do not mark this one
    // failed. ok also needs at least one parsed module.
    size_t errorsBefore = diags.errorCount();
    CompiledModule c;
    c.name = m.name;
    c.firstLine = m.firstLine;
    c.modules = parseText(SourceFile(file.path(), onlyModuleLines(doc, m)), diags);
    c.ok = diags.errorCount() == errorsBefore && !c.modules.empty();
    out.push_back(std::move(c));
  }
  return out;
}

bool compileFile(const std::string& path, std::vector<Module>* modules, DiagnosticSink& diags) {
  SourceFile file("", "");
  std::string error;
  if (!SourceFile::load(path, &file, &error)) {
    diags.report(DiagId::err_io, {path, 0, 0}, {error});
    return false;
  }
  *modules = compileSource(file, diags);
  // hasErrors covers the whole sink, so errors reported before this call also make it return
  // false.
  return !diags.hasErrors();
}

std::vector<std::string> scanModuleNames(const SourceFile& file) {
  ExtractedDocument doc = extractModules(file.text());
  if (!doc.modules.empty()) {
    std::vector<std::string> names;
    for (const ExtractedModule& m : doc.modules) names.push_back(m.name);
    return names;
  }
  // The fallback lexes the whole text and discards the lexer's messages. Any identifier directly
  // followed by DEFINITIONS counts as a name, so "FOO DEFINITIONS" yields "FOO".
  DiagnosticSink ignored;
  std::vector<Token> tokens = Lexer(file, ignored).tokenize();
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].is(TokenKind::Identifier) && tokens[i + 1].isKeyword("DEFINITIONS"))
      names.emplace_back(tokens[i].spelling);
  return names;
}

}  // namespace smi
