// Finding modules in text documents: which lines open and close a module,
// and which lines are page layout.
#include <gtest/gtest.h>

#include "compiler/smi/document_extract.h"

namespace {

// One document and the modules extractModules should find in it, in order.
struct Case {
  const char* name;
  const char* text;
  // "NAME first-last" per module found.
  std::vector<std::string> modules;
};

// Renders each module as its name plus its first and last line numbers, counted from 1 as the
// cases show, so a whole result compares as one vector.
std::vector<std::string> found(const smi::ExtractedDocument& doc) {
  std::vector<std::string> out;
  for (const auto& m : doc.modules)
    out.push_back(m.name + " " + std::to_string(m.firstLine) + "-" + std::to_string(m.lastLine));
  return out;
}

TEST(DocumentExtractTest, ModulesFoundInText) {
  // The cases cover several things. A module head may break across lines. Some text does not count
  // as a module: an IMPLICIT TAGS module, or a head inside prose. An END may belong to a macro, a
  // string or a comment. A missing END closes the module at the line before the next head, or at
  // the last line.
  const Case cases[] = {
      {"PlainModuleFile", "-- a comment\nA-MIB DEFINITIONS ::= BEGIN\nx OBJECT IDENTIFIER ::= { y 1 }\nEND\n",
       {"A-MIB 2-4"}},
      {"HeadOverSeveralLines", "A-MIB DEFINITIONS\n  ::=\n  BEGIN\nEND -- of A-MIB\n", {"A-MIB 1-4"}},
      {"BeginOnTheNextLine", "A-MIB DEFINITIONS ::=\nBEGIN\nEND\n", {"A-MIB 1-3"}},
      {"OidAfterTheName", "A-MIB { iso 3 } DEFINITIONS ::= BEGIN\nEND\n", {"A-MIB 1-2"}},
      {"ProtocolSyntaxModuleIsNotAMibModule", "P DEFINITIONS IMPLICIT TAGS ::= BEGIN\nEND\n", {}},
      {"MacroInsideKeepsTheModuleOpen",
       "A-SMI DEFINITIONS ::= BEGIN\nM MACRO ::=\nBEGIN\nTYPE NOTATION ::= \"X\"\nEND\nx OBJECT IDENTIFIER ::= { y 1 }\nEND\n",
       {"A-SMI 1-7"}},
      {"EndInsideAStringOrACommentIsText",
       "A-MIB DEFINITIONS ::= BEGIN\nx OBJECT IDENTIFIER -- \"\n::= { y 1 }\nd DESCRIPTION \"text\nEND\nmore\"\nEND\n",
       {"A-MIB 1-7"}},
      {"MissingEndClosesAtTheNextModule", "A-MIB DEFINITIONS ::= BEGIN\nx ::= 1\nB-MIB DEFINITIONS ::= BEGIN\nEND\n",
       {"A-MIB 1-2", "B-MIB 3-4"}},
      {"MissingEndAtTheEndOfTheDocument", "A-MIB DEFINITIONS ::= BEGIN\nx ::= 1\n", {"A-MIB 1-2"}},
      {"ModuleNamedInProseIsNotOne", "The A-MIB DEFINITIONS ::= BEGIN line opens it.\n", {}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since all cases share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(smi::extractModules(c.text)), c.modules);
  }
}

// The page layout of an RFC: footer, form feed, running header; also a
// header whose form feed was lost, and a form feed at the start of the
// header line. Kept lines are unchanged and keep their numbers.
TEST(DocumentExtractTest, PageLayoutIsLeftOutAndLinesKeepTheirNumbers) {
  // The trailing numbers are the line numbers the expectations below use.
  const char* text =
      "   A-MIB DEFINITIONS ::= BEGIN\n"                                             // 1
      "   x OBJECT-TYPE\n"                                                           // 2
      "\n"                                                                           // 3
      "Writer                     Standards Track                     [Page 4]\n"   // 4
      "\f\n"                                                                         // 5
      "RFC 9999                  Sample                           March 2001\n"     // 6
      "\n"                                                                           // 7
      "       SYNTAX Integer32\n"                                                    // 8
      "Writer                     Standards Track                     [Page 5]\n"   // 9
      "\fRFC 9999                 Sample                           March 2001\n"    // 10
      "       MAX-ACCESS read-only\n"                                                // 11
      "RFC 9999                  Sample                           March 2001\n"     // 12
      "   END\n";                                                                    // 13
  smi::ExtractedDocument doc = smi::extractModules(text);
  EXPECT_EQ(found(doc), std::vector<std::string>{"A-MIB 1-13"});
  std::vector<bool> layout(13, false);
  for (int line : {4, 5, 6, 9, 10, 12}) layout[static_cast<size_t>(line - 1)] = true;
  EXPECT_EQ(doc.pageLayout, layout);
  // Layout lines become empty instead of being removed, so the text still has 13 lines and the
  // module's lines keep their numbers.
  EXPECT_EQ(doc.text,
            "   A-MIB DEFINITIONS ::= BEGIN\n   x OBJECT-TYPE\n\n\n\n\n\n       SYNTAX Integer32\n\n\n"
            "       MAX-ACCESS read-only\n\n   END\n");
  // The module's source leaves out every empty line, original or blanked, and the three spaces
  // each kept line starts with, so SYNTAX keeps four of its seven.
  EXPECT_EQ(smi::moduleSourceText(doc, doc.modules[0]),
            "A-MIB DEFINITIONS ::= BEGIN\nx OBJECT-TYPE\n    SYNTAX Integer32\n    MAX-ACCESS read-only\nEND\n");
}

}  // namespace
