#include "compiler/smi/compile_source.h"

#include "compiler/smi/lexer.h"
#include "compiler/smi/parser.h"

namespace smi {

std::vector<Module> compileSource(const SourceFile& file, DiagnosticSink& diags) {
  Lexer lexer(file, diags);
  Parser parser(file, lexer.tokenize(), diags);
  return parser.parseFile();
}

bool compileFile(const std::string& path, std::vector<Module>* modules, DiagnosticSink& diags) {
  SourceFile file("", "");
  std::string error;
  if (!SourceFile::load(path, &file, &error)) {
    diags.report(DiagId::err_io, {path, 0, 0}, {error});
    return false;
  }
  *modules = compileSource(file, diags);
  return !diags.hasErrors();
}

std::vector<std::string> scanModuleNames(const SourceFile& file) {
  DiagnosticSink ignored;
  std::vector<Token> tokens = Lexer(file, ignored).tokenize();
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].is(TokenKind::Identifier) && tokens[i + 1].isKeyword("DEFINITIONS"))
      names.emplace_back(tokens[i].spelling);
  return names;
}

}  // namespace smi
