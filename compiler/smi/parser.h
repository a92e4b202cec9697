// Recursive-descent parser for SMIv1 and SMIv2 module text. One parseX() per
// grammar rule, the rule written above each; the rules are spread over
// parser.cpp (modules, imports, assignments), parse_definitions.cpp (the
// macro invocations such as OBJECT-TYPE), parse_types.cpp (syntaxes) and
// parse_values.cpp (identifier values, DEFVAL, name lists).
//
// On an error the parser reports it, skips to the next assignment and goes
// on, so that every error of a module is reported in one run.
#pragma once

#include <string>
#include <unordered_map>
#include <string_view>
#include <initializer_list>
#include <optional>
#include <vector>

#include "compiler/smi/diagnostics.h"
#include "compiler/smi/module_ast.h"
#include "compiler/smi/source_file.h"
#include "compiler/smi/token.h"

namespace smi {

class Parser {
 public:
  // Deepest nesting of '(', '{' and '[' groups that the parser skips over
  // (constraints, DEFVAL, unknown clauses); real modules nest three or four
  // levels. Pinned by tests/mibcomp/fixtures/broken/DEEP-NESTING-MIB.my.
  static constexpr size_t kMaxBracketDepth = 64;

  Parser(const SourceFile& file, std::vector<Token> tokens, DiagnosticSink& diags);
  // Every module of the file.
  std::vector<Module> parseFile();

 private:
  // ---- tokens ----
  const Token& tok() const { return tokens_[pos_]; }
  const Token& peek(size_t n) const;
  Token consume();
  bool tryConsume(TokenKind kind);
  bool tryConsumeKeyword(std::string_view word);
  bool expect(TokenKind kind, std::string_view what);
  bool expectKeyword(std::string_view word, std::string_view what = {});
  bool atEnd() const { return tok().is(TokenKind::EndOfFile); }
  // After an item of a braced list: ',' (a trailing one before '}' is
  // warned about and accepted) or the closing '}'. With nextItemFollows (the
  // current token plainly begins another item of the list), a missing ',' is
  // warned about and taken as present.
  enum class ListStep { Next, Closed, Failed };
  ListStep braceListSeparator(std::string_view what, bool nextItemFollows = false);
  // Whether the current token begins an item of the list kinds that accept a
  // missing ',': a named number, a SEQUENCE member, a name of a name list.
  bool startsNamedNumber() const;
  bool startsMember() const;
  bool startsListName() const;
  // A label that begins with a digit ("10baseT"): the number of adjacent
  // tokens that spell it, up to its '('; 0 when there is none here.
  size_t digitLabelLength() const;

  // ---- messages ----
  Position position(const Token& t) const;
  DiagLocation location(const Token& t) const;
  Diagnostic& report(DiagId id, const Token& at, std::vector<std::string> args = {});
  void expected(std::string_view what);  // "expected WHAT, found <current token>"
  static std::string describe(const Token& t);

  // ---- recovery ----
  bool atAssignmentStart() const;
  void skipToNextAssignment();
  // Skips one token, or a whole bracketed group with the groups inside it. A
  // group opened deeper than kMaxBracketDepth is reported and fails; so does
  // the end of the file inside a group, reported as "expected UNCLOSED" when
  // that text is given.
  bool skipBalanced(std::string_view unclosed = {});

  // ---- modules (parser.cpp) ----
  bool parseModule(Module& m);
  bool parseImports(Module& m);
  void parseExports();
  bool parseAssignment(Module& m);
  void addDefinition(Module& m, Definition d);

  // ---- macro invocations (parse_definitions.cpp) ----
  bool parseObjectType(Definition& d);
  bool parseModuleIdentity(Definition& d);
  bool parseObjectIdentity(Definition& d);
  bool parseNotificationType(Definition& d);
  bool parseTrapType(Definition& d);
  bool parseGroup(Definition& d, std::string_view listKeyword);
  bool parseComplianceLike(Definition& d);
  bool parseTextualConvention(Definition& d);
  bool parseMacroBody();
  bool parseOtherValueAssignment();
  bool parseStringClause(std::optional<std::string>& out, std::string_view clause);
  bool parseStatusClause(Definition& d);
  bool parseTail(Definition& d);  // ::= { oid }
  bool skipUnknownClause(const Definition& d, std::string_view macro,
                         std::initializer_list<std::string_view> known);

  // ---- syntaxes (parse_types.cpp) ----
  bool parseSyntax(Syntax& s);
  bool parseNamedNumbers(std::vector<NamedNumber>& items);
  bool isBareValueList() const;
  bool parseConstraint(std::string& text);
  bool parseMembers(std::vector<Syntax::Member>& members);

  // ---- values (parse_values.cpp) ----
  bool parseOidValue(std::vector<OidComponent>& out);
  bool parseArc(const Token& t, uint32_t& out);
  bool parseSignedNumber(const Token& t, int64_t& out);
  bool parseDefval(std::string& text);
  bool parseIndex(std::vector<IndexItem>& out);
  bool parseNameList(std::vector<std::string>& out, std::string_view what);
  std::string sourceText(uint32_t from, uint32_t to) const;
  void checkName(const Token& t);

  const SourceFile& file_;
  std::vector<Token> tokens_;
  DiagnosticSink& diags_;
  size_t pos_ = 0;
  std::unordered_map<std::string, size_t> defined_;  // names of the module being parsed
  std::string lastUpdated_;                           // its MODULE-IDENTITY's LAST-UPDATED
};

// True for the SMIv2 macro and keyword names that end an assignment's head.
bool isMacroKeyword(std::string_view word);
// True for the words that open a clause of a macro invocation (SYNTAX,
// STATUS, OBJECTS, ...): such a word never continues a list or a type.
bool isClauseWord(std::string_view word);

}  // namespace smi
