// Syntaxes: base types, named numbers, constraints, SEQUENCE and CHOICE.
#include "compiler/smi/parser.h"

namespace smi {

namespace {
// Deepest nesting of SEQUENCE / CHOICE members and tags accepted; real modules
// nest two or three levels, hostile input must not exhaust the stack.
constexpr int kMaxSyntaxDepth = 16;

bool startsUpper(std::string_view w) { return !w.empty() && w[0] >= 'A' && w[0] <= 'Z'; }
}  // namespace

// type ::= '[' [ APPLICATION | UNIVERSAL | PRIVATE ] number ']' [ IMPLICIT | EXPLICIT ] type
//        | INTEGER [ namedNumbers | constraint ]
//        | OCTET STRING [ constraint ]
//        | OBJECT IDENTIFIER
//        | BIT STRING [ namedNumbers ] | BITS [ namedNumbers ]
//        | SEQUENCE OF TypeName | SEQUENCE '{' members '}' | CHOICE '{' members '}'
//        | NULL
//        | [ ModuleName '.' ] TypeName [ namedNumbers | constraint ]
bool Parser::parseSyntax(Syntax& s) {
  static thread_local int depth = 0;
  struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
  } guard;
  if (depth > kMaxSyntaxDepth) {
    expected("a simpler type (nesting is too deep)");
    return false;
  }
  s.where = position(tok());
  if (tok().is(TokenKind::LBracket)) {
    consume();
    std::string tag;
    while (!tok().is(TokenKind::RBracket)) {
      if (!(tok().is(TokenKind::Identifier) || tok().is(TokenKind::Number))) {
        expected("a tag such as 'APPLICATION 1' inside '[ ]'");
        return false;
      }
      if (!tag.empty()) tag += ' ';
      tag += consume().spelling;
    }
    consume();
    if (!tryConsumeKeyword("IMPLICIT")) tryConsumeKeyword("EXPLICIT");
    if (!parseSyntax(s)) return false;
    s.tag = tag;
    return true;
  }
  if (!tok().is(TokenKind::Identifier) || !startsUpper(tok().spelling)) {
    expected("a type");
    return false;
  }
  std::string_view w = tok().spelling;
  if (w == "INTEGER") {
    consume();
    s.name = "INTEGER";
  } else if (w == "OCTET") {
    consume();
    if (!expectKeyword("STRING", "'STRING' after 'OCTET'")) return false;
    s.name = "OCTET STRING";
  } else if (w == "OBJECT") {
    consume();
    if (!expectKeyword("IDENTIFIER", "'IDENTIFIER' after 'OBJECT'")) return false;
    s.name = "OBJECT IDENTIFIER";
    return true;
  } else if (w == "BIT") {
    consume();
    if (!expectKeyword("STRING", "'STRING' after 'BIT'")) return false;
    s.name = "BIT STRING";
  } else if (w == "SEQUENCE") {
    consume();
    if (tryConsumeKeyword("OF")) {
      if (tok().is(TokenKind::Identifier) && !startsUpper(tok().spelling) && !atAssignmentStart() &&
          peek(1).is(TokenKind::Identifier) && isClauseWord(peek(1).spelling)) {
        // The entry object named where its row type belongs: the table is
        // still a table of that entry.
        report(DiagId::warn_sequence_of_object, tok(), {quoted(tok().spelling)});
      } else if (!tok().is(TokenKind::Identifier) || !startsUpper(tok().spelling)) {
        expected("the row type after 'SEQUENCE OF'");
        return false;
      }
      s.form = Syntax::Form::SequenceOf;
      s.name = std::string(consume().spelling);
      return true;
    }
    s.form = Syntax::Form::Sequence;
    s.name = "SEQUENCE";
    return parseMembers(s.members);
  } else if (w == "CHOICE") {
    consume();
    s.form = Syntax::Form::Choice;
    s.name = "CHOICE";
    return parseMembers(s.members);
  } else if (w == "NULL") {
    consume();
    s.name = "NULL";
    return true;
  } else {
    consume();
    s.name = std::string(w);
    if (tok().is(TokenKind::Dot) && peek(1).is(TokenKind::Identifier)) {  // ModuleName.TypeName
      consume();
      s.name = std::string(consume().spelling);
    }
  }
  if (tok().is(TokenKind::LBrace) && s.name != "INTEGER" && s.name != "BIT STRING" && s.name != "BITS" &&
      isBareValueList()) {
    // "TruthValue { TRUE FALSE }": the values that a named type already
    // defines, repeated without their numbers; they add nothing to the type.
    report(DiagId::warn_value_list_ignored, tok(), {quoted(s.name)});
    skipBalanced();
  } else if (tok().is(TokenKind::LBrace)) {
    if (!parseNamedNumbers(s.items)) return false;
  }
  if (tok().is(TokenKind::LParen)) return parseConstraint(s.constraint);
  return true;
}

// A '{' list of bare names, with or without ',' between them, up to its '}'.
bool Parser::isBareValueList() const {
  if (!tok().is(TokenKind::LBrace)) return false;
  size_t i = 1;
  for (; peek(i).is(TokenKind::Identifier) || peek(i).is(TokenKind::Comma); ++i) {
  }
  return i > 1 && peek(i).is(TokenKind::RBrace);
}

// namedNumbers ::= '{' name '(' number ')' { ',' name '(' number ')' } '}'
bool Parser::parseNamedNumbers(std::vector<NamedNumber>& items) {
  consume();
  for (;;) {
    Token name = tok();
    if (size_t n = digitLabelLength()) {
      // "10baseT(1)": a number and a name written together, taken as one label.
      const Token& last = peek(n - 1);
      name.kind = TokenKind::Identifier;
      name.length = last.offset + last.length - name.offset;
      name.spelling = std::string_view(name.spelling.data(), name.length);
      report(DiagId::warn_digit_label, tok(), {quoted(name.spelling)});
      for (size_t i = 0; i < n; ++i) consume();
    } else if (tok().is(TokenKind::Identifier)) {
      consume();
      checkName(name);
    } else {
      expected(items.empty() ? "a named number such as 'up(1)'" : "a named number or '}'");
      return false;
    }
    if (!expect(TokenKind::LParen, "'(' and a number after " + quoted(name.spelling))) return false;
    if (!tok().is(TokenKind::Number)) {
      expected("a number for " + quoted(name.spelling));
      return false;
    }
    NamedNumber item;
    item.name = std::string(name.spelling);
    if (!parseSignedNumber(consume(), item.value)) return false;
    if (!expect(TokenKind::RParen, "')' after the number of " + quoted(name.spelling))) return false;
    items.push_back(std::move(item));
    ListStep step = braceListSeparator("',' or '}' after " + quoted(name.spelling), startsNamedNumber());
    if (step != ListStep::Next) return step == ListStep::Closed;
  }
}

// constraint ::= '(' ( SIZE '(' ranges ')' | ranges ) ')'      (kept as written)
bool Parser::parseConstraint(std::string& text) {
  uint32_t from = tok().offset;
  if (tok().is(TokenKind::LParen) && peek(1).is(TokenKind::RParen)) {
    consume();
    expected("a range or SIZE inside '( )'");
    return false;
  }
  if (!skipBalanced("')' to close the constraint")) return false;
  const Token& last = tokens_[pos_ - 1];
  text = sourceText(from, last.offset + last.length);
  return true;
}

// members ::= '{' name type { ',' name type } '}'
bool Parser::parseMembers(std::vector<Syntax::Member>& members) {
  if (!expect(TokenKind::LBrace, "'{' to open the list of members")) return false;
  for (;;) {
    if (!tok().is(TokenKind::Identifier)) {
      expected(members.empty() ? "a member name" : "a member name or '}'");
      return false;
    }
    Syntax::Member m;
    Token name = consume();
    while (tok().is(TokenKind::Identifier) && !startsUpper(tok().spelling) && peek(1).is(TokenKind::Identifier)) {
      // A word left over from a comment wrapped onto the next line
      // ("-- smooth round trip" / "delay"): the member is the next name.
      report(DiagId::warn_stray_member_word, name, {quoted(name.spelling)});
      name = consume();
    }
    checkName(name);
    m.name = std::string(name.spelling);
    m.syntax = std::make_unique<Syntax>();
    if (!parseSyntax(*m.syntax)) return false;
    members.push_back(std::move(m));
    ListStep step = braceListSeparator("',' or '}' after the member " + quoted(name.spelling), startsMember());
    if (step != ListStep::Next) return step == ListStep::Closed;
  }
}

}  // namespace smi
