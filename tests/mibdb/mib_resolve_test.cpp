// Identifier text to identifier and back, on the MIB-II fixture.
#include "mib_test_support.h"

using namespace mibtest;

namespace {

class MibResolveTest : public MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    loadFixture();
  }
};

TEST_F(MibResolveTest, NameToIdentifier) {
  const char* sysDescr0 = ".1.3.6.1.2.1.1.1.0";
  const char* ifDescr = ".1.3.6.1.2.1.2.2.1.2";
  // Expected values are numeric text, with "(none)" for a null result, so a failed lookup and a
  // wrong identifier both print readably.
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      // The accepted forms.
      {"sysDescr.0", sysDescr0},
      {".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", sysDescr0},
      {"1.3.6.1.2.1.1.1.0", sysDescr0},
      {".1.3.6.1.2.1.1.1.0", sysDescr0},
      {"_2.1.1.1.0", sysDescr0},
      {"_2_1_1_1_0", sysDescr0},
      {".iso.3.dod.1.mgmt", "(none)"},  // after a number only numbers may follow
      {".iso.org.6.1", ".1.3.6.1"},
      {"internet.mgmt.mib-2", ".1.3.6.1.2.1"},
      {"ifTable.ifEntry.ifDescr.3", ".1.3.6.1.2.1.2.2.1.2.3"},
      {"ifInOctets.3", ".1.3.6.1.2.1.2.2.1.10.3"},
      {"mib-2_system_sysName", ".1.3.6.1.2.1.1.5"},
      // Separators and numbers.
      {"1.3.6.1.", ".1.3.6.1"},
      {"1..3", "(none)"},
      {"1.3.", ".1.3"},
      {"1.3x", "(none)"},
      {"3.1", "(none)"},
      {"1.40", "(none)"},
      {"0.39", ".0.39"},
      {"2.100", ".2.100"},
      {"1", "(none)"},
      {"iso", "(none)"},  // one sub-identifier only
      {"", "(none)"},
      {"1.3.6.1.4294967295", ".1.3.6.1.4294967295"},
      {"1.3.6.1.4294967296", "(none)"},
      {"1.3.6.1.99999999999999999999", "(none)"},
      // Descriptors below the first one are children of the node found.
      {"system.sysDescr.0", sysDescr0},
      {"system.ifDescr", "(none)"},
      {"system.nothing.1", "(none)"},
      {"nothingAtAll.1", "(none)"},
      {"sysDescr.0.sysName", "(none)"},
      // Backquoted texts: one sub-identifier per character, the next
      // sub-identifier directly after the closing backquote.
      {"ifDescr.`ab`", std::string(ifDescr) + ".97.98"},
      {"ifDescr.`ab`.1", "(none)"},
      {"ifDescr.`ab`1", std::string(ifDescr) + ".97.98.1"},
      {"ifDescr.`ab`1.2", std::string(ifDescr) + ".97.98.1.2"},
      {"ifDescr.`ab`1`c`", "(none)"},  // a number needs a separator after it
      {"ifDescr.`ab``c`", std::string(ifDescr) + ".97.98.99"},
      {"ifDescr.`a.b`", std::string(ifDescr) + ".97.46.98"},
      {"ifDescr.`ab", "(none)"},
      {"ifDescr.`", "(none)"},
      {"ifDescr.``", ifDescr},
      {"ifDescr.`\xe9`", std::string(ifDescr) + ".233"},
  };
  for (const Case& c : cases) EXPECT_EQ(numeric(mib_name_to_oid(c.text)), c.expected) << c.text;
}

TEST_F(MibResolveTest, UnderscorePrefixNeedsTheInternetNode) {
  MibDatabaseWriter w;
  w.addPath({1, 3, 6}, "dod");
  ASSERT_TRUE(w.writeFile(dir.file("nointernet.bin")));
  ASSERT_EQ(mib_open_file(dir.file("nointernet.bin").c_str()), MIB_OK);
  EXPECT_EQ(mib_name_to_oid("_2.1"), nullptr);
  EXPECT_EQ(numeric(mib_name_to_oid("1.3.6.1.2.1")), ".1.3.6.1.2.1");
  // The numeric parser does not use the tree.
  EXPECT_EQ(numeric(mib_parse_numeric_oid("_2.1")), ".1.3.6.1.2.1");
}

TEST_F(MibResolveTest, NumericParserTakesNoDescriptorsAndDoesNoValidation) {
  // Unloading first and comparing the load count afterwards shows the numeric parser never loads a
  // database; it also accepts what name lookup rejects, such as "3.1" or a single number.
  mib_unload();
  uint64_t loads = mib_load_count();
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.1.0"},
      {".1.3.6", ".1.3.6"},
      {"_4.1", ".1.3.6.1.4.1"},
      {"_", ".1.3.6.1"},
      {"7", ".7"},
      {"3.1", ".3.1"},
      {"1.40", ".1.40"},
      {".", ""},
      {"`ab`5", ".97.98.5"},
      {"", "(none)"},
      {"1..3", "(none)"},
      {"sysDescr.0", "(none)"},
      {"1.3.x", "(none)"},
      {"4294967296", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(numeric(mib_parse_numeric_oid(c.text)), c.expected) << c.text;
  EXPECT_EQ(mib_load_count(), loads);
  EXPECT_EQ(mib_root(), nullptr);
}

TEST_F(MibResolveTest, IdentifierToName) {
  struct Case {
    std::vector<uint32_t> ids;
    const char* full;
    const char* shortForm;
  } cases[] = {
      {{1, 3, 6, 1, 2, 1, 1, 1, 0}, ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", "sysDescr.0"},
      {{1, 3, 6, 1, 99999, 5}, ".iso.org.dod.internet.99999.5", "internet.99999.5"},
      {{1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 3}, ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets.3",
       "ifInOctets.3"},
      {{1, 3, 6, 1, 2, 1, 1}, ".iso.org.dod.internet.mgmt.mib-2.system", "system"},
      {{1, 3, 6, 1, 2, 1, 1, 9, 4294967295u}, ".iso.org.dod.internet.mgmt.mib-2.system.9.4294967295", "system.9.4294967295"},
      // A leaf ends the walk; what follows is an instance even where the
      // numbers would match further nodes.
      {{0, 1, 3}, ".ccitt.1.3", "ccitt.1.3"},
      {{2}, ".joint-iso-ccitt", "joint-iso-ccitt"},
      // No sub-identifier matches: the numeric text.
      {{5, 1}, ".5.1", ".5.1"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> ids = c.ids;
    MibOid oid = oidOf(ids);
    // Mode 0 gives the full descriptor path with a leading dot; modes 1 and 7 give the same short
    // form, so any nonzero mode selects it: the deepest named node followed by the remaining
    // numbers.
    EXPECT_STREQ(mib_oid_to_name(&oid, 0), c.full);
    EXPECT_STREQ(mib_oid_to_name(&oid, 1), c.shortForm);
    EXPECT_STREQ(mib_oid_to_name(&oid, 7), c.shortForm);
  }
}

TEST_F(MibResolveTest, NameAndIdentifierRoundTrip) {
  const char* names[] = {"sysDescr.0", "ifOperStatus.12", "testFlag.0", "ifTable", "enterprises.4242.1.2"};
  for (const char* name : names) {
    const MibOid* oid = mib_name_to_oid(name);
    ASSERT_NE(oid, nullptr) << name;
    // The identifier is copied out because the result lives in a static area that the next
    // mib_name_to_oid call overwrites.
    std::vector<uint32_t> kept(oid->ids, oid->ids + oid->count);
    MibOid copy = oidOf(kept);
    EXPECT_STREQ(mib_oid_to_name(&copy, 1), name);
    std::string full = mib_oid_to_name(&copy, 0);
    EXPECT_EQ(numeric(mib_name_to_oid(full.c_str())), numeric(&copy)) << full;
  }
}

TEST_F(MibResolveTest, IdentifierToNumericText) {
  std::vector<uint32_t> ids = {1, 3, 4294967295u, 0};
  MibOid oid = oidOf(ids);
  // Sub-identifiers print as unsigned, so 4294967295 appears as itself, and an empty identifier
  // gives an empty string.
  EXPECT_STREQ(mib_oid_to_numeric(&oid), ".1.3.4294967295.0");
  MibOid empty{};
  EXPECT_STREQ(mib_oid_to_numeric(&empty), "");
  // Numeric text needs no tree, so it still works after the database is unloaded.
  mib_unload();  // no tree needed
  EXPECT_STREQ(mib_oid_to_numeric(&oid), ".1.3.4294967295.0");
}

// Past the static areas the operation fails and writes nothing beyond them.
TEST_F(MibResolveTest, LimitsOfTheResultAreas) {
  // Builds an identifier text of n sub-identifiers: "1.3" plus n - 2 copies of each, so
  // dotted(128, "1") has 128.
  auto dotted = [](size_t n, const char* each) {
    std::string t = "1.3";
    for (size_t i = 2; i < n; ++i) t += std::string(".") + each;
    return t;
  };
  // 128 sub-identifiers fit the identifier result area and 129 do not, for name lookup and numeric
  // parsing alike.
  EXPECT_NE(mib_name_to_oid(dotted(128, "1").c_str()), nullptr);
  EXPECT_EQ(mib_name_to_oid(dotted(129, "1").c_str()), nullptr);
  EXPECT_NE(mib_parse_numeric_oid(dotted(128, "1").c_str()), nullptr);
  EXPECT_EQ(mib_parse_numeric_oid(dotted(129, "1").c_str()), nullptr);
  // ifDescr has 10 sub-identifiers.
  EXPECT_NE(mib_name_to_oid(("ifDescr.`" + std::string(118, 'x') + "`").c_str()), nullptr);
  // ifDescr's 10 sub-identifiers plus 119 characters make 129, one past the limit; 118 characters
  // made exactly 128.
  EXPECT_EQ(mib_name_to_oid(("ifDescr.`" + std::string(119, 'x') + "`").c_str()), nullptr);
  EXPECT_EQ(mib_name_to_oid((std::string(2000, 'd') + ".1").c_str()), nullptr);

  // Text results: 751 characters and the NUL fit in 752 bytes.
  std::vector<uint32_t> ids(375, 7);  // ".7" each: 750 characters
  MibOid oid = oidOf(ids);
  ASSERT_NE(mib_oid_to_numeric(&oid), nullptr);
  EXPECT_EQ(std::strlen(mib_oid_to_numeric(&oid)), 750u);
  ids.push_back(7);
  oid = oidOf(ids);
  // 376 sub-identifiers of ".7" make 752 characters, one past the 751 that fit, so both numeric
  // and full-name text fail.
  EXPECT_EQ(mib_oid_to_numeric(&oid), nullptr);
  EXPECT_EQ(mib_oid_to_name(&oid, 0), nullptr);
  std::vector<uint32_t> named = {1, 3, 6, 1, 2, 1, 1, 1};  // short form "sysDescr" then ".4294967295" each
  // The short form is "sysDescr" (8 characters) plus 67 copies of ".4294967295" (11 each), 745
  // characters; one more makes 756 and fails.
  named.resize(8 + 67, 4294967295u);
  oid = oidOf(named);
  ASSERT_NE(mib_oid_to_name(&oid, 1), nullptr);
  EXPECT_EQ(std::strlen(mib_oid_to_name(&oid, 1)), 8u + 67 * 11);
  named.push_back(4294967295u);
  oid = oidOf(named);
  EXPECT_EQ(mib_oid_to_name(&oid, 1), nullptr);
}

TEST_F(MibResolveTest, ResultsLiveInOneStaticAreaPerKind) {
  const MibOid* first = mib_name_to_oid("sysDescr.0");
  const MibOid* second = mib_parse_numeric_oid("1.3.6");
  // Identifier results share one static area, so the second call overwrote the first and first now
  // reads .1.3.6.
  EXPECT_EQ(first, second);
  EXPECT_EQ(numeric(first), ".1.3.6");
  std::vector<uint32_t> ids = {1, 3, 6, 1};
  MibOid oid = oidOf(ids);
  const char* name = mib_oid_to_name(&oid, 1);
  // Text results likewise share one area, so a caller must copy a name before the next text call.
  EXPECT_EQ(mib_oid_to_numeric(&oid), name);
}

}  // namespace
