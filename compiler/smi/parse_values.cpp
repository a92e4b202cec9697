// Values: object identifier values, numbers, DEFVAL, INDEX and name lists.
#include "compiler/smi/parser.h"

#include <charconv>

namespace smi {

// oidValue ::= '{' component+ '}'
// component ::= name | name '(' number ')' | number | ModuleName '.' name
bool Parser::parseOidValue(std::vector<OidComponent>& out) {
  if (!expect(TokenKind::LBrace, "'{' to open an object identifier value")) return false;
  out.clear();
  while (!tok().is(TokenKind::RBrace)) {
    OidComponent c;
    if (tok().is(TokenKind::Number)) {
      if (!parseArc(consume(), c.number.emplace())) return false;
    } else if (tok().is(TokenKind::Identifier)) {
      Token name = consume();
      if (tok().is(TokenKind::Dot) && peek(1).is(TokenKind::Identifier)) {  // ModuleName.name
        consume();
        name = consume();
      }
      c.name = std::string(name.spelling);
      if (tryConsume(TokenKind::LParen)) {
        if (!tok().is(TokenKind::Number)) {
          expected("a number inside " + quoted(name.spelling) + "( )");
          return false;
        }
        if (!parseArc(consume(), c.number.emplace())) return false;
        if (!expect(TokenKind::RParen, "')' after the number of " + quoted(name.spelling))) return false;
      }
    } else {
      expected(out.empty() ? "a name or number in the object identifier value" : "a name, a number or '}'");
      return false;
    }
    out.push_back(std::move(c));
  }
  if (out.empty()) {
    expected("a name or number in the object identifier value");
    return false;
  }
  consume();
  return true;
}

bool Parser::parseArc(const Token& t, uint32_t& out) {
  const char* b = t.spelling.data();
  const char* e = b + t.spelling.size();
  auto [p, ec] = std::from_chars(b, e, out);
  if (ec != std::errc() || p != e) {
    report(DiagId::err_bad_number, t, {quoted(t.spelling), "0..4294967295"});
    return false;
  }
  return true;
}

bool Parser::parseSignedNumber(const Token& t, int64_t& out) {
  const char* b = t.spelling.data();
  const char* e = b + t.spelling.size();
  auto [p, ec] = std::from_chars(b, e, out);
  if (ec != std::errc() || p != e) {
    report(DiagId::err_bad_number, t, {quoted(t.spelling), "a 64-bit signed number"});
    return false;
  }
  return true;
}

std::string Parser::sourceText(uint32_t from, uint32_t to) const {
  std::string_view text = file_.text();
  if (from > text.size()) from = static_cast<uint32_t>(text.size());
  if (to > text.size()) to = static_cast<uint32_t>(text.size());
  return std::string(text.substr(from, to > from ? to - from : 0));
}

// defval ::= '{' value '}'      (kept as the text between the braces; real
// modules write numbers, names, strings, bit sets, identifiers and worse)
bool Parser::parseDefval(std::string& text) {
  if (!tok().is(TokenKind::LBrace)) {
    expected("'{' after DEFVAL");
    return false;
  }
  const Token open = tok();
  if (!skipBalanced("'}' to close the DEFVAL")) return false;
  const Token& close = tokens_[pos_ - 1];
  text = sourceText(open.offset + 1, close.offset);
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  return true;
}

// index ::= INDEX '{' [ IMPLIED ] item { ',' [ IMPLIED ] item } '}'
// An item is an object name, or in SMIv1 a type ("OCTET STRING", "NetworkAddress").
bool Parser::parseIndex(std::vector<IndexItem>& out) {
  consume();
  if (!expect(TokenKind::LBrace, "'{' after INDEX")) return false;
  for (;;) {
    IndexItem item;
    item.implied = tryConsumeKeyword("IMPLIED");
    if (!tok().is(TokenKind::Identifier)) {
      expected(out.empty() ? "an index object name" : "an index object name or '}'");
      return false;
    }
    Token first = consume();
    item.name = std::string(first.spelling);
    // Multi-word types of SMIv1 ("OCTET STRING"); an object name after a
    // name is the next item with its ',' missing.
    auto upper = [](std::string_view w) { return w[0] >= 'A' && w[0] <= 'Z'; };
    while (tok().is(TokenKind::Identifier) && upper(first.spelling) && upper(tok().spelling) &&
           !tok().isKeyword("IMPLIED")) {
      item.name += ' ';
      item.name += consume().spelling;
    }
    out.push_back(std::move(item));
    ListStep step = braceListSeparator("',' or '}' in the INDEX", startsListName() || tok().isKeyword("IMPLIED"));
    if (step != ListStep::Next) return step == ListStep::Closed;
  }
}

// names ::= '{' name { ',' name } '}'
bool Parser::parseNameList(std::vector<std::string>& out, std::string_view what) {
  if (!expect(TokenKind::LBrace, "'{' to open the list")) return false;
  if (tryConsume(TokenKind::RBrace)) return true;  // an empty list, seen in vendor modules
  for (;;) {
    if (!tok().is(TokenKind::Identifier)) {
      expected(what);
      return false;
    }
    out.emplace_back(consume().spelling);
    ListStep step = braceListSeparator("',' or '}' in the list", startsListName());
    if (step != ListStep::Next) return step == ListStep::Closed;
  }
}

}  // namespace smi
