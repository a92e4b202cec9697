// The compiler's messages for every fixture module, good and broken, are
// exactly those written beside the faulty text (see diagnostic_expectations.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/smi/compile_source.h"
#include "mibcomp/diagnostic_expectations.h"
#include "mibcomp/test_support.h"

namespace {

struct FixtureCase {
  const char* file;
  bool compiles;  // no errors (warnings allowed)
};

class ParserDiagnosticsTest : public testing::TestWithParam<FixtureCase> {};

// Compiles one fixture on its own, without the loader, and compares the printed messages with its
// annotations. DUPLICATES, UNKNOWN-IMPORT and ORPHAN compile without errors here; their errors
// appear only in the loader tests, where modules are combined.
TEST_P(ParserDiagnosticsTest, MessagesAreExactlyTheAnnotatedOnes) {
  const std::string path = mibtest::fixture(GetParam().file);
  // An empty SourceFile is made first and then filled by load, which reports failure through
  // error.
  smi::SourceFile file("", "");
  std::string error;
  ASSERT_TRUE(smi::SourceFile::load(path, &file, &error)) << error;
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules = smi::compileSource(file, diags);
  std::string printed = smi::renderAll(diags.all());
  EXPECT_EQ(mibtest::compareDiagnostics(mibtest::readExpectations(path, false),
                                        mibtest::parsePrinted(printed, path)),
            "")
      << printed;
  // A fixture marked compiles may still carry warnings; only the presence of errors is compared.
  EXPECT_EQ(!diags.hasErrors(), GetParam().compiles) << printed;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ParserDiagnosticsTest,
                         testing::Values(FixtureCase{"good/FIXTURE-SMI2-MIB.my", true},
                                         FixtureCase{"good/FIXTURE-SMI1-MIB.my", true},
                                         FixtureCase{"good/FIXTURE-USER-MIB.my", true},
                                         FixtureCase{"good/vendor-stuff.txt", true},
                                         FixtureCase{"tolerated/MISSING-END-MIB.my", true},
                                         FixtureCase{"tolerated/TOLERATED-MIB.my", true},
                                         FixtureCase{"tolerated/BROKEN-COMPLIANCE-MIB.my", true},
                                         FixtureCase{"broken/BAD-SYNTAX-MIB.my", false},
                                         FixtureCase{"broken/UNTERMINATED-MIB.my", false},
                                         FixtureCase{"broken/NOT-A-MODULE.my", false},
                                         FixtureCase{"broken/DEEP-NESTING-MIB.my", false},
                                         FixtureCase{"broken/DUPLICATES-MIB.my", true},
                                         FixtureCase{"broken/UNKNOWN-IMPORT-MIB.my", true},
                                         FixtureCase{"broken/ORPHAN-MIB.my", true}),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                           // Builds the test name from the path, since gtest accepts only letters,
                           // digits and '_'. For example, "good/FIXTURE-SMI2-MIB.my" becomes
                           // "good_FIXTURE_SMI2_MIB_my".
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Brackets nested a million levels deep, where the parser skips groups: one
// error at the first bracket too deep, no exhausted stack, and the next
// definition is read.
TEST(ParserDiagnosticsLimitsTest, MillionNestedBracketsEndInOneError) {
  struct Case {
    const char* head;  // the text before the brackets, on the line of the brackets
    char open, close;
    const char* message;
  } cases[] = {
      {"    SYNTAX Integer32 ", '(', ')', "'(' opens a group nested more than 64 levels deep"},
      {"    SYNTAX Integer32\n    MAX-ACCESS read-only\n    STATUS current\n    DEFVAL ", '{', '}',
       "'{' opens a group nested more than 64 levels deep"},
      {"    SYNTAX Integer32\n    MAX-ACCESS read-only\n    STATUS current\n    X-CLAUSE ", '[', ']',
       "'[' opens a group nested more than 64 levels deep"},
  };
  // One million levels, far past the 64-level limit in the messages, so a skip that recursed once
  // per bracket would exhaust the stack.
  constexpr size_t kLevels = 1000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string head = c.head;
    std::string text = "DEEP DEFINITIONS ::= BEGIN\nIMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
                       "a OBJECT-TYPE\n" + head + std::string(kLevels, c.open) + "0" + std::string(kLevels, c.close) +
                       "\n    ::= { enterprises 1 }\n"
                       "b OBJECT IDENTIFIER ::= { enterprises 2 }\nEND\n";
    const unsigned line = 3 + static_cast<unsigned>(std::count(head.begin(), head.end(), '\n')) + 1;
    // When head has no newline, rfind gives npos, and npos + 1 wraps to 0, so the whole head
    // counts. The 65th bracket is the first too deep. For "    SYNTAX Integer32 " (21 characters)
    // the column is 21 + 65 = 86; for "    DEFVAL " (11 characters) it is 76.
    const unsigned column = static_cast<unsigned>(head.size() - (head.rfind('\n') + 1)) + 65;
    smi::SourceFile file("deep.my", text);
    smi::DiagnosticSink diags;
    std::vector<smi::Module> modules = smi::compileSource(file, diags);
    std::vector<mibtest::ExpectedDiag> errors;
    for (const auto& d : mibtest::parsePrinted(smi::renderAll(diags.all()), "deep.my"))
      if (d.severity == "error") errors.push_back(d);
    EXPECT_EQ(errors, (std::vector<mibtest::ExpectedDiag>{{"error", line, column, c.message}}));
    // One module is returned, and its last definition is b. This shows the parser skipped past the
    // deep group and read the next definition.
    ASSERT_EQ(modules.size(), 1u);
    ASSERT_FALSE(modules[0].definitions.empty());
    EXPECT_EQ(modules[0].definitions.back().name, "b");
  }
}

// What the parser keeps of a module: every construct as written, unresolved.
TEST(ParserContentTest, KeepsConstructsAsWritten) {
  smi::SourceFile file("", "");
  std::string error;
  // The parser alone runs here; the checks are on the unresolved Module it builds, not on a
  // database.
  ASSERT_TRUE(smi::SourceFile::load(mibtest::fixture("good/FIXTURE-SMI2-MIB.my"), &file, &error)) << error;
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules = smi::compileSource(file, diags);
  ASSERT_EQ(modules.size(), 1u);
  const smi::Module& m = modules[0];
  EXPECT_EQ(m.name, "FIXTURE-SMI2-MIB");
  EXPECT_TRUE(m.smiV2);
  ASSERT_EQ(m.imports.size(), 3u);
  EXPECT_EQ(m.imports[0].module, "SNMPv2-SMI");
  EXPECT_EQ(m.imports[0].symbols.size(), 14u);
  auto find = [&](const std::string& name) -> const smi::Definition* {
    for (const auto& d : m.definitions)
      if (d.name == name) return &d;
    return nullptr;
  };
  const smi::Definition* entry = find("fxEntry");
  ASSERT_TRUE(entry);
  // fxEntry has two index parts, and only the second, fxKey, is marked IMPLIED.
  ASSERT_EQ(entry->index.size(), 2u);
  EXPECT_FALSE(entry->index[0].implied);
  EXPECT_TRUE(entry->index[1].implied);
  EXPECT_EQ(entry->index[1].name, "fxKey");
  const smi::Definition* mode = find("fxMode");
  ASSERT_TRUE(mode && mode->syntax);
  ASSERT_EQ(mode->syntax->items.size(), 3u);
  EXPECT_EQ(mode->syntax->items[2].name, "off");
  EXPECT_EQ(mode->syntax->items[2].value, -1);
  // DEFVAL is kept as source text: a bare label, a brace list with its spacing, and a quoted hex
  // string with its H suffix.
  EXPECT_EQ(mode->defval, "auto");
  EXPECT_EQ(find("fxColours")->defval, "{ red, blue }");
  EXPECT_EQ(find("fxAddress")->defval, "'c0a80001'H");
  EXPECT_EQ(find("fxExtEntry")->augments, "fxEntry");
  EXPECT_EQ(find("fxSpeed")->units, "megabits per second");
  EXPECT_EQ(find("fxSpeed")->syntax->constraint, "(0..1000)");
  const smi::Definition* identity = find("fixtureSmi2");
  ASSERT_TRUE(identity);
  // The description kept is the module identity's own, not one from a revision clause.
  EXPECT_EQ(identity->description, "A module for the compiler's tests.");  // not a revision's
  const smi::Definition* tc = find("FxShortName");
  ASSERT_TRUE(tc && tc->syntax);
  EXPECT_EQ(tc->kind, smi::DefKind::TextualConvention);
  EXPECT_EQ(tc->syntax->name, "FxName");
  EXPECT_EQ(tc->displayHint, "32a");
  EXPECT_EQ(find("fxCompliance")->description, "What an agent must do.");
  EXPECT_EQ(find("fxCapabilities")->status, "current");
  EXPECT_EQ(find("FIXTURE-MACRO")->kind, smi::DefKind::Macro);
  // A plain value assignment produces no Definition.
  EXPECT_EQ(find("fxMaxValue"), nullptr);  // plain values are not kept
  const smi::Definition* row = find("FxEntry");
  ASSERT_TRUE(row && row->syntax);
  EXPECT_EQ(row->syntax->form, smi::Syntax::Form::Sequence);
  // The row type has 10 members, matching the ten columns fxIndex through fxOid placed under
  // fxEntry in the loader test.
  EXPECT_EQ(row->syntax->members.size(), 10u);
}

TEST(ParserContentTest, TrapTypeAndNamedArcsOfSmiV1) {
  smi::SourceFile file("", "");
  std::string error;
  ASSERT_TRUE(smi::SourceFile::load(mibtest::fixture("good/FIXTURE-SMI1-MIB.my"), &file, &error)) << error;
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules = smi::compileSource(file, diags);
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_FALSE(modules[0].smiV2);
  const smi::Definition* trap = nullptr;
  const smi::Definition* named = nullptr;
  for (const auto& d : modules[0].definitions) {
    if (d.name == "fxOldRestart") trap = &d;
    if (d.name == "fxOldNamed") named = &d;
  }
  ASSERT_TRUE(trap && named);
  EXPECT_EQ(trap->kind, smi::DefKind::TrapType);
  // The TRAP-TYPE keeps its number 7 and, as its OID, only the ENTERPRISE name. The loader later
  // places it at that enterprise's .0.7.
  EXPECT_EQ(trap->trapNumber, 7u);
  ASSERT_EQ(trap->oid.size(), 1u);
  EXPECT_EQ(trap->oid[0].name, "fixtureSmi1");
  EXPECT_EQ(trap->objects, (std::vector<std::string>{"fxOldName", "fxOldState"}));
  // fxOldNamed's OID is written with 8 components. The first is a bare name with no number, and
  // the second is org with its number 3 given alongside.
  ASSERT_EQ(named->oid.size(), 8u);
  EXPECT_EQ(named->oid[1].name, "org");
  EXPECT_EQ(named->oid[1].number, 3u);
  EXPECT_FALSE(named->oid[0].number.has_value());
}

// What a tolerated mistake reads as: the meaning the writer plainly had.
TEST(ParserContentTest, ToleratedMistakesKeepTheirMeaning) {
  smi::SourceFile file("", "");
  std::string error;
  ASSERT_TRUE(smi::SourceFile::load(mibtest::fixture("tolerated/TOLERATED-MIB.my"), &file, &error)) << error;
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules = smi::compileSource(file, diags);
  ASSERT_EQ(modules.size(), 1u);  // kept although its END is missing
  auto find = [&](const std::string& name) -> const smi::Definition* {
    for (const auto& d : modules[0].definitions)
      if (d.name == name) return &d;
    return nullptr;
  };
  auto items = [](const smi::Definition* d) {
    std::string s;
    for (const auto& i : d->syntax->items) s += i.name + "(" + std::to_string(i.value) + ")";
    return s;
  };
  ASSERT_TRUE(find("txMode") && find("txSpeed") && find("txEntry") && find("TxEntry") && find("txEvent"));
  // These are the items as read from the tolerated source. The txSpeed labels include ones that
  // start with a digit and one that is all digits.
  EXPECT_EQ(items(find("txMode")), "auto(1)manual(2)off(3)");
  EXPECT_EQ(items(find("txSpeed")), "10baseT(1)100baseTX(2)1000(3)");
  // TxEntry's sequence and txEntry's index both name txMode as their second part.
  ASSERT_EQ(find("TxEntry")->syntax->members.size(), 4u);
  EXPECT_EQ(find("TxEntry")->syntax->members[1].name, "txMode");
  ASSERT_EQ(find("txEntry")->index.size(), 2u);
  EXPECT_EQ(find("txEntry")->index[1].name, "txMode");
  EXPECT_EQ(find("txEvent")->objects, (std::vector<std::string>{"txMode", "txSpeed"}));
  EXPECT_EQ(find("txTable")->syntax->form, smi::Syntax::Form::SequenceOf);
  EXPECT_EQ(find("txFlag")->syntax->name, "TruthValue");
  // txFlag keeps the type name TruthValue unresolved, so it has no items of its own.
  EXPECT_TRUE(find("txFlag")->syntax->items.empty());
  const smi::Definition* level = find("TxLevel");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->status, "current");
  EXPECT_EQ(level->description, "Clauses after SYNTAX.");
  // txCompliance is the last definition before the text ends without END, so it must still be
  // kept.
  EXPECT_TRUE(find("txCompliance"));  // the last definition before the cut
}

}  // namespace
