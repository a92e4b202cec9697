// The loader over fixture modules: where each definition lands, the record
// it gets, the module and textual-convention tables, import resolution by
// module name, and the exact messages for modules that cannot be combined.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "mibcomp/diagnostic_expectations.h"
#include "mibcomp/test_support.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"
#include "tools/rivirir/loader_run.h"

namespace {

// Compiles a fixture into folder/intName.
void compileInto(const std::string& fixture, const std::string& intPath) {
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules;
  // A fatal assertion here returns from this helper only. The calling test then continues without
  // the .int file being written.
  ASSERT_TRUE(smi::compileFile(mibtest::fixture(fixture), &modules, diags)) << smi::renderAll(diags.all());
  std::string error;
  ASSERT_TRUE(smi::writeIntFile(intPath, modules, &error)) << error;
}

// Renders an OID as dot-separated arcs with no leading dot. For example, ids {1,3,6} with count 3
// give "1.3.6", and a null OID gives "".
std::string numeric(const MibOid* oid) {
  std::string s;
  for (uint32_t i = 0; oid && i < oid->count; ++i) s += (i ? "." : "") + std::to_string(oid->ids[i]);
  return s;
}

// Joins a record's enumeration or bit items as name(value) pairs with no separator, for example
// "up(1)down(2)". The items array ends at the first entry with a null name, and a null array gives
// "".
std::string itemsText(const MibRecord* r) {
  std::string s;
  for (const MibEnumItem* it = r->items; it && it->name; ++it) s += std::string(it->name) + "(" + std::to_string(it->value) + ")";
  return s;
}

// Builds one database for the whole suite: it compiles three fixtures, one of them twice under
// different file names, writes a list file, runs the loader and opens the result. Every test in
// the suite then reads that shared, already-open database under the library's lock.
class FixtureDatabaseTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new mibtest::TempFolder;
    const std::string& d = folder_->path();
    compileInto("good/FIXTURE-SMI2-MIB.my", d + "FIXTURE-SMI2-MIB.int");
    // The same module is compiled a second time under another file name and listed last. The
    // module-table test expects FIXTURE-SMI2-MIB only once, so this entry must add no second row.
    compileInto("good/FIXTURE-SMI2-MIB.my", d + "copy-of-smi2.int");
    compileInto("good/FIXTURE-SMI1-MIB.my", d + "FIXTURE-SMI1-MIB.int");
    compileInto("good/FIXTURE-USER-MIB.my", d + "FIXTURE-USER-MIB.int");
    // Only the source of the vendor modules: the loader compiles it when imported.
    mibtest::writeFile(d + "vendor-stuff.txt", mibtest::readFile(mibtest::fixture("good/vendor-stuff.txt")));
    // The list mixes bare file names with an absolute path, and one line ends in CRLF. The
    // loader's list reading must therefore resolve both forms and not treat the carriage return as
    // part of a file name.
    mibtest::writeFile(d + "mibbin.lst", "FIXTURE-SMI2-MIB.int\nFIXTURE-SMI1-MIB.int\n" + d +
                                             "FIXTURE-USER-MIB.int\r\ncopy-of-smi2.int\n");
    // The loader's exit code and collected messages are kept in result_, so each test can check
    // them instead of reading printed output.
    result_ = new rivirir::LoaderResult(rivirir::runLoader(d + "mibbin.lst", d + "fixture.bin"));
    MibLockGuard lock(mib_lock());
    // The open result is stored rather than asserted, because a failure inside SetUpTestSuite is
    // reported only once. SetUp turns a bad value into a failure for every test.
    opened_ = mib_open_file((d + "fixture.bin").c_str());
  }
  static void TearDownTestSuite() {
    MibLockGuard lock(mib_lock());
    // The database is reopened with an empty path before the folder holding fixture.bin is
    // deleted.
    mib_open_file("");
    delete result_;
    delete folder_;
  }
  void SetUp() override {
    // Each test stops at once, showing the loader's messages, if the load failed or the database
    // did not open.
    ASSERT_EQ(result_->exitCode, 0) << result_->messages;
    ASSERT_EQ(opened_, 0);
  }

  // Inline static members need no definitions outside the class. opened_ starts at -1 so that a
  // suite whose setup never stored a result fails the SetUp check.
  static inline mibtest::TempFolder* folder_ = nullptr;
  static inline rivirir::LoaderResult* result_ = nullptr;
  static inline int opened_ = -1;
};

// The loader's messages about each good fixture are compared with the annotations written in that
// fixture's source. An empty string from compareDiagnostics means they match.
TEST_F(FixtureDatabaseTest, LoaderMessagesAreTheAnnotatedOnes) {
  for (const char* f : {"good/FIXTURE-SMI2-MIB.my", "good/FIXTURE-SMI1-MIB.my", "good/FIXTURE-USER-MIB.my"}) {
    std::string path = mibtest::fixture(f);
    EXPECT_EQ(mibtest::compareDiagnostics(mibtest::readExpectations(path, true),
                                          mibtest::parsePrinted(result_->messages, path)),
              "")
        << f << "\n" << result_->messages;
  }
}

// Expected order: the built-in SMI-BASE first, then the listed modules in list order, then the two
// vendor modules pulled in by imports and compiled from vendor-stuff.txt. mib_module_name returns
// null past the last row, which ends the loop.
TEST_F(FixtureDatabaseTest, ModuleTableIsBaseThenListThenImports) {
  MibLockGuard lock(mib_lock());
  std::vector<std::string> names;
  for (int i = 0; mib_module_name(i); ++i) names.emplace_back(mib_module_name(i));
  EXPECT_EQ(names, (std::vector<std::string>{"SMI-BASE", "FIXTURE-SMI2-MIB", "FIXTURE-SMI1-MIB", "FIXTURE-USER-MIB",
                                             "FIXTURE-VENDOR-MIB", "FIXTURE-VENDOR-TC"}));
}

// Each definition is found through its numeric OID. The record returned must sit at exactly that
// OID and carry the expected name, kind, detail, access, status, defining module and items.
TEST_F(FixtureDatabaseTest, DefinitionsLandWithTheirRecords) {
  struct Case {
    const char* name;
    const char* oid;
    uint32_t kind;
    const char* detail;  // kinds 19 and 100
    uint32_t access;
    uint32_t status;
    const char* module;
    const char* items;   // kinds 15 and 17
  };
  // These short aliases keep each case row on a single line.
  constexpr uint32_t NA = MIB_ACCESS_NOT_ACCESSIBLE, RO = MIB_ACCESS_READ_ONLY, RW = MIB_ACCESS_READ_WRITE,
                     RC = MIB_ACCESS_READ_CREATE, WO = MIB_ACCESS_WRITE_ONLY;
  constexpr uint32_t CUR = MIB_STATUS_CURRENT, MAN = MIB_STATUS_MANDATORY, DEP = MIB_STATUS_DEPRECATED,
                     OBS = MIB_STATUS_OBSOLETE, OPT = MIB_STATUS_OPTIONAL;
  const char* v2 = "FIXTURE-SMI2-MIB";
  const char* v1 = "FIXTURE-SMI1-MIB";
  // The SMIv1 statuses mandatory and optional are kept as their own values. Items keep negative
  // values such as off(-1), and bit positions may be non-contiguous.
  const Case cases[] = {
      {"org", "1.3", MIB_KIND_OID_VALUE, "", NA, CUR, "SMI-BASE", ""},
      {"enterprises", "1.3.6.1.4.1", MIB_KIND_OID_VALUE, "", NA, CUR, "SMI-BASE", ""},
      {"zeroDotZero", "0.0", MIB_KIND_OID_VALUE, "", NA, CUR, "SMI-BASE", ""},
      {"fixtureSmi2", "1.3.6.1.4.1.99999", MIB_KIND_MODULE_IDENTITY, "", NA, CUR, v2, ""},
      {"fxObjects", "1.3.6.1.4.1.99999.1", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fxIdentity", "1.3.6.1.4.1.99999.1.99", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fxName", "1.3.6.1.4.1.99999.1.1", MIB_KIND_TC, "FxName", RW, CUR, v2, ""},
      {"fxSpeed", "1.3.6.1.4.1.99999.1.2", MIB_KIND_GAUGE32, "", RO, CUR, v2, ""},
      {"fxMode", "1.3.6.1.4.1.99999.1.3", MIB_KIND_ENUM, "", RW, DEP, v2, "auto(1)manual(2)off(-1)"},
      {"fxColours", "1.3.6.1.4.1.99999.1.4", MIB_KIND_BITS, "", RO, OBS, v2, "red(0)green(1)blue(2)"},
      {"fxTable", "1.3.6.1.4.1.99999.1.5", MIB_KIND_SEQUENCE_OF, "FxEntry", NA, CUR, v2, ""},
      {"fxEntry", "1.3.6.1.4.1.99999.1.5.1", MIB_KIND_SEQUENCE, "", NA, CUR, v2, ""},
      {"fxIndex", "1.3.6.1.4.1.99999.1.5.1.1", MIB_KIND_INTEGER32, "", NA, CUR, v2, ""},
      {"fxKey", "1.3.6.1.4.1.99999.1.5.1.2", MIB_KIND_OCTET_STRING, "", NA, CUR, v2, ""},
      {"fxCount", "1.3.6.1.4.1.99999.1.5.1.3", MIB_KIND_COUNTER32, "", RO, CUR, v2, ""},
      {"fxBig", "1.3.6.1.4.1.99999.1.5.1.4", MIB_KIND_COUNTER64, "", RO, CUR, v2, ""},
      {"fxTicks", "1.3.6.1.4.1.99999.1.5.1.5", MIB_KIND_TIMETICKS, "", RO, CUR, v2, ""},
      {"fxAddress", "1.3.6.1.4.1.99999.1.5.1.6", MIB_KIND_IPADDRESS, "", RC, CUR, v2, ""},
      {"fxBlob", "1.3.6.1.4.1.99999.1.5.1.7", MIB_KIND_OPAQUE, "", RO, CUR, v2, ""},
      {"fxState", "1.3.6.1.4.1.99999.1.5.1.8", MIB_KIND_TC, "FxState", RC, CUR, v2, ""},
      {"fxFree", "1.3.6.1.4.1.99999.1.5.1.9", MIB_KIND_UINTEGER32, "", NA, CUR, v2, ""},
      {"fxOid", "1.3.6.1.4.1.99999.1.5.1.10", MIB_KIND_OBJECT_IDENTIFIER, "", RO, CUR, v2, ""},
      {"fxExtEntry", "1.3.6.1.4.1.99999.1.6.1", MIB_KIND_SEQUENCE, "", NA, CUR, v2, ""},
      {"fxShort", "1.3.6.1.4.1.99999.1.6.1.1", MIB_KIND_TC, "FxShortName", RO, CUR, v2, ""},
      {"fxEvent", "1.3.6.1.4.1.99999.0.1", MIB_KIND_NOTIFICATION, "", NA, CUR, v2, ""},
      {"fxGroup", "1.3.6.1.4.1.99999.2.1", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fxEvents", "1.3.6.1.4.1.99999.2.2", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fxCompliance", "1.3.6.1.4.1.99999.2.3", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fxCapabilities", "1.3.6.1.4.1.99999.2.4", MIB_KIND_OID_VALUE, "", NA, CUR, v2, ""},
      {"fixtureSmi1", "1.3.6.1.4.1.99998", MIB_KIND_OID_VALUE, "", NA, CUR, v1, ""},
      {"fxOldNamed", "1.3.6.1.4.1.99998.2", MIB_KIND_OID_VALUE, "", NA, CUR, v1, ""},
      {"fxOldName", "1.3.6.1.4.1.99998.1.1", MIB_KIND_TC, "FxOldString", RW, MAN, v1, ""},
      {"fxOldCount", "1.3.6.1.4.1.99998.1.2", MIB_KIND_COUNTER, "", RO, OPT, v1, ""},
      {"fxOldState", "1.3.6.1.4.1.99998.1.3", MIB_KIND_ENUM, "", RO, MAN, v1, "up(1)down(2)"},
      {"fxOldTable", "1.3.6.1.4.1.99998.1.4", MIB_KIND_SEQUENCE_OF, "FxOldEntry", NA, MAN, v1, ""},
      {"fxOldIndex", "1.3.6.1.4.1.99998.1.4.1.1", MIB_KIND_TC, "FxOldIndex", RO, MAN, v1, ""},
      {"fxOld_addr", "1.3.6.1.4.1.99998.1.4.1.2", MIB_KIND_IPADDRESS, "", WO, DEP, v1, ""},
      {"fxOldUptime", "1.3.6.1.4.1.99998.1.5", MIB_KIND_TIMETICKS, "", RO, OBS, v1, ""},
      {"fxOldRestart", "1.3.6.1.4.1.99998.0.7", MIB_KIND_NOTIFICATION, "", NA, CUR, v1, ""},
      {"fxVendor", "1.3.6.1.4.1.99997", MIB_KIND_OID_VALUE, "", NA, CUR, "FIXTURE-VENDOR-MIB", ""},
      {"fxVendorLevel", "1.3.6.1.4.1.99997.1", MIB_KIND_INTEGER32, "", RO, CUR, "FIXTURE-VENDOR-MIB", ""},
      {"fxUserLoad", "1.3.6.1.4.1.99997.2", MIB_KIND_TC, "FxPercent", RO, CUR, "FIXTURE-USER-MIB", ""},
  };
  MibLockGuard lock(mib_lock());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MibOid copy{};
    // The parsed OID is duplicated into copy, which this loop owns and releases after the lookup.
    mib_oid_duplicate(&copy, mib_parse_numeric_oid(c.oid));
    MibRecord* r = nullptr;
    MibOid matched{};
    // A return of 0 means found. Comparing matched with the queried OID confirms that the record
    // belongs to that exact node.
    ASSERT_EQ(mib_lookup_record(&copy, &r, &matched), 0);
    EXPECT_EQ(numeric(&matched), c.oid);
    EXPECT_STREQ(mib_oid_to_name(&matched, 1), c.name);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_STREQ(r->detail ? r->detail : "", c.detail);
    EXPECT_EQ(r->access, c.access);
    EXPECT_EQ(r->status, c.status);
    // r->module is an index into the module table, which is read back through mib_module_name.
    EXPECT_STREQ(mib_module_name(static_cast<int>(r->module)), c.module);
    EXPECT_EQ(itemsText(r), c.items);
    // The record and both OIDs are freed within each case, since the loop performs one lookup per
    // definition.
    mib_free_record(r);
    mib_oid_release(&matched);
    mib_oid_release(&copy);
  }
}

TEST_F(FixtureDatabaseTest, TextsAreKeptAsWritten) {
  MibLockGuard lock(mib_lock());
  // Looks up a definition by name and returns its description, reference and units, with "(none)"
  // for a null field or for a failed lookup. matched is zero-initialised, so releasing it is the
  // same call on every path.
  auto texts = [](const char* name) {
    MibOid copy{};
    mib_oid_duplicate(&copy, mib_name_to_oid(name));
    MibRecord* r = nullptr;
    MibOid matched{};
    std::array<std::string, 3> t{"(none)", "(none)", "(none)"};
    if (mib_lookup_record(&copy, &r, &matched) == 0) {
      if (r->description) t[0] = r->description;
      if (r->reference) t[1] = r->reference;
      if (r->units) t[2] = r->units;
      mib_free_record(r);
    }
    mib_oid_release(&matched);
    mib_oid_release(&copy);
    return t;
  };
  using T = std::array<std::string, 3>;
  EXPECT_EQ(texts("fxSpeed"), (T{"A gauge with units.", "(none)", "megabits per second"}));
  EXPECT_EQ(texts("fxIdentity"), (T{"An identity.", "Nowhere.", "(none)"}));
  EXPECT_EQ(texts("fxEvent"), (T{"Something happened.", "The event book.", "(none)"}));
  EXPECT_EQ(texts("fixtureSmi2"), (T{"A module for the compiler's tests.", "(none)", "(none)"}));
  EXPECT_EQ(texts("fxOldName"), (T{"A name of the old kind.", "(none)", "(none)"}));
  // This SMIv1 object has none of the three texts, so all three fields are null.
  EXPECT_EQ(texts("fxOldCount"), (T{"(none)", "(none)", "(none)"}));
}

// The convention table holds textual conventions and SMIv1 plain type assignments (FxOldString,
// FxOldIndex) alike. It also includes FxPercent, which comes from the vendor TC module pulled in
// by import.
TEST_F(FixtureDatabaseTest, ConventionsAndTypeAssignmentsFormTheConventionTable) {
  struct Case {
    const char* name;
    uint32_t kind;
    const char* hint;
    uint32_t status;
    const char* module;
    const char* items;
  };
  const Case cases[] = {
      {"FxName", MIB_KIND_OCTET_STRING, "255a", MIB_STATUS_CURRENT, "FIXTURE-SMI2-MIB", ""},
      {"FxState", MIB_KIND_ENUM, nullptr, MIB_STATUS_CURRENT, "FIXTURE-SMI2-MIB", "on(1)off(2)"},
      {"FxShortName", MIB_KIND_OCTET_STRING, "32a", MIB_STATUS_DEPRECATED, "FIXTURE-SMI2-MIB", ""},
      {"FxFlags", MIB_KIND_BITS, nullptr, MIB_STATUS_CURRENT, "FIXTURE-SMI2-MIB", "red(0)green(1)blue(7)"},
      {"FxOldString", MIB_KIND_OCTET_STRING, nullptr, MIB_STATUS_CURRENT, "FIXTURE-SMI1-MIB", ""},
      {"FxOldIndex", MIB_KIND_INTEGER, nullptr, MIB_STATUS_CURRENT, "FIXTURE-SMI1-MIB", ""},
      {"FxPercent", MIB_KIND_INTEGER, "d-2", MIB_STATUS_CURRENT, "FIXTURE-VENDOR-TC", ""},
  };
  MibLockGuard lock(mib_lock());
  std::vector<std::string> names;
  // The table is read by index until mib_tc_name returns null. The expected list is in name order,
  // not grouped by module.
  for (int i = 0; mib_tc_name(i); ++i) names.emplace_back(mib_tc_name(i));
  EXPECT_EQ(names, (std::vector<std::string>{"FxFlags", "FxName", "FxOldIndex", "FxOldString", "FxPercent",
                                             "FxShortName", "FxState"}));  // row types are not conventions
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MibRecord* r = nullptr;
    // For a convention record, the display hint is held in r->units: "255a" for FxName, and null
    // where none is given.
    ASSERT_EQ(mib_tc_lookup(c.name, &r), 0);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_STREQ(r->units, c.hint);
    EXPECT_EQ(r->status, c.status);
    EXPECT_STREQ(mib_module_name(static_cast<int>(r->module)), c.module);
    EXPECT_EQ(itemsText(r), c.items);
    mib_free_record(r);
  }
}

// Walks the whole tree iteratively with an explicit stack. Each child must point back to its
// parent, and siblings must have strictly increasing arcs, which also rules out two nodes with the
// same arc under one parent.
TEST_F(FixtureDatabaseTest, TreeKeepsItsInvariants) {
  MibLockGuard lock(mib_lock());
  const MibNode* root = mib_root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->arc, 0u);
  // Children in ascending arc order, parents linked, everywhere.
  std::vector<const MibNode*> stack{root};
  size_t nodes = 0;
  while (!stack.empty()) {
    const MibNode* n = stack.back();
    stack.pop_back();
    ++nodes;
    for (const MibNode* c = n->child; c; c = c->next) {
      EXPECT_EQ(c->parent, n);
      if (c->next) { EXPECT_LT(c->arc, c->next->arc) << c->name; }
      stack.push_back(c);
    }
  }
  // More than 60 nodes means the base nodes and the fixture definitions are all present in the
  // tree.
  EXPECT_GT(nodes, 60u);
}

// The .0 node below an enterprise that SMIv1 traps hang from is named by no
// module: it carries its parent's name and its arc, in the name index, in
// full names, and in what describe, list and lookup print.
TEST_F(FixtureDatabaseTest, NodesNoModuleNamesCarryParentNameAndArc) {
  // Runs one command line through the interpreter and turns CRLF into LF, so expected strings use
  // "\n" alone.
  auto run = [](const std::string& line) {
    std::string out = mib_run_command_text(line);
    for (size_t p; (p = out.find("\r\n")) != std::string::npos;) out.replace(p, 2, "\n");
    return out;
  };
  EXPECT_EQ(run("lookup fixtureSmi1#0"), ".1.3.6.1.4.1.99998.0 fixtureSmi1#0\n");
  // With shortnames off, the full path from iso is printed, and the unnamed node appears in it as
  // fixtureSmi1#0.
  EXPECT_EQ(run("shortnames off; lookup fxOldRestart"),
            ".1.3.6.1.4.1.99998.0.7 .iso.org.dod.internet.private.enterprises.fixtureSmi1.fixtureSmi1#0.fxOldRestart\n");
  EXPECT_EQ(run("shortnames on; list fixtureSmi1#0"), "Children of the OID 'fixtureSmi1#0' are:\n\tfxOldRestart(7)\n");
  EXPECT_NE(run("describe fixtureSmi1#0").find("\nfixtureSmi1#0 OBJECT IDENTIFIER ::= { fixtureSmi1 0 }\n"),
            std::string::npos);
  // A search for the fragment "#0" must find the generated name within a full path.
  EXPECT_NE(run("find #0").find(".fixtureSmi1.fixtureSmi1#0\n"), std::string::npos);
}

// A module that cannot be loaded alone in the list: exactly the annotated
// messages, and no database is written, as nothing of the list remains.
TEST(LoaderFaultTest, MessagesAreTheAnnotatedOnes) {
  // Each broken module is loaded alone from a fresh folder. out.bin is filled with "previous"
  // first, so the last check proves that a failed run leaves the old file untouched.
  for (const char* f : {"broken/UNKNOWN-IMPORT-MIB.my", "broken/ORPHAN-MIB.my", "broken/DUPLICATES-MIB.my",
                        "broken/DEEP-CHAIN-MIB.my"}) {
    SCOPED_TRACE(f);
    mibtest::TempFolder dir;
    compileInto(f, dir.path() + "module.int");
    mibtest::writeFile(dir.path() + "mibbin.lst", "module.int\n");
    mibtest::writeFile(dir.path() + "out.bin", "previous");
    rivirir::LoaderResult r = rivirir::runLoader(dir.path() + "mibbin.lst", dir.path() + "out.bin");
    // Exit code 2 with no modules written is the "nothing usable" result. The other tests use 1
    // for a partial write and 0 for a clean one.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.modulesWritten, 0u);
    std::string path = mibtest::fixture(f);
    EXPECT_EQ(mibtest::compareDiagnostics(mibtest::readExpectations(path, true, dir.path()),
                                          mibtest::parsePrinted(r.messages, path)),
              "")
        << r.messages;
    EXPECT_EQ(mibtest::readFile(dir.path() + "out.bin"), "previous");
  }
}

// A set where some modules cannot be loaded: those and the modules that need
// them are left out with the annotated errors, the rest is written, and a
// legacy module name finds the module under its current name.
TEST(LoaderFaultTest, BuildsWhatItCanAndReportsWhatItLeftOut) {
  // Seven modules are listed. RFC1213-MIB and BROKEN-SOURCE-MIB are reachable only as imports. The
  // summary counts three written (GOOD-PART-MIB, LEGACY-IMPORT-MIB, RFC1213-MIB) and the five
  // other listed modules left out.
  const std::vector<std::string> modules = {"GOOD-PART-MIB",     "NEEDS-NEEDS-MIB", "LEGACY-IMPORT-MIB",
                                            "NEEDS-MISSING-MIB", "NO-PARENT-MIB",   "MISSING-IMPORT-MIB",
                                            "NEEDS-BROKEN-MIB"};
  mibtest::TempFolder dir;
  std::string list;
  for (const auto& m : modules) {
    compileInto("partial/" + m + ".my", dir.path() + m + ".int");
    list += m + ".int\n";
  }
  // Imported only: found by module name among the folder's compiled modules,
  // or in a source that does not compile.
  compileInto("partial/RFC1213-MIB.my", dir.path() + "mib2.int");
  // The OID value's closing brace is missing. The loader's compile of this source fails at 4:1,
  // the position after the final newline where input ends.
  mibtest::writeFile(dir.path() + "BROKEN-SOURCE-MIB.my",
                     "BROKEN-SOURCE-MIB DEFINITIONS ::= BEGIN\npxBroken OBJECT IDENTIFIER ::= { enterprises 99973 \nEND\n");
  mibtest::writeFile(dir.path() + "mibbin.lst", list);
  rivirir::LoaderResult r = rivirir::runLoader(dir.path() + "mibbin.lst", dir.path() + "out.bin");
  // An exit code of 1 means the database was written, but with modules left out.
  EXPECT_EQ(r.exitCode, 1) << r.messages;  // written, with modules left out
  EXPECT_EQ(rivirir::summaryLine(r), "3 modules written, 5 left out\n");
  for (const char* f : {"GOOD-PART-MIB", "NEEDS-NEEDS-MIB", "LEGACY-IMPORT-MIB", "NEEDS-MISSING-MIB", "NO-PARENT-MIB",
                        "MISSING-IMPORT-MIB", "RFC1213-MIB", "NEEDS-BROKEN-MIB"}) {
    std::string path = mibtest::fixture(std::string("partial/") + f + ".my");
    EXPECT_EQ(mibtest::compareDiagnostics(mibtest::readExpectations(path, true, dir.path()),
                                          mibtest::parsePrinted(r.messages, path)),
              "")
        << f << "\n" << r.messages;
  }

  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((dir.path() + "out.bin").c_str()), 0);
  std::vector<std::string> table;
  for (int i = 0; mib_module_name(i); ++i) table.push_back(mib_module_name(i));
  // The table holds SMI-BASE, then the written list modules in list order, then the imported
  // RFC1213-MIB. Modules that were left out get no row.
  EXPECT_EQ(table, (std::vector<std::string>{"SMI-BASE", "GOOD-PART-MIB", "LEGACY-IMPORT-MIB", "RFC1213-MIB"}));
  EXPECT_EQ(numeric(mib_name_to_oid("pxGood")), "1.3.6.1.4.1.99972");
  EXPECT_EQ(numeric(mib_name_to_oid("pxLegacy")), "1.3.6.1.2.1.1.99");
  // The errors of the source that does not compile are shown too.
  EXPECT_NE(r.messages.find(dir.path() + "BROKEN-SOURCE-MIB.my:4:1: error:"), std::string::npos) << r.messages;
  // Names from every module that was left out, and from the source that did not compile, must be
  // absent from the written database.
  for (const char* absent : {"pxMissing", "pxNeeds", "pxNeedsNeeds", "pxHome", "pxNeedsBroken", "pxBroken"})
    EXPECT_EQ(mib_name_to_oid(absent), nullptr) << absent;
  mib_open_file("");
}

// Faults confined to compliance and capabilities statements (a misspelt
// status, a missing value, a parent that no module defines) cost those
// statements only: the module is written with its objects and groups.
TEST(LoaderFaultTest, FaultyComplianceStatementsAloneAreLeftOut) {
  mibtest::TempFolder dir;
  compileInto("tolerated/BROKEN-COMPLIANCE-MIB.my", dir.path() + "module.int");
  mibtest::writeFile(dir.path() + "mibbin.lst", "module.int\n");
  rivirir::LoaderResult r = rivirir::runLoader(dir.path() + "mibbin.lst", dir.path() + "out.bin");
  // Exit code 0 and "0 left out" show that dropped statements do not count as a module left out.
  EXPECT_EQ(r.exitCode, 0) << r.messages;
  EXPECT_EQ(rivirir::summaryLine(r), "1 module written, 0 left out\n");
  std::string path = mibtest::fixture("tolerated/BROKEN-COMPLIANCE-MIB.my");
  EXPECT_EQ(mibtest::compareDiagnostics(mibtest::readExpectations(path, true, dir.path()),
                                        mibtest::parsePrinted(r.messages, path)),
            "")
      << r.messages;
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((dir.path() + "out.bin").c_str()), 0);
  EXPECT_EQ(numeric(mib_name_to_oid("bcValue")), "1.3.6.1.4.1.99961.1.1");
  EXPECT_EQ(numeric(mib_name_to_oid("bcGroup")), "1.3.6.1.4.1.99961.2.1");
  // bcCompliance is present while the four faulty statements are absent, so only the statements
  // with faults are dropped, not every compliance statement.
  EXPECT_EQ(numeric(mib_name_to_oid("bcCompliance")), "1.3.6.1.4.1.99961.2.3");
  for (const char* absent : {"bcMisspelt", "bcUnfinished", "bcElsewhere", "bcAgent"})
    EXPECT_EQ(mib_name_to_oid(absent), nullptr) << absent;
  mib_open_file("");
}

// Without any SMI module source, the base nodes and types are known.
TEST(LoaderFaultTest, BaseSmiNeedsNoSource) {
  // The folder holds only the SMIv1 fixture and the list, with no SMI source. The run must end
  // with exit code 0 and with no "error" anywhere in the messages.
  mibtest::TempFolder dir;
  compileInto("good/FIXTURE-SMI1-MIB.my", dir.path() + "smi1.int");
  mibtest::writeFile(dir.path() + "mibbin.lst", "smi1.int\n");
  rivirir::LoaderResult r = rivirir::runLoader(dir.path() + "mibbin.lst", dir.path() + "out.bin");
  EXPECT_EQ(r.exitCode, 0) << r.messages;
  EXPECT_EQ(r.messages.find("error"), std::string::npos) << r.messages;
}

}  // namespace
