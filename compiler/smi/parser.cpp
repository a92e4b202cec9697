// Modules, imports, exports and the dispatch of assignments.
#include "compiler/smi/parser.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

namespace smi {

namespace {

// isMacroKeyword consults this list both for dispatch and for spotting where a new definition
// begins. MACRO is included so that "Name MACRO ::=" counts as the start of a definition during
// recovery.
constexpr std::string_view kMacroKeywords[] = {
    "OBJECT-TYPE",        "MODULE-IDENTITY",   "OBJECT-IDENTITY",  "NOTIFICATION-TYPE",
    "TRAP-TYPE",          "OBJECT-GROUP",      "NOTIFICATION-GROUP", "MODULE-COMPLIANCE",
    "AGENT-CAPABILITIES", "TEXTUAL-CONVENTION", "MACRO",
};

// Types that may open the head of a plain value assignment ("maxNum INTEGER ::= 5").
constexpr std::string_view kTypeKeywords[] = {
    "INTEGER", "OCTET", "BIT", "BITS", "NULL", "SEQUENCE", "CHOICE",
};

// Importing from any one of these three modules marks the importing module as SMIv2.
bool isSmiV2Module(std::string_view name) {
  return name == "SNMPv2-SMI" || name == "SNMPv2-TC" || name == "SNMPv2-CONF";
}

// Compares both name and number of each component. So {iso 3} and {iso(1) 3} differ, and two
// definitions without object identifiers compare equal here.
bool sameOid(const std::vector<OidComponent>& a, const std::vector<OidComponent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].number != b[i].number) return false;
  return true;
}

}  // namespace

bool isMacroKeyword(std::string_view word) {
  for (auto k : kMacroKeywords)
    if (k == word) return true;
  return false;
}

// Makes sure the token list ends in an end-of-file token placed at the end of the text. peek() and
// consume() then always have a final token to fall back on, and diagnostics at the end of input
// point just past the last character.
Parser::Parser(const SourceFile& file, std::vector<Token> tokens, DiagnosticSink& diags)
    : file_(file), tokens_(std::move(tokens)), diags_(diags) {
  if (tokens_.empty() || !tokens_.back().is(TokenKind::EndOfFile)) {
    Token eof;
    eof.offset = static_cast<uint32_t>(file_.text().size());
    tokens_.push_back(eof);
  }
}

// ---------------------------------------------------------------- tokens

const Token& Parser::peek(size_t n) const {
  // Lookahead past the end yields the final token instead of reading out of range. For example,
  // peek(3) with one token left returns that end token.
  size_t i = pos_ + n;
  return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

// The position never moves past the last token, so calling consume() repeatedly at the end keeps
// returning it. Loops that consume must therefore stop on atEnd() rather than on running out of
// tokens.
Token Parser::consume() {
  Token t = tokens_[pos_];
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return t;
}

bool Parser::tryConsume(TokenKind kind) {
  if (!tok().is(kind)) return false;
  consume();
  return true;
}

bool Parser::tryConsumeKeyword(std::string_view word) {
  if (!tok().isKeyword(word)) return false;
  consume();
  return true;
}

bool Parser::expect(TokenKind kind, std::string_view what) {
  if (tryConsume(kind)) return true;
  expected(what);
  return false;
}

// Has three outcomes. In "{ a, }" the comma is followed by '}', so it warns of a trailing comma,
// eats the '}' and returns Closed. In "{ a b }", where the caller says an item follows, it warns
// of a missing comma and returns Next without consuming anything. Anything else must be '}', or
// the list has Failed.
Parser::ListStep Parser::braceListSeparator(std::string_view what, bool nextItemFollows) {
  if (tryConsume(TokenKind::Comma)) {
    if (!tok().is(TokenKind::RBrace)) return ListStep::Next;
    report(DiagId::warn_trailing_comma, tok(), {describe(tok())});
    consume();
    return ListStep::Closed;
  }
  if (!tok().is(TokenKind::RBrace) && nextItemFollows) {
    report(DiagId::warn_missing_comma, tok(), {describe(tok())});
    return ListStep::Next;
  }
  return expect(TokenKind::RBrace, what) ? ListStep::Closed : ListStep::Failed;
}

namespace {

bool startsLower(std::string_view w) { return !w.empty() && w[0] >= 'a' && w[0] <= 'z'; }
bool startsUpperCase(std::string_view w) { return !w.empty() && w[0] >= 'A' && w[0] <= 'Z'; }

}  // namespace

// Lists the words that open a macro clause, plus END. Callers use it to tell the names in a list
// from the clause that follows the list, as in "{ a, b } STATUS".
bool isClauseWord(std::string_view w) {
  static constexpr std::string_view kWords[] = {
      "SYNTAX", "UNITS", "ACCESS", "MAX-ACCESS", "MIN-ACCESS", "STATUS", "DESCRIPTION", "REFERENCE", "INDEX",
      "AUGMENTS", "DEFVAL", "OBJECTS", "VARIABLES", "NOTIFICATIONS", "ENTERPRISE", "MODULE", "GROUP", "OBJECT",
      "MANDATORY-GROUPS", "WRITE-SYNTAX", "SUPPORTS", "INCLUDES", "VARIATION", "CREATION-REQUIRES",
      "PRODUCT-RELEASE", "LAST-UPDATED", "ORGANIZATION", "CONTACT-INFO", "REVISION", "DISPLAY-HINT", "END"};
  for (auto k : kWords)
    if (k == w) return true;
  return false;
}

// Counts the tokens written together with no gap, starting at a number, and counts them only if
// '(' follows. In "10baseT(1)", "10" ends where "baseT" begins and '(' follows, so the result is
// 2. In "10 baseT(1)" the gap stops the run at 1, and the token after it is not '(', so the result
// is 0.
size_t Parser::digitLabelLength() const {
  if (!tok().is(TokenKind::Number)) return 0;
  size_t n = 1;
  uint32_t end = tok().offset + tok().length;
  for (;; ++n) {
    const Token& t = peek(n);
    if (t.offset != end || !(t.is(TokenKind::Identifier) || t.is(TokenKind::Number))) break;
    end = t.offset + t.length;
  }
  return peek(n).is(TokenKind::LParen) ? n : 0;
}

// Tells braceListSeparator whether the token after a missing ',' looks like the next
// "name(number)" item.
bool Parser::startsNamedNumber() const {
  return (tok().is(TokenKind::Identifier) && peek(1).is(TokenKind::LParen)) || digitLabelLength() > 0;
}

// A member starts with a lower-case name followed by an upper-case type name or a '[' tag. Other
// words are not taken as the start of the next member when a ',' is missing.
bool Parser::startsMember() const {
  return tok().is(TokenKind::Identifier) && startsLower(tok().spelling) &&
         ((peek(1).is(TokenKind::Identifier) && startsUpperCase(peek(1).spelling)) || peek(1).is(TokenKind::LBracket));
}

// A list name must not be a clause word or the head of a new assignment, and it must be followed
// by ',', '}' or a further non-clause word. This keeps "{ a b" from swallowing the clause or
// definition that follows an unclosed list.
bool Parser::startsListName() const {
  if (!tok().is(TokenKind::Identifier) || isClauseWord(tok().spelling) || atAssignmentStart()) return false;
  const Token& n = peek(1);
  return n.is(TokenKind::Comma) || n.is(TokenKind::RBrace) || (n.is(TokenKind::Identifier) && !isClauseWord(n.spelling));
}

// With an empty description, the error names the keyword itself in quotes.
bool Parser::expectKeyword(std::string_view word, std::string_view what) {
  if (tryConsumeKeyword(word)) return true;
  expected(what.empty() ? quoted(word) : std::string(what));
  return false;
}

// ---------------------------------------------------------------- messages

Position Parser::position(const Token& t) const {
  LineColumn lc = file_.locate(t.offset);
  return {lc.line, lc.column};
}

DiagLocation Parser::location(const Token& t) const {
  LineColumn lc = file_.locate(t.offset);
  return {file_.path(), lc.line, lc.column};
}

Diagnostic& Parser::report(DiagId id, const Token& at, std::vector<std::string> args) {
  return diags_.report(id, location(at), std::move(args));
}

// Long strings are cut to 24 characters and followed by "...". An unknown token whose first byte
// is a control or non-ASCII byte is shown as a hex byte, and one with an empty spelling shows as
// byte 0x00.
std::string Parser::describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::EndOfFile: return "end of file";
    case TokenKind::String: {
      std::string_view v = t.stringValue();
      if (v.size() > 24) return "a string \"" + std::string(v.substr(0, 24)) + "...\"";
      return "a string \"" + std::string(v) + "\"";
    }
    case TokenKind::Unknown: {
      unsigned char c = static_cast<unsigned char>(t.spelling.empty() ? 0 : t.spelling[0]);
      if (c < 0x20 || c >= 0x7f) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
        return buf;
      }
      return quoted(t.spelling);
    }
    default: return quoted(t.spelling);
  }
}

// An unknown character is reported as such instead of as "expected X, found Y", because what was
// expected is not the useful part there.
void Parser::expected(std::string_view what) {
  if (tok().is(TokenKind::Unknown)) {
    report(DiagId::err_unexpected_char, tok(), {describe(tok())});
    return;
  }
  report(DiagId::err_expected, tok(), {std::string(what), describe(tok())});
}

// Underscores only draw a warning, and the name is kept as written.
void Parser::checkName(const Token& t) {
  if (t.spelling.find('_') != std::string_view::npos) report(DiagId::warn_underscore, t, {quoted(t.spelling)});
}

// ---------------------------------------------------------------- recovery

bool Parser::atAssignmentStart() const {
  // Decides where parsing resumes after an error, so it must not match a word that sits inside a
  // definition.
  if (!tok().is(TokenKind::Identifier)) return false;
  const Token& n = peek(1);
  // "Name ::=" opens a type assignment; values are never assigned that way,
  // so "current ::=" after a broken clause list is not taken for one.
  if (n.is(TokenKind::Assign)) return tok().spelling[0] >= 'A' && tok().spelling[0] <= 'Z';
  if (n.kind != TokenKind::Identifier) return false;
  // "name OBJECT" counts only when IDENTIFIER and '::=' follow. The clause "OBJECT foo" inside a
  // compliance statement is therefore not taken as a new definition.
  if (n.spelling == "OBJECT") return peek(2).isKeyword("IDENTIFIER") && peek(3).is(TokenKind::Assign);
  // DEFINITIONS after a name means a new module starts here, which also ends recovery inside the
  // current one.
  return isMacroKeyword(n.spelling) || n.spelling == "DEFINITIONS";
}

// Also stops at END, so the module loop can close the module instead of skipping past it.
void Parser::skipToNextAssignment() {
  while (!atEnd() && !tok().isKeyword("END") && !atAssignmentStart()) consume();
}

// Only a closer matching the innermost opener pops the stack; any other closer is consumed as an
// ordinary token. If the current token opens nothing, exactly one token is consumed and the call
// succeeds.
bool Parser::skipBalanced(std::string_view unclosed) {
  auto closerOf = [](TokenKind k) -> std::optional<TokenKind> {
    switch (k) {
      case TokenKind::LBrace: return TokenKind::RBrace;
      case TokenKind::LParen: return TokenKind::RParen;
      case TokenKind::LBracket: return TokenKind::RBracket;
      default: return std::nullopt;
    }
  };
  // At the end of input this fails without reporting anything.
  if (atEnd()) return false;
  // The closers still awaited, innermost last: a stack of its own rather than
  // recursion, so that nesting is limited by kMaxBracketDepth, not the stack.
  std::vector<TokenKind> awaited;
  do {
    if (atEnd()) {
      if (!unclosed.empty()) expected(unclosed);
      return false;
    }
    if (std::optional<TokenKind> close = closerOf(tok().kind)) {
      // Stops at a fixed nesting depth instead of letting hostile input grow the stack without
      // bound.
      if (awaited.size() >= kMaxBracketDepth) {
        report(DiagId::err_nested_too_deep, tok(), {describe(tok()), std::to_string(kMaxBracketDepth)});
        return false;
      }
      awaited.push_back(*close);
    } else if (!awaited.empty() && tok().is(awaited.back())) {
      awaited.pop_back();
    }
    consume();
  } while (!awaited.empty());
  return true;
}

// ---------------------------------------------------------------- modules

// file ::= module+
std::vector<Module> Parser::parseFile() {
  // An empty file gets a single no-module error and yields no modules.
  std::vector<Module> modules;
  if (atEnd()) {
    report(DiagId::err_no_module, tok(), {describe(tok())});
    return modules;
  }
  while (!atEnd()) {
    Module m;
    m.sourcePath = file_.path();
    lastUpdated_.clear();
    // parseModule returns false only when no module head is found. In that case tokens are skipped
    // until a "Name DEFINITIONS" pair. A module whose head or body breaks later is still kept,
    // together with the last-updated value gathered while reading it.
    if (parseModule(m)) {
      m.lastUpdated = lastUpdated_;
      modules.push_back(std::move(m));
      continue;
    }
    // Not a module head: skip to the next one, if any.
    while (!atEnd() && !(tok().is(TokenKind::Identifier) && peek(1).isKeyword("DEFINITIONS"))) consume();
  }
  return modules;
}

// module ::= name [ '{' oid '}' ] DEFINITIONS [ (IMPLICIT|EXPLICIT|AUTOMATIC) TAGS ]
//            '::=' BEGIN [ exports ] [ imports ] assignment* END
bool Parser::parseModule(Module& m) {
  // A module head is a name followed either by DEFINITIONS or by the '{' of a module identifier.
  if (!tok().is(TokenKind::Identifier) || !(peek(1).isKeyword("DEFINITIONS") || peek(1).is(TokenKind::LBrace))) {
    report(DiagId::err_no_module, tok(), {describe(tok())});
    return false;
  }
  Token nameTok = consume();
  m.name = std::string(nameTok.spelling);
  m.where = position(nameTok);
  // A lower-case module name only draws a warning; parsing goes on.
  if (!(m.name[0] >= 'A' && m.name[0] <= 'Z')) report(DiagId::warn_lowercase_module, nameTok, {quoted(m.name)});
  if (tok().is(TokenKind::LBrace)) {
    // The module's object identifier is checked for form and then discarded.
    std::vector<OidComponent> ignored;
    // Returning true keeps the partly read module. The body is not read, and the caller's next
    // round skips to the next module head.
    if (!parseOidValue(ignored)) return true;
  }
  if (!expectKeyword("DEFINITIONS")) return true;
  if (tok().isKeyword("IMPLICIT") || tok().isKeyword("EXPLICIT") || tok().isKeyword("AUTOMATIC")) {
    consume();
    if (!expectKeyword("TAGS")) return true;
  }
  if (!expect(TokenKind::Assign, "'::=' after DEFINITIONS")) return true;
  if (!expectKeyword("BEGIN", "'BEGIN' after '::='")) return true;

  // Duplicates are tracked per module, so the same name in two modules of one file is not flagged.
  defined_.clear();
  if (tok().isKeyword("EXPORTS")) parseExports();
  // After broken imports, one token is dropped so that skipping makes progress, and parsing
  // resumes at the next definition.
  if (tok().isKeyword("IMPORTS") && !parseImports(m)) {
    if (!atEnd()) consume();
    skipToNextAssignment();
  }

  for (;;) {
    if (tryConsumeKeyword("END")) return true;
    // A new module head or the end of input stands in for a missing END. The warning carries a
    // note pointing back at the module's name.
    if (atEnd() || (tok().is(TokenKind::Identifier) && peek(1).isKeyword("DEFINITIONS"))) {
      Diagnostic& d = report(DiagId::warn_missing_end, tok(), {quoted(m.name), describe(tok())});
      Diagnostic note;
      note.id = DiagId::note_module_begins;
      note.where = location(nameTok);
      note.args = {quoted(m.name)};
      d.notes.push_back(std::move(note));
      return true;
    }
    // If a failed assignment consumed nothing, one token is dropped here. Without this, the loop
    // would retry the same token forever.
    size_t before = pos_;
    if (!parseAssignment(m)) {
      if (pos_ == before) consume();
      skipToNextAssignment();
    }
  }
}

// exports ::= EXPORTS symbols ';'     (SMIv1; the list is not kept)
void Parser::parseExports() {
  // The exported names are skipped, not kept. A missing ';' is recognised when a definition or
  // IMPORTS turns up first.
  consume();
  while (!atEnd() && !tok().is(TokenKind::Semicolon)) {
    if (atAssignmentStart() || tok().isKeyword("IMPORTS")) {
      report(DiagId::warn_missing_semicolon, tok(), {describe(tok())});
      return;
    }
    consume();
  }
  tryConsume(TokenKind::Semicolon);
}

// imports ::= IMPORTS ( symbol { ',' symbol } FROM moduleName [ '{' oid '}' ] )* ';'
bool Parser::parseImports(Module& m) {
  consume();
  // Holds the names read since the last FROM. They move to an Import once FROM and the module name
  // are read.
  std::vector<ImportedSymbol> pending;
  for (;;) {
    if (tok().is(TokenKind::Semicolon)) {
      if (!pending.empty()) {
        expected("'FROM' and a module name");
        return false;
      }
      consume();
      return true;
    }
    if (!tok().is(TokenKind::Identifier)) {
      expected(pending.empty() ? "an imported name or ';'" : "',' or 'FROM'");
      return false;
    }
    // FROM closes a group only after at least one name. A leading FROM is an error, so a symbol
    // spelled FROM cannot begin a group.
    if (tok().isKeyword("FROM") && !pending.empty()) {
      consume();
      if (!tok().is(TokenKind::Identifier)) {
        expected("a module name after 'FROM'");
        return false;
      }
      Token modTok = consume();
      Import imp;
      imp.module = std::string(modTok.spelling);
      imp.where = position(modTok);
      imp.symbols = std::move(pending);
      pending.clear();
      if (isSmiV2Module(imp.module)) m.smiV2 = true;
      m.imports.push_back(std::move(imp));
      // An object identifier after the source module's name is skipped, not kept.
      if (tok().is(TokenKind::LBrace) && !skipBalanced()) return false;
      // A missing ';' shows as the first assignment right after the imports.
      if (atAssignmentStart() || tok().isKeyword("END")) {
        report(DiagId::warn_missing_semicolon, tok(), {describe(tok())});
        return true;
      }
      continue;
    }
    if (tok().isKeyword("FROM")) {
      expected("an imported name before 'FROM'");
      return false;
    }
    Token sym = consume();
    pending.push_back({std::string(sym.spelling), position(sym)});
    // "a, FROM" and "a, ;" only draw a trailing-comma warning; the loop then handles FROM or ';'
    // as usual.
    if (tryConsume(TokenKind::Comma)) {
      if (tok().isKeyword("FROM") || tok().is(TokenKind::Semicolon))
        report(DiagId::warn_trailing_comma, tok(), {describe(tok())});
      continue;
    }
    if (!tok().isKeyword("FROM")) {
      expected("',' or 'FROM' after " + quoted(sym.spelling));
      return false;
    }
  }
}

// assignment ::= valueName OBJECT IDENTIFIER '::=' oidValue
//              | valueName MACRO-NAME clauses '::=' value     (OBJECT-TYPE, TRAP-TYPE, ...)
//              | TypeName '::=' ( TEXTUAL-CONVENTION clauses | type )
//              | NAME MACRO '::=' BEGIN ... END
//              | valueName type '::=' value
bool Parser::parseAssignment(Module& m) {
  if (!tok().is(TokenKind::Identifier)) {
    expected("a definition or 'END'");
    return false;
  }
  // The name token is copied because it is consumed below. The token following it is kept as a
  // reference into tokens_, which stays unchanged for the whole parse.
  Token nameTok = tok();
  const Token& next = peek(1);
  Definition d;
  d.name = std::string(nameTok.spelling);
  d.where = position(nameTok);
  bool ok = false;

  // Both the name and MACRO are consumed before the body.
  if (next.isKeyword("MACRO")) {
    consume();
    consume();
    d.kind = DefKind::Macro;
    ok = parseMacroBody();
  } else if (next.is(TokenKind::Assign)) {
    consume();
    consume();
    // "Name ::= TEXTUAL-CONVENTION" is a textual convention; any other right-hand side is read as
    // a type.
    if (tryConsumeKeyword("TEXTUAL-CONVENTION")) {
      d.kind = DefKind::TextualConvention;
      ok = parseTextualConvention(d);
    } else {
      d.kind = DefKind::TypeAssignment;
      d.syntax.emplace();
      ok = parseSyntax(*d.syntax);
    }
  } else if (next.isKeyword("OBJECT") && peek(2).isKeyword("IDENTIFIER")) {
    consume();
    consume();
    consume();
    d.kind = DefKind::ValueAssignment;
    ok = expect(TokenKind::Assign, "'::=' after 'OBJECT IDENTIFIER'") && parseOidValue(d.oid);
  } else if (next.kind == TokenKind::Identifier && isMacroKeyword(next.spelling)) {
    consume();
    Token macro = consume();
    std::string_view w = macro.spelling;
    if (w == "OBJECT-TYPE") {
      d.kind = DefKind::ObjectType;
      ok = parseObjectType(d);
    } else if (w == "MODULE-IDENTITY") {
      d.kind = DefKind::ModuleIdentity;
      m.smiV2 = true;
      ok = parseModuleIdentity(d);
    } else if (w == "OBJECT-IDENTITY") {
      d.kind = DefKind::ObjectIdentity;
      ok = parseObjectIdentity(d);
    } else if (w == "NOTIFICATION-TYPE") {
      d.kind = DefKind::NotificationType;
      ok = parseNotificationType(d);
    } else if (w == "TRAP-TYPE") {
      d.kind = DefKind::TrapType;
      ok = parseTrapType(d);
    } else if (w == "OBJECT-GROUP") {
      d.kind = DefKind::ObjectGroup;
      ok = parseGroup(d, "OBJECTS");
    } else if (w == "NOTIFICATION-GROUP") {
      d.kind = DefKind::NotificationGroup;
      ok = parseGroup(d, "NOTIFICATIONS");
    } else if (w == "MODULE-COMPLIANCE" || w == "AGENT-CAPABILITIES") {
      d.kind = w == "MODULE-COMPLIANCE" ? DefKind::ModuleCompliance : DefKind::AgentCapabilities;
      // Records how many diagnostics exist, so that those raised by this statement can be taken
      // back if it fails.
      const size_t mark = diags_.all().size();
      ok = parseComplianceLike(d);
      if (!ok) {
        // A statement about what agents implement names nothing that other
        // definitions build on: a fault in it costs that statement only.
        bool first = true;
        // Warnings and notes from the failed statement are reissued unchanged. The first error
        // becomes one warning saying the statement was left out, and later errors are dropped. The
        // definition is not added, and the module loop skips to the next assignment.
        for (Diagnostic& f : diags_.takeSince(mark)) {
          if (f.severity() != Severity::Error) {
            diags_.report(f.id, f.where, f.args).notes = std::move(f.notes);
          } else if (first) {
            first = false;
            diags_.report(DiagId::warn_statement_left_out, f.where,
                          {std::string(w), quoted(d.name), quoted(m.name), f.message()});
          }
        }
        return false;
      }
    } else {  // TEXTUAL-CONVENTION without '::='
      // Backs up onto TEXTUAL-CONVENTION so that the error points at it; only the name stays
      // consumed.
      pos_ -= 1;
      expected("'::=' before 'TEXTUAL-CONVENTION'");
      return false;
    }
  } else {
    // "maxNum INTEGER ::= 5" is matched by the keyword list. "limit Gauge32 (0..10) ::= 10" is
    // matched by an upper-case word followed by '('.
    bool typeHead = false;
    if (next.kind == TokenKind::Identifier) {
      for (auto k : kTypeKeywords) typeHead = typeHead || next.spelling == k;
      // "name SomeType ::= value", "name SomeType (range) ::= value"
      typeHead = typeHead || (next.spelling[0] >= 'A' && next.spelling[0] <= 'Z' &&
                              (peek(2).is(TokenKind::Assign) || peek(2).is(TokenKind::LParen)));
    }
    if (!typeHead) {
      // The name is consumed first, so the error is reported at the word after it.
      consume();
      expected("'OBJECT IDENTIFIER', '::=' or a macro such as 'OBJECT-TYPE' after " + quoted(nameTok.spelling));
      return false;
    }
    consume();
    // The value is parsed only to reach the end of the assignment; nothing is stored.
    if (!parseOtherValueAssignment()) return false;
    checkName(nameTok);
    return true;  // a plain value: nothing of it goes into the database
  }
  if (!ok) return false;
  checkName(nameTok);
  addDefinition(m, std::move(d));
  return true;
}

void Parser::addDefinition(Module& m, Definition d) {
  // Types and values are named in separate spaces (ASN.1 tells them apart by
  // the case of the first letter; some vendor modules do not, so the kind decides).
  bool isType = d.kind == DefKind::TypeAssignment || d.kind == DefKind::TextualConvention || d.kind == DefKind::Macro;
  // "T:Foo" and "V:foo" live apart, so a type and a value may share a spelling. For example, "T:X"
  // and "V:X" are both stored without a warning.
  std::string key = (isType ? "T:" : "V:") + d.name;
  // The map keeps the index of the first definition under each key, and later copies never replace
  // it.
  auto [it, inserted] = defined_.try_emplace(key, m.definitions.size());
  if (inserted) {
    m.definitions.push_back(std::move(d));
    return;
  }
  const Definition& first = m.definitions[it->second];
  // "Same" compares only the kind, object identifier, trap number and syntax name and form. Two
  // definitions that differ in members, constraints or descriptions still count as duplicates.
  bool same = first.kind == d.kind && sameOid(first.oid, d.oid) && first.trapNumber == d.trapNumber &&
              (first.syntax.has_value() == d.syntax.has_value()) &&
              (!first.syntax || (first.syntax->name == d.syntax->name && first.syntax->form == d.syntax->form));
  DiagLocation here{file_.path(), d.where.line, d.where.column};
  // An identical repeat draws a duplicate warning and is dropped. A differing one draws a conflict
  // warning and is stored as well, while lookups through defined_ still find the first. Both
  // warnings carry a note at the first definition.
  Diagnostic& diag = diags_.report(same ? DiagId::warn_duplicate_definition : DiagId::warn_conflicting_definition,
                                   here, {quoted(d.name), quoted(m.name)});
  Diagnostic note;
  note.id = DiagId::note_first_definition;
  note.where = {file_.path(), first.where.line, first.where.column};
  note.args = {quoted(d.name)};
  diag.notes.push_back(std::move(note));
  // Vendor modules that place one name twice still load, as both places.
  if (!same) m.definitions.push_back(std::move(d));
}

}  // namespace smi
