// The definition and listing texts: exact bytes, line ends included.
#include <gtest/gtest.h>

#include "interp/interp_fixture.h"
#include "mibdb/db/mib_writer.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/interp_settings.h"

namespace {

using DescribeTest = InterpTest;

// Both spellings must reach the sysDescr record that addTextObjects stores with kind MIB_KIND_TC,
// so the SYNTAX line names the convention from the record's detail. The stored text has bare line
// feeds; the expected text adds a tab and four spaces after each one.
TEST_F(DescribeTest, InstanceOfTextualConventionObjectMatchesMibNotation) {
  // Line ends of the format texts are CR LF; the stored description keeps its
  // own single line feeds, each followed by the indent of the next line.
  std::string expected =
      "-- .1.3.6.1.2.1.1.1.0\r\n"
      "-- From MIB module RFC1213-MIB\r\n"
      "sysDescr OBJECT-TYPE\r\n"
      "    SYNTAX  DisplayString\r\n"
      "    ACCESS  read-only\r\n"
      "    STATUS  mandatory\r\n"
      "    DESCRIPTION\r\n"
      "\t    \"A textual description of the entity.  This value\n"
      "\t    should include the full name and version\n"
      "\t    identification of the system's hardware type,\n"
      "\t    software operating-system, and networking\n"
      "\t    software.  It is mandatory that this only contain\n"
      "\t    printable ASCII characters.\"\r\n"
      "    ::= { system 1 }\r\n"
      "\r\n";
  EXPECT_EQ(run("describe sysDescr.0"), expected);
  // The fully spelled path and the short instance name must give the same bytes, header line
  // included.
  EXPECT_EQ(run("describe .iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0"), expected);
  // Describing must raise no warning through the handler that SetUp installs.
  EXPECT_TRUE(warnings_.empty());
}

// Each case covers one form of definition: a plain node, a module identity, enumerated and
// named-bit syntax, a table, units, a notification, awkward texts, codes outside the tables, and
// an identifier with no node.
TEST_F(DescribeTest, DefinitionKinds) {
  // Pairs one command line with the exact bytes it must print.
  struct Case {
    const char* line;
    std::string expected;
  } cases[] = {
      {"describe system",
       "-- .1.3.6.1.2.1.1\r\n-- From MIB module RFC1213-MIB\r\nsystem OBJECT IDENTIFIER ::= { mib-2 1 }\r\n\r\n"},
      {"describe oidscopeTest",
       "-- .1.3.6.1.4.1.99998\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "oidscopeTest MODULE-IDENTITY ::= { enterprises 99998 }\r\n\r\n"},
      {"describe ifAdminStatus.2",
       "-- .1.3.6.1.2.1.2.2.1.7.2\r\n-- From MIB module RFC1213-MIB\r\n"
       "ifAdminStatus OBJECT-TYPE\r\n"
       "    SYNTAX  INTEGER {\r\n"
       "                up(1),\r\n"
       "                down(2),\r\n"
       "                testing(3)\r\n"
       "            }\r\n"
       "    ACCESS  read-write\r\n    STATUS  mandatory\r\n"
       "    DESCRIPTION\r\n\t    \"The desired state of the interface.\"\r\n"
       "    ::= { ifEntry 7 }\r\n\r\n"},
      {"describe testBits",
       "-- .1.3.6.1.4.1.99998.2.4\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "testBits OBJECT-TYPE\r\n"
       "    SYNTAX  BIT STRING {\r\n                alpha(0),\r\n                beta(1),\r\n"
       "                gamma(7)\r\n            }\r\n"
       "    ACCESS  read-only\r\n    STATUS  current\r\n"
       "    DESCRIPTION\r\n\t    \"Named bits.\"\r\n"
       "    REFERENCE\r\n\t    \"Page 7\n\t    section 2\"\r\n"
       "    ::= { testTexts 4 }\r\n\r\n"},
      {"describe ifTable",
       "-- .1.3.6.1.2.1.2.2\r\n-- From MIB module RFC1213-MIB\r\n"
       "ifTable OBJECT-TYPE\r\n    SYNTAX  SEQUENCE OF IfEntry\r\n"
       "    ACCESS  not-accessible\r\n    STATUS  mandatory\r\n"
       "    DESCRIPTION\r\n\t    \"A list of interface entries.\"\r\n"
       "    ::= { interfaces 2 }\r\n\r\n"},
      {"describe ifSpeed.1",
       "-- .1.3.6.1.2.1.2.2.1.5.1\r\n-- From MIB module RFC1213-MIB\r\n"
       "ifSpeed OBJECT-TYPE\r\n    SYNTAX  Gauge\r\n"
       "    ACCESS  read-only\r\n    STATUS  mandatory\r\n"
       "    DESCRIPTION\r\n\t    \"An estimate of the interface's current bandwidth.\"\r\n"
       "    UNITS\r\n\t    \"bits per second\"\r\n"
       "    ::= { ifEntry 5 }\r\n\r\n"},
      {"describe testLinkDown",
       "-- .1.3.6.1.4.1.99998.2.5\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "testLinkDown NOTIFICATION-TYPE\r\n    STATUS  current\r\n"
       "    DESCRIPTION\r\n\t    \"The link went down.\"\r\n"
       "    REFERENCE\r\n\t    \"RFC 2863\"\r\n"
       "    ::= { testTexts 5 }\r\n\r\n"},
      // A text that ends in a line feed closes on a line of its own.
      {"describe testEndsInNewline",
       "-- .1.3.6.1.4.1.99998.2.1\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "testEndsInNewline OBJECT-TYPE\r\n    SYNTAX  OCTET STRING\r\n"
       "    ACCESS  read-only\r\n    STATUS  current\r\n"
       "    DESCRIPTION\r\n\t    \"First line.\n\t    Second line.\n\t    \"\r\n"
       "    ::= { testTexts 1 }\r\n\r\n"},
      // Bytes of value 8 in a text become CR LF.
      {"describe testBackspace",
       "-- .1.3.6.1.4.1.99998.2.3\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "testBackspace OBJECT-TYPE\r\n    SYNTAX  OCTET STRING\r\n"
       "    ACCESS  read-only\r\n    STATUS  current\r\n"
       "    DESCRIPTION\r\n\t    \"one\r\ntwo\"\r\n"
       "    ::= { testTexts 3 }\r\n\r\n"},
      // Codes outside the tables print as unknown instead of reading past them.
      {"describe testOddKind",
       "-- .1.3.6.1.4.1.99998.2.6\r\n-- From MIB module OIDSCOPE-TEST-MIB\r\n"
       "testOddKind OBJECT-TYPE\r\n    SYNTAX  unknown syntax (57)\r\n"
       "    ACCESS  unknown\r\n    STATUS  unknown\r\n"
       "    DESCRIPTION\r\n\t    \"A kind no syntax text names.\"\r\n"
       "    ::= { testTexts 6 }\r\n\r\n"},
      // An identifier below the tree's nodes that names no node.
      {"describe 1.3.6.1.2.1.99.1", "-- .1.3.6.1.2.1.99.1\r\nDescription not found in MIB database.\r\n\r\n"},
  };
  // Streaming the line names the failing command, since every case shares one assertion.
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
  EXPECT_TRUE(warnings_.empty());
}

// testLongLine stores 1950 x's, a line feed and more text, but the output keeps only the first
// 1900 x's and closes the quote right after them. Index 6 is DESCRIPTION because six lines come
// before it: the identifier, the module, the name, SYNTAX, ACCESS and STATUS.
TEST_F(DescribeTest, LineOfMoreThan1900CharactersIsCutAndClosed) {
  auto out = lines(run("describe testLongLine"));
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[6], "    DESCRIPTION");
  EXPECT_EQ(out[7], "\t    \"" + std::string(1900, 'x') + "\"");
  EXPECT_EQ(out[8], "    ::= { testTexts 2 }");
  // Nothing after the cut appears, not even the text that follows the line feed.
  EXPECT_EQ(run("describe testLongLine").find("never shown"), std::string::npos);
}

// testHuge holds 2000 lines of description, so the returned string must grow past any fixed size
// and still end with the closing ::= line.
TEST_F(DescribeTest, WholeTextOfAnyLengthReachesTheCaller) {
  std::string text = run("describe testHuge");
  EXPECT_GT(text.size(), 19000u);
  EXPECT_NE(text.find("line 1999 of a very long description\n"), std::string::npos);
  EXPECT_NE(text.find("::= { testTexts 7 }\r\n\r\n"), std::string::npos);

  // A caller-sized buffer is filled up to its last byte and stays terminated.
  std::vector<char> buffer(4000, '#');
  // The vector has 4001 bytes but only 4000 are offered, so index 4000 shows whether anything was
  // written past that size.
  buffer.push_back('!');  // guard byte past the size given
  std::string line = "describe testHuge";
  // With a size of 4000, at most 3999 bytes of text fit, followed by the terminating NUL.
  mib_run_command(line.data(), buffer.data(), 4000);
  EXPECT_EQ(std::string(buffer.data()), text.substr(0, 3999));
  EXPECT_EQ(buffer[4000], '!');
}

// Each child prints as name(arc), one per line and in rising arc order.
TEST_F(DescribeTest, ListShowsChildrenInArcOrder) {
  EXPECT_EQ(run("list system"),
            "Children of the OID 'system' are:\r\n\tsysDescr(1)\r\n\tsysObjectID(2)\r\n\tsysUpTime(3)\r\n"
            "\tsysContact(4)\r\n\tsysName(5)\r\n\tsysLocation(6)\r\n\tsysServices(7)\r\n");
  // A leaf gives the "no children" sentence instead of an empty list.
  EXPECT_EQ(run("list sysDescr"), "No children of the OID 'sysDescr' found.\r\n");
  // Both commands run from one line split at the semicolon. With short names off, the header
  // spells the full dotted name.
  EXPECT_EQ(run("shortnames off; list internet"),
            "Children of the OID '.iso.org.dod.internet' are:\r\n\tdirectory(1)\r\n\tmgmt(2)\r\n"
            "\texperimental(3)\r\n\tprivate(4)\r\n");
  // Setting the flag directly stops names in the header, but the children keep their names.
  // TearDown resets the settings for the next test.
  zuzavi_settings().useNames = false;
  EXPECT_EQ(run("list 1.3.6.1.2.1.2.2"), "Children of the OID '.1.3.6.1.2.1.2.2' are:\r\n\tifEntry(1)\r\n");
  // An identifier with no node also takes the "no children" branch.
  EXPECT_EQ(run("list 1.3.6.1.2.1.99"), "No children of the OID '.1.3.6.1.2.1.99' found.\r\n");
}

// A convention prints without an identifier line, with DISPLAY-HINT before STATUS and SYNTAX last.
TEST_F(DescribeTest, TextualConventionDefinition) {
  EXPECT_EQ(run("tcdescribe DisplayString"),
            "-- From MIB module RFC1213-MIB\r\n"
            "DisplayString ::= TEXTUAL-CONVENTION\r\n"
            "    DISPLAY-HINT\r\n\t    \"255a\"\r\n"
            "    STATUS  current\r\n"
            "    DESCRIPTION\r\n\t    \"Represents textual information taken from the NVT ASCII character set.\"\r\n"
            "    SYNTAX  OCTET STRING\r\n"
            "\r\n");
  EXPECT_EQ(run("tcdescribe TruthValue"),
            "-- From MIB module OIDSCOPE-TEST-MIB\r\n"
            "TruthValue ::= TEXTUAL-CONVENTION\r\n"
            "    STATUS  current\r\n"
            "    DESCRIPTION\r\n\t    \"Represents a boolean value.\"\r\n"
            "    SYNTAX  INTEGER {\r\n                true(1),\r\n                false(2)\r\n            }\r\n"
            "\r\n");
  // An unknown name gives the same "not found" text that describe uses.
  EXPECT_EQ(run("tcdescribe NoSuchConvention"), "Description not found in MIB database.\r\n\r\n");
}

TEST_F(DescribeTest, ModuleAndConventionLists) {
  // Before the first lookup nothing is loaded, and the lists are empty.
  mib_unload();
  EXPECT_EQ(run("modulelist"), "There are no modules in the MIB database.\r\n");
  EXPECT_EQ(run("tclist"), "There are no textual conventions in the MIB database.\r\n");
  // Any lookup brings the database back, and after that both lists have entries again.
  run("lookup sysDescr");
  EXPECT_EQ(run("modulelist"), "SNMPv2-SMI\r\nRFC1213-MIB\r\nOIDSCOPE-TEST-MIB\r\n");
  EXPECT_EQ(run("tclist"), "DisplayString\r\nPhysAddress\r\nTruthValue\r\n");
}

// Plain TEST, not the fixture: the database holds only iso and iso.org, with no modules and no
// conventions.
TEST(DescribeEmptyTablesTest, FilledTreeWithEmptyTables) {
  char dir[] = "/tmp/zuzavi-empty-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  MibDatabaseWriter w;
  auto iso = w.addNode(w.root(), 1, "iso");
  w.addNode(iso, 3, "org");
  std::string path = std::string(dir) + "/empty.bin";
  ASSERT_TRUE(w.writeFile(path));
  // The lock stays held until the end of the test, unload included.
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  EXPECT_EQ(mib_run_command_text("modulelist; tclist"),
            "There are no modules in the MIB database.\r\n"
            "There are no textual conventions in the MIB database.\r\n");
  // A record without a module prints no module line.
  EXPECT_EQ(mib_run_command_text("describe iso.3"), "-- .1.3\r\norg OBJECT IDENTIFIER ::= { iso 3 }\r\n\r\n");
  // The file is unloaded before it and its directory are deleted.
  mib_unload();
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
