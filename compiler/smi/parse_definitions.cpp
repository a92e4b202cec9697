// The macro invocations of SMIv1 and SMIv2: OBJECT-TYPE, MODULE-IDENTITY,
// OBJECT-IDENTITY, NOTIFICATION-TYPE, TRAP-TYPE, the groups, compliances and
// capabilities, TEXTUAL-CONVENTION, and MACRO definitions (skipped).
//
// Clauses are taken in any order, as real modules write them; a clause this
// parser does not know is skipped with a warning.
#include "compiler/smi/parser.h"

namespace smi {

namespace {

constexpr std::string_view kAccessValues[] = {"read-only",     "read-write",   "write-only",
                                              "not-accessible", "read-create", "accessible-for-notify"};
constexpr std::string_view kStatusValues[] = {"current", "deprecated", "obsolete", "mandatory", "optional"};

template <size_t N>
bool oneOf(std::string_view w, const std::string_view (&set)[N]) {
  for (auto s : set)
    if (s == w) return true;
  return false;
}

// Keeps a string's text as written, except that CR LF line ends become LF.
std::string textOf(const Token& t) {
  std::string_view v = t.stringValue();
  std::string s;
  s.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    if (!(v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n')) s += v[i];
  return s;
}

}  // namespace

bool Parser::parseStringClause(std::optional<std::string>& out, std::string_view clause) {
  consume();
  if (!tok().is(TokenKind::String)) {
    expected("a string after " + std::string(clause));
    return false;
  }
  out = textOf(consume());
  return true;
}

// status ::= STATUS ( current | deprecated | obsolete | mandatory | optional )
bool Parser::parseStatusClause(Definition& d) {
  consume();
  if (!tok().is(TokenKind::Identifier) || !oneOf(tok().spelling, kStatusValues)) {
    expected("a status (current, deprecated, obsolete, mandatory or optional)");
    return false;
  }
  d.status = std::string(consume().spelling);
  return true;
}

// tail ::= '::=' oidValue
bool Parser::parseTail(Definition& d) {
  if (!tok().is(TokenKind::Assign)) {
    expected("'::=' after the clauses of " + quoted(d.name));
    return false;
  }
  consume();
  return parseOidValue(d.oid);
}

bool Parser::skipUnknownClause(const Definition& d, std::string_view macro,
                               std::initializer_list<std::string_view> known) {
  if (!tok().is(TokenKind::Identifier) || atAssignmentStart()) {
    expected("'::=' after the clauses of " + quoted(d.name));
    return false;
  }
  report(DiagId::warn_unknown_clause, tok(), {quoted(tok().spelling), std::string(macro), quoted(d.name)});
  consume();
  for (;;) {
    if (atEnd() || tok().is(TokenKind::Assign) || atAssignmentStart()) return true;
    if (tok().is(TokenKind::Identifier)) {
      for (auto k : known)
        if (tok().spelling == k) return true;
    }
    if (!skipBalanced()) return false;
  }
}

// objectType ::= OBJECT-TYPE SYNTAX type [ UNITS text ] ( ACCESS | MAX-ACCESS ) access
//                STATUS status [ DESCRIPTION text ] [ REFERENCE text ]
//                [ INDEX '{' index '}' | AUGMENTS '{' name '}' ] [ DEFVAL '{' value '}' ]
//                '::=' oidValue
bool Parser::parseObjectType(Definition& d) {
  static const std::initializer_list<std::string_view> known = {
      "SYNTAX", "UNITS", "ACCESS", "MAX-ACCESS", "STATUS", "DESCRIPTION", "REFERENCE", "INDEX", "AUGMENTS", "DEFVAL"};
  while (!tok().is(TokenKind::Assign)) {
    const Token& t = tok();
    bool ok = true;
    if (t.isKeyword("SYNTAX")) {
      consume();
      d.syntax.emplace();
      ok = parseSyntax(*d.syntax);
    } else if (t.isKeyword("UNITS")) {
      ok = parseStringClause(d.units, "UNITS");
    } else if (t.isKeyword("ACCESS") || t.isKeyword("MAX-ACCESS")) {
      std::string clause(consume().spelling);
      if (!tok().is(TokenKind::Identifier) || !oneOf(tok().spelling, kAccessValues)) {
        expected("an access value after " + clause +
                 " (read-only, read-write, write-only, read-create, not-accessible or accessible-for-notify)");
        return false;
      }
      d.access = std::string(consume().spelling);
    } else if (t.isKeyword("STATUS")) {
      ok = parseStatusClause(d);
    } else if (t.isKeyword("DESCRIPTION")) {
      ok = parseStringClause(d.description, "DESCRIPTION");
    } else if (t.isKeyword("REFERENCE")) {
      ok = parseStringClause(d.reference, "REFERENCE");
    } else if (t.isKeyword("INDEX")) {
      ok = parseIndex(d.index);
    } else if (t.isKeyword("AUGMENTS")) {
      consume();
      std::vector<std::string> names;
      ok = parseNameList(names, "the augmented row");
      if (ok && !names.empty()) d.augments = names.front();
    } else if (t.isKeyword("DEFVAL")) {
      consume();
      ok = parseDefval(d.defval);
    } else {
      ok = skipUnknownClause(d, "OBJECT-TYPE", known);
    }
    if (!ok) return false;
  }
  bool complete = true;
  auto require = [&](bool present, const char* clause) {
    if (present) return;
    report(DiagId::err_missing_clause, tok(), {clause, "OBJECT-TYPE", quoted(d.name), describe(tok())});
    complete = false;
  };
  require(d.syntax.has_value(), "SYNTAX");
  require(!d.access.empty(), "ACCESS or MAX-ACCESS");
  require(!d.status.empty(), "STATUS");
  // A missing clause is reported, and the definition is still read to its
  // end, so parsing goes on with the next one.
  (void)complete;
  return parseTail(d);
}

// moduleIdentity ::= MODULE-IDENTITY LAST-UPDATED text ORGANIZATION text CONTACT-INFO text
//                    DESCRIPTION text { REVISION text DESCRIPTION text } '::=' oidValue
bool Parser::parseModuleIdentity(Definition& d) {
  static const std::initializer_list<std::string_view> known = {"LAST-UPDATED", "ORGANIZATION", "CONTACT-INFO",
                                                                "DESCRIPTION", "REVISION"};
  bool inRevision = false;
  while (!tok().is(TokenKind::Assign)) {
    const Token& t = tok();
    bool ok = true;
    std::optional<std::string> ignored;
    if (t.isKeyword("LAST-UPDATED")) {
      ok = parseStringClause(ignored, "LAST-UPDATED");
      if (ok && ignored && lastUpdated_.empty()) lastUpdated_ = *ignored;
    } else if (t.isKeyword("ORGANIZATION") || t.isKeyword("CONTACT-INFO")) {
      std::string clause(t.spelling);
      ok = parseStringClause(ignored, clause);
    } else if (t.isKeyword("DESCRIPTION")) {
      ok = parseStringClause(inRevision ? ignored : d.description, "DESCRIPTION");
    } else if (t.isKeyword("REVISION")) {
      inRevision = true;
      ok = parseStringClause(ignored, "REVISION");
      if (ok && !tok().isKeyword("DESCRIPTION")) {
        expected("DESCRIPTION after the REVISION date");
        return false;
      }
    } else {
      ok = skipUnknownClause(d, "MODULE-IDENTITY", known);
    }
    if (!ok) return false;
  }
  return parseTail(d);
}

// objectIdentity ::= OBJECT-IDENTITY STATUS status DESCRIPTION text [ REFERENCE text ] '::=' oidValue
bool Parser::parseObjectIdentity(Definition& d) {
  static const std::initializer_list<std::string_view> known = {"STATUS", "DESCRIPTION", "REFERENCE"};
  while (!tok().is(TokenKind::Assign)) {
    bool ok;
    if (tok().isKeyword("STATUS")) ok = parseStatusClause(d);
    else if (tok().isKeyword("DESCRIPTION")) ok = parseStringClause(d.description, "DESCRIPTION");
    else if (tok().isKeyword("REFERENCE")) ok = parseStringClause(d.reference, "REFERENCE");
    else ok = skipUnknownClause(d, "OBJECT-IDENTITY", known);
    if (!ok) return false;
  }
  return parseTail(d);
}

// notificationType ::= NOTIFICATION-TYPE [ OBJECTS '{' names '}' ] STATUS status
//                      DESCRIPTION text [ REFERENCE text ] '::=' oidValue
bool Parser::parseNotificationType(Definition& d) {
  static const std::initializer_list<std::string_view> known = {"OBJECTS", "STATUS", "DESCRIPTION", "REFERENCE"};
  while (!tok().is(TokenKind::Assign)) {
    bool ok;
    if (tok().isKeyword("OBJECTS")) {
      consume();
      ok = parseNameList(d.objects, "an object name");
    } else if (tok().isKeyword("STATUS")) {
      ok = parseStatusClause(d);
    } else if (tok().isKeyword("DESCRIPTION")) {
      ok = parseStringClause(d.description, "DESCRIPTION");
    } else if (tok().isKeyword("REFERENCE")) {
      ok = parseStringClause(d.reference, "REFERENCE");
    } else {
      ok = skipUnknownClause(d, "NOTIFICATION-TYPE", known);
    }
    if (!ok) return false;
  }
  return parseTail(d);
}

// trapType ::= TRAP-TYPE ENTERPRISE ( name | oidValue ) [ VARIABLES '{' names '}' ]
//              [ DESCRIPTION text ] [ REFERENCE text ] '::=' number
bool Parser::parseTrapType(Definition& d) {
  static const std::initializer_list<std::string_view> known = {"ENTERPRISE", "VARIABLES", "DESCRIPTION",
                                                                "REFERENCE"};
  while (!tok().is(TokenKind::Assign)) {
    bool ok = true;
    if (tok().isKeyword("ENTERPRISE")) {
      consume();
      if (tok().is(TokenKind::LBrace)) {
        ok = parseOidValue(d.oid);
      } else if (tok().is(TokenKind::Identifier)) {
        d.oid = {OidComponent{std::string(consume().spelling), std::nullopt}};
      } else {
        expected("an enterprise name or '{' after ENTERPRISE");
        return false;
      }
    } else if (tok().isKeyword("VARIABLES")) {
      consume();
      ok = parseNameList(d.objects, "a variable name");
    } else if (tok().isKeyword("DESCRIPTION")) {
      ok = parseStringClause(d.description, "DESCRIPTION");
    } else if (tok().isKeyword("REFERENCE")) {
      ok = parseStringClause(d.reference, "REFERENCE");
    } else {
      ok = skipUnknownClause(d, "TRAP-TYPE", known);
    }
    if (!ok) return false;
  }
  bool complete = true;
  if (d.oid.empty()) {
    report(DiagId::err_missing_clause, tok(), {"ENTERPRISE", "TRAP-TYPE", quoted(d.name), describe(tok())});
    complete = false;
  }
  consume();
  if (!tok().is(TokenKind::Number)) {
    expected("a trap number after '::='");
    return false;
  }
  (void)complete;  // reported; the definition is still read to its end
  return parseArc(consume(), d.trapNumber);
}

// group ::= ( OBJECT-GROUP | NOTIFICATION-GROUP ) ( OBJECTS | NOTIFICATIONS ) '{' names '}'
//           STATUS status DESCRIPTION text [ REFERENCE text ] '::=' oidValue
bool Parser::parseGroup(Definition& d, std::string_view listKeyword) {
  const char* macro = listKeyword == "OBJECTS" ? "OBJECT-GROUP" : "NOTIFICATION-GROUP";
  const std::initializer_list<std::string_view> known = {listKeyword, "STATUS", "DESCRIPTION", "REFERENCE"};
  while (!tok().is(TokenKind::Assign)) {
    bool ok;
    if (tok().isKeyword(listKeyword)) {
      consume();
      ok = parseNameList(d.objects, "a member name");
    } else if (tok().isKeyword("STATUS")) {
      ok = parseStatusClause(d);
    } else if (tok().isKeyword("DESCRIPTION")) {
      ok = parseStringClause(d.description, "DESCRIPTION");
    } else if (tok().isKeyword("REFERENCE")) {
      ok = parseStringClause(d.reference, "REFERENCE");
    } else {
      ok = skipUnknownClause(d, macro, known);
    }
    if (!ok) return false;
  }
  return parseTail(d);
}

// compliance ::= MODULE-COMPLIANCE STATUS status DESCRIPTION text [ REFERENCE text ] moduleParts '::=' oidValue
// capabilities ::= AGENT-CAPABILITIES PRODUCT-RELEASE text STATUS status DESCRIPTION text
//                  [ REFERENCE text ] supportsParts '::=' oidValue
// Only the heading clauses are kept; the module and supports parts (MODULE,
// MANDATORY-GROUPS, GROUP, OBJECT, SUPPORTS, VARIATION, ...) are read over.
bool Parser::parseComplianceLike(Definition& d) {
  bool inBody = false;
  while (!tok().is(TokenKind::Assign)) {
    if (atEnd() || (atAssignmentStart() && !tok().isKeyword("OBJECT"))) {
      expected("'::=' after the clauses of " + quoted(d.name));
      return false;
    }
    const Token& t = tok();
    bool ok = true;
    std::optional<std::string> ignored;
    if (t.isKeyword("MODULE") || t.isKeyword("SUPPORTS")) {
      inBody = true;
      consume();
    } else if (t.isKeyword("STATUS") && !inBody) {
      ok = parseStatusClause(d);
    } else if (t.isKeyword("DESCRIPTION") || t.isKeyword("REFERENCE") || t.isKeyword("PRODUCT-RELEASE")) {
      std::optional<std::string>& target =
          inBody || t.isKeyword("PRODUCT-RELEASE") ? ignored : (t.isKeyword("DESCRIPTION") ? d.description : d.reference);
      std::string clause(t.spelling);
      ok = parseStringClause(target, clause);
    } else {
      ok = skipBalanced();
    }
    if (!ok) return false;
  }
  return parseTail(d);
}

// textualConvention ::= TEXTUAL-CONVENTION [ DISPLAY-HINT text ] STATUS status
//                       DESCRIPTION text [ REFERENCE text ] SYNTAX type
bool Parser::parseTextualConvention(Definition& d) {
  static const std::initializer_list<std::string_view> known = {"DISPLAY-HINT", "STATUS", "DESCRIPTION",
                                                                "REFERENCE", "SYNTAX"};
  while (!tok().isKeyword("SYNTAX")) {
    bool ok;
    if (tok().isKeyword("DISPLAY-HINT")) ok = parseStringClause(d.displayHint, "DISPLAY-HINT");
    else if (tok().isKeyword("STATUS")) ok = parseStatusClause(d);
    else if (tok().isKeyword("DESCRIPTION")) ok = parseStringClause(d.description, "DESCRIPTION");
    else if (tok().isKeyword("REFERENCE")) ok = parseStringClause(d.reference, "REFERENCE");
    else if (tok().is(TokenKind::Assign) || atEnd() || atAssignmentStart()) {
      expected("SYNTAX in TEXTUAL-CONVENTION " + quoted(d.name));
      return false;
    } else {
      ok = skipUnknownClause(d, "TEXTUAL-CONVENTION", known);
    }
    if (!ok) return false;
  }
  consume();
  d.syntax.emplace();
  if (!parseSyntax(*d.syntax)) return false;
  // SYNTAX is the last clause; the others written after it still belong to
  // the convention, since nothing else can begin with them.
  for (;;) {
    bool ok;
    const Token& t = tok();
    if (t.isKeyword("DISPLAY-HINT") || t.isKeyword("STATUS") || t.isKeyword("DESCRIPTION") ||
        t.isKeyword("REFERENCE")) {
      report(DiagId::warn_clause_after_syntax, t, {quoted(t.spelling), quoted(d.name)});
    } else {
      return true;
    }
    if (t.isKeyword("DISPLAY-HINT")) ok = parseStringClause(d.displayHint, "DISPLAY-HINT");
    else if (t.isKeyword("STATUS")) ok = parseStatusClause(d);
    else if (t.isKeyword("DESCRIPTION")) ok = parseStringClause(d.description, "DESCRIPTION");
    else ok = parseStringClause(d.reference, "REFERENCE");
    if (!ok) return false;
  }
}

// macroDefinition ::= NAME MACRO '::=' BEGIN ... END     (the body is not interpreted)
bool Parser::parseMacroBody() {
  if (!expect(TokenKind::Assign, "'::=' after MACRO")) return false;
  if (!expectKeyword("BEGIN", "'BEGIN' to open the MACRO body")) return false;
  while (!tok().isKeyword("END")) {
    if (atEnd()) {
      expected("'END' to close the MACRO body");
      return false;
    }
    consume();
  }
  consume();
  return true;
}

// valueAssignment ::= valueName type '::=' value    (values other than identifiers are not kept)
bool Parser::parseOtherValueAssignment() {
  Syntax ignored;
  if (!parseSyntax(ignored)) return false;
  if (!expect(TokenKind::Assign, "'::=' after the value's type")) return false;
  if (atEnd() || tok().isKeyword("END")) {
    expected("a value after '::='");
    return false;
  }
  return skipBalanced();
}

}  // namespace smi
