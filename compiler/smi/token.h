// Tokens of MIB module text (the ASN.1 subset that SMIv1 and SMIv2 use).
#pragma once

#include <cstdint>
#include <string_view>

namespace smi {

enum class TokenKind : uint8_t {
  EndOfFile,
  Identifier,    // names and keywords alike: ifIndex, OBJECT-TYPE, INTEGER
  Number,        // decimal, an optional leading '-' included
  HexString,     // 'A0FF'H
  BinString,     // '0101'B
  String,        // "text", the quotes included in the spelling
  Assign,        // ::=
  LBrace, RBrace, LParen, RParen, LBracket, RBracket,
  Comma, Semicolon, Dot, DotDot, Bar,
  Unknown,       // any other character (legal inside skipped MACRO bodies)
};

// A token is its kind, its place (byte offset) and its length; the spelling
// is a view into the source text, which outlives every token.
struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  uint32_t offset = 0;
  uint32_t length = 0;
  std::string_view spelling;

  bool is(TokenKind k) const { return kind == k; }
  bool isKeyword(std::string_view word) const { return kind == TokenKind::Identifier && spelling == word; }
  // The contents of a String token without its quotes.
  std::string_view stringValue() const {
    return length >= 2 ? spelling.substr(1, length - 2) : std::string_view{};
  }
};

}  // namespace smi
