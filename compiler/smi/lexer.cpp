/*
 * Splits the text of one source file into tokens, moving a single offset forward through it.
 * tokenize calls next until EndOfFile is returned. next first skips white space and ASN.1
 * comments, then picks a lexing routine by the first character. Each token's spelling is a
 * string_view into the file's text, so the SourceFile must outlive the tokens. The only diagnostic
 * reported is for an unterminated string.
 */
#include "compiler/smi/lexer.h"

namespace smi {
Lexer::Lexer(const SourceFile& file, DiagnosticSink& diags) : file_(file), text_(file.text()), diags_(diags) {}

std::vector<Token> Lexer::tokenize() {
  std::vector<Token> tokens;
  // The reserve assumes about one token per six characters of text; a longer list simply grows.
  tokens.reserve(text_.size() / 6 + 16);
  for (;;) {
    tokens.push_back(next());
    if (tokens.back().is(TokenKind::EndOfFile)) break;
  }
  return tokens;
}

Token Lexer::make(TokenKind kind, uint32_t start) {
  Token t;
  t.kind = kind;
  t.offset = start;
  t.length = pos_ - start;
  // The spelling is a view into text_, not a copy.
  t.spelling = text_.substr(start, t.length);
  return t;
}

void Lexer::skipSpaceAndComments() {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  while (pos_ < n) {
    char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '-' && pos_ + 1 < n && text_[pos_ + 1] == '-') {
      skipComment();
    } else {
      break;
    }
  }
}

// A comment runs to the line end, or to the next pair of dashes. Runs of three
// or more dashes (separator lines, "--- note ---") never end a comment, so
// that "------" lines of any length stay comments, as in real modules.
void Lexer::skipComment() {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  auto dashRun = [&](uint32_t at) {
    uint32_t e = at;
    while (e < n && text_[e] == '-') ++e;
    return e - at;
  };
  // The dashes that open the comment are counted first; three or more make it a comment that runs
  // to the end of the line.
  uint32_t opening = dashRun(pos_);
  pos_ += opening;
  bool toLineEnd = opening > 2;
  while (pos_ < n && text_[pos_] != '\n') {
    if (text_[pos_] == '-') {
      uint32_t run = dashRun(pos_);
      pos_ += run;
      // Only a run of exactly two dashes ends a comment. In "-- a -- b", lexing resumes at " b",
      // while in "-- a --- b" the comment runs to the end of the line. The newline itself is left
      // for skipSpaceAndComments.
      if (run == 2 && !toLineEnd) return;
      continue;
    }
    ++pos_;
  }
}

Token Lexer::next() {
  skipSpaceAndComments();
  const uint32_t n = static_cast<uint32_t>(text_.size());
  uint32_t start = pos_;
  if (pos_ >= n) return make(TokenKind::EndOfFile, start);
  char c = text_[pos_];
  if (IsAsciiLetter(c)) return lexIdentifier(start);
  // A '-' starts a number only when a digit follows it; a "--" has already been taken as a comment
  // by skipSpaceAndComments.
  if (IsAsciiDigit(c) || (c == '-' && pos_ + 1 < n && IsAsciiDigit(text_[pos_ + 1]))) return lexNumber(start);
  if (c == '"') return lexString(start);
  if (c == '\'') return lexQuotedBits(start);
  ++pos_;
  switch (c) {
    case ':':
      // pos_ is already past the first ':', so "::=" is matched by checking the next two
      // characters.
      if (text_.substr(pos_, 2) == ":=") {
        pos_ += 2;
        return make(TokenKind::Assign, start);
      }
      return make(TokenKind::Unknown, start);
    case '{': return make(TokenKind::LBrace, start);
    case '}': return make(TokenKind::RBrace, start);
    case '(': return make(TokenKind::LParen, start);
    case ')': return make(TokenKind::RParen, start);
    case '[': return make(TokenKind::LBracket, start);
    case ']': return make(TokenKind::RBracket, start);
    case ',': return make(TokenKind::Comma, start);
    case ';': return make(TokenKind::Semicolon, start);
    case '|': return make(TokenKind::Bar, start);
    case '.':
      // ".." is taken as one token (as in "0..255"); a single '.' stays a Dot.
      if (pos_ < n && text_[pos_] == '.') {
        ++pos_;
        return make(TokenKind::DotDot, start);
      }
      return make(TokenKind::Dot, start);
    default:
      return make(TokenKind::Unknown, start);
  }
}

Token Lexer::lexIdentifier(uint32_t start) {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  // Names may contain single hyphens, as in "ifIndex-x", but the scan stops before a "--".
  while (pos_ < n && IsNameChar(text_[pos_])) {
    // A "--" inside a name starts a comment.
    if (text_[pos_] == '-' && pos_ + 1 < n && text_[pos_ + 1] == '-') break;
    ++pos_;
  }
  return make(TokenKind::Identifier, start);
}

Token Lexer::lexNumber(uint32_t start) {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  if (text_[pos_] == '-') ++pos_;
  while (pos_ < n && IsAsciiDigit(text_[pos_])) ++pos_;
  return make(TokenKind::Number, start);
}

Token Lexer::lexString(uint32_t start) {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  ++pos_;
  while (pos_ < n && text_[pos_] != '"') ++pos_;
  // Reports at the opening quote's line and column, then returns a zero-length EndOfFile token at
  // the end of the text, which ends tokenize. Strings may span lines, so only the end of the file
  // ends one early.
  if (pos_ >= n) {
    LineColumn lc = file_.locate(start);
    diags_.report(DiagId::err_unterminated_string, {file_.path(), lc.line, lc.column});
    // The rest of the file is the string; the parser then meets the end.
    return make(TokenKind::EndOfFile, n);
  }
  ++pos_;
  return make(TokenKind::String, start);
}

// 'A0FF'H or '0101'B; anything else is an unknown character.
Token Lexer::lexQuotedBits(uint32_t start) {
  const uint32_t n = static_cast<uint32_t>(text_.size());
  uint32_t p = pos_ + 1;
  while (p < n && text_[p] != '\'' && text_[p] != '\n') ++p;
  // The closing quote must be on the same line and be followed by H, h, B or b; "'0101'B" becomes
  // one 7-character BinString.
  if (p + 1 < n && text_[p] == '\'') {
    char suffix = text_[p + 1];
    if (suffix == 'H' || suffix == 'h' || suffix == 'B' || suffix == 'b') {
      pos_ = p + 2;
      return make(suffix == 'H' || suffix == 'h' ? TokenKind::HexString : TokenKind::BinString, start);
    }
  }
  // Otherwise only the quote is consumed, as Unknown, so lexing goes on with the characters after
  // it.
  ++pos_;
  return make(TokenKind::Unknown, start);
}

}  // namespace smi
