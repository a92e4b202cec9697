// Splits MIB module text into tokens. Comments follow ASN.1: "--" starts one,
// which ends at the end of the line or at the next "--" (see skipComment).
#pragma once

#include <vector>

#include "compiler/smi/diagnostics.h"
#include "compiler/smi/source_file.h"
#include "compiler/smi/token.h"

namespace smi {

// The characters of the module language: ASCII letters and digits, and the
// characters a name is made of.
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_'; }

class Lexer {
 public:
  Lexer(const SourceFile& file, DiagnosticSink& diags);
  // The whole file as tokens; the last one is EndOfFile.
  std::vector<Token> tokenize();

 private:
  Token next();
  void skipSpaceAndComments();
  void skipComment();
  Token make(TokenKind kind, uint32_t start);
  Token lexIdentifier(uint32_t start);
  Token lexNumber(uint32_t start);
  Token lexString(uint32_t start);
  Token lexQuotedBits(uint32_t start);

  const SourceFile& file_;
  std::string_view text_;
  DiagnosticSink& diags_;
  uint32_t pos_ = 0;
};

}  // namespace smi
