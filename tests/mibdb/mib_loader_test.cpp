// Loading the database file: which file is chosen, the result codes, the
// tables, the currency check and the load counter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "mib_test_support.h"
#include "mibdb/db/mib_question.h"

using namespace mibtest;

namespace {

// A database whose only top-level node carries `name`, so a test can tell
// which file was loaded.
std::string writeMarked(const std::string& path, const std::string& name) {
  MibDatabaseWriter w;
  w.addModule(name);
  w.addNode(w.root(), 1, name);
  EXPECT_TRUE(w.writeFile(path));
  return path;
}

std::string loadedMark() { return mib_root() && mib_root()->child ? mib_root()->child->name : "(none)"; }

class MibLoaderTest : public MibTest {};

TEST_F(MibLoaderTest, ChoosesTheFileByPathThenVariablesFileThenNmsHome) {
  std::filesystem::create_directories(dir.file("home/etc"));
  writeMarked(dir.file("given.bin"), "given");
  writeMarked(dir.file("vars.bin"), "vars");
  writeMarked(dir.file("home/etc/mib.bin"), "home");
  struct Case {
    bool path, vars, home;
    const char* loaded;
  } cases[] = {
      {true, true, true, "given"},  {false, true, true, "vars"},  {false, false, true, "home"},
      {true, false, false, "given"}, {false, true, false, "vars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    if (c.vars)
      ::setenv("SNMP_VARIABLES_FILE", dir.file("vars.bin").c_str(), 1);
    else
      ::unsetenv("SNMP_VARIABLES_FILE");
    // NMS_HOME gets "/etc/mib.bin" appended, no separator added.
    if (c.home)
      ::setenv("NMS_HOME", dir.file("home").c_str(), 1);
    else
      ::unsetenv("NMS_HOME");
    EXPECT_EQ(mib_open_file(c.path ? dir.file("given.bin").c_str() : nullptr), MIB_OK);
    EXPECT_EQ(loadedMark(), c.loaded);
  }
}

TEST_F(MibLoaderTest, NoFileNamedFailsWithNoSuchFile) {
  errno = 0;
  EXPECT_EQ(mib_load(), MIB_UNREADABLE);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(mib_root(), nullptr);
  EXPECT_EQ(mib_name_to_oid("1.3.6"), nullptr);
  EXPECT_EQ(mib_ensure_loaded(), MIB_UNREADABLE);
}

TEST_F(MibLoaderTest, MissingOrUnreadableFilesGiveTwo) {
  EXPECT_EQ(mib_open_file(dir.file("absent.bin").c_str()), MIB_UNREADABLE);
  EXPECT_EQ(mib_open_file(dir.path().c_str()), MIB_UNREADABLE);  // a directory
  writeBytes(dir.file("short.bin"), "Ymib");
  EXPECT_EQ(mib_open_file(dir.file("short.bin").c_str()), MIB_UNREADABLE);
  EXPECT_EQ(mib_root(), nullptr);
}

TEST_F(MibLoaderTest, AnyDifferenceInTheEightMagicBytesGivesOne) {
  std::string good = fixtureImage();
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    loadFixture();
    std::string bad = good;
    bad[i] ^= 0x20;
    writeBytes(dir.file("bad.bin"), bad);
    EXPECT_EQ(mib_open_file(dir.file("bad.bin").c_str()), MIB_NOT_DATABASE);
    EXPECT_EQ(mib_root(), nullptr);
    EXPECT_EQ(mib_module_count(), 0);
  }
}

TEST_F(MibLoaderTest, LoadKeepsThePathAndFindsTheTopOfTheTree) {
  std::string path = loadFixture();
  EXPECT_STREQ(mib_loaded_path(), path.c_str());
  const MibNode* root = mib_root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->arc, 0u);
  EXPECT_EQ(root->parent, nullptr);
  // Top-level nodes link to the root (link 0 in the file); chains ascend.
  std::vector<std::string> top;
  for (const MibNode* n = root->child; n; n = n->next) {
    EXPECT_EQ(n->parent, root);
    top.push_back(n->name);
  }
  EXPECT_EQ(top, (std::vector<std::string>{"ccitt", "iso", "joint-iso-ccitt"}));
  const MibNode* ccitt = root->child;
  EXPECT_EQ(ccitt->child, nullptr);
}

TEST_F(MibLoaderTest, ModuleAndConventionTables) {
  loadFixture();
  ASSERT_EQ(mib_module_count(), 3);
  struct {
    int index;
    const char* name;
  } modules[] = {{0, "SNMPv2-SMI"}, {1, "RFC1213-MIB"}, {2, "OIDSCOPE-TEST-MIB"}, {3, nullptr}, {-1, nullptr}};
  for (auto& m : modules) {
    const char* got = mib_module_name(m.index);
    EXPECT_EQ(got ? std::string(got) : "(none)", m.name ? m.name : "(none)") << m.index;
  }
  // The writer sorts the conventions by name.
  ASSERT_EQ(mib_tc_count(), 3);
  EXPECT_STREQ(mib_tc_name(0), "DisplayString");
  EXPECT_STREQ(mib_tc_name(1), "PhysAddress");
  EXPECT_STREQ(mib_tc_name(2), "TruthValue");
  EXPECT_EQ(mib_tc_name(3), nullptr);
  EXPECT_EQ(mib_tc_name(-1), nullptr);
}

TEST_F(MibLoaderTest, EmptyTablesGiveCountZero) {
  MibDatabaseWriter w;
  w.addNode(w.root(), 1, "iso");
  ASSERT_TRUE(w.writeFile(dir.file("bare.bin")));
  ASSERT_EQ(mib_open_file(dir.file("bare.bin").c_str()), MIB_OK);
  EXPECT_EQ(mib_module_count(), 0);
  EXPECT_EQ(mib_module_name(0), nullptr);
  EXPECT_EQ(mib_tc_count(), 0);
  MibRecord* r = reinterpret_cast<MibRecord*>(1);
  EXPECT_EQ(mib_tc_lookup("DisplayString", &r), MIB_NOT_FOUND);
  EXPECT_EQ(r, nullptr);
}

TEST_F(MibLoaderTest, UnloadClearsTheTreeAndTheNextLookupLoadsAgain) {
  loadFixture();
  uint64_t loads = mib_load_count();
  mib_unload();
  EXPECT_EQ(mib_root(), nullptr);
  EXPECT_EQ(mib_module_count(), 0);
  EXPECT_EQ(mib_tc_count(), 0);
  EXPECT_EQ(mib_module_name(0), nullptr);
  EXPECT_EQ(numeric(mib_name_to_oid("sysDescr.0")), ".1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(mib_load_count(), loads + 1);
}

TEST_F(MibLoaderTest, LoadCounterGrowsOnlyWithSuccessfulLoads) {
  uint64_t before = mib_load_count();
  std::string path = loadFixture();
  EXPECT_EQ(mib_load_count(), before + 1);
  EXPECT_EQ(mib_open_file(dir.file("absent.bin").c_str()), MIB_UNREADABLE);
  writeBytes(dir.file("text.bin"), "not a database at all");
  EXPECT_EQ(mib_open_file(dir.file("text.bin").c_str()), MIB_NOT_DATABASE);
  EXPECT_EQ(mib_load_count(), before + 1);
  EXPECT_EQ(mib_open_file(path.c_str()), MIB_OK);
  EXPECT_EQ(mib_load_count(), before + 2);
}

// The currency check: an unchanged file is not read again; any change of its
// change time, however it is made, causes a full reload at the next lookup.
// Both ways of checking are covered: a few lookups after a load read the
// file's status, many lookups arm the change watch.
TEST_F(MibLoaderTest, ChangedFileIsReloadedAtTheNextLookup) {
  for (int lookupsBeforeChange : {3, 1000}) {
    SCOPED_TRACE(lookupsBeforeChange);
    std::string path = loadFixture();
    struct Change {
      const char* what;
      std::function<void()> apply;
    } changes[] = {
        {"touch", [&] { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); }},
        {"chmod", [&] { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); }},
        {"rewrite in place", [&] { writeBytes(path, readBytes(path)); }},
        {"replaced by rename", [&] { writeMibFixture(dir.path()); }},
    };
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      uint64_t before = mib_load_count();
      for (int i = 0; i < lookupsBeforeChange; ++i) ASSERT_NE(mib_name_to_oid("sysDescr.0"), nullptr);
      EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
      EXPECT_EQ(mib_load_count(), before);
      c.apply();
      EXPECT_NE(mib_oid_to_name(mib_name_to_oid("ifInOctets.1"), 1), nullptr);
      EXPECT_EQ(mib_load_count(), before + 1);
      EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
      EXPECT_EQ(mib_load_count(), before + 1);
    }
  }
}

// The calls of one question share one currency check: a file replaced in
// the middle of a question is seen by the next question, while the rest of
// the question keeps the database it began with; nested questions are part
// of the outer one; calls outside a question each check, as before.
TEST_F(MibLoaderTest, CallsOfOneQuestionShareOneCurrencyCheck) {
  std::string path = writeMarked(dir.file("db.bin"), "first");
  ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  const uint64_t before = mib_load_count();
  {
    MibQuestion question;
    EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    writeMarked(path, "second");
    {
      MibQuestion inner;
      EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    }
    EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    EXPECT_EQ(loadedMark(), "first");
    EXPECT_EQ(mib_load_count(), before);
  }
  {
    MibQuestion question;
    EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    EXPECT_EQ(mib_load_count(), before + 1);
    EXPECT_EQ(loadedMark(), "second");
    // A load made within the question (the database switched) is kept;
    // one that failed is tried again by the next call.
    writeBytes(path, "garbage, not a database");
    EXPECT_EQ(mib_load(), MIB_NOT_DATABASE);
    writeMarked(path, "third");
    EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    EXPECT_EQ(loadedMark(), "third");
  }
  for (const char* mark : {"fourth", "fifth"}) {
    writeMarked(path, mark);
    EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
    EXPECT_EQ(loadedMark(), mark);
  }
}

TEST_F(MibLoaderTest, ReplacedFileShowsItsNewContent) {
  std::string path = writeMarked(dir.file("db.bin"), "first");
  ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  EXPECT_EQ(loadedMark(), "first");
  writeMarked(path, "second");
  EXPECT_EQ(mib_ensure_loaded(), MIB_OK);
  EXPECT_EQ(loadedMark(), "second");
  // A file that became damaged is not kept loaded.
  writeBytes(path, "garbage, not a database");
  EXPECT_EQ(mib_ensure_loaded(), MIB_NOT_DATABASE);
  EXPECT_EQ(mib_root(), nullptr);
}

}  // namespace

namespace {

// Every node in tree order with its short and full names and the record's
// kind: the answers of the resolution calls over the whole tree.
std::vector<std::string> everyAnswer() {
  std::vector<std::string> out;
  std::vector<uint32_t> at;
  for (const MibOid* next = mib_next_oid(nullptr); next && out.size() < 100000;) {
    at.assign(next->ids, next->ids + next->count);
    MibOid here{uint32_t(at.size()), at.data()};
    std::string line = mib_oid_to_numeric(&here);
    if (const char* s = mib_oid_to_name(&here, 1)) line += std::string(" ") + s;
    if (const char* f = mib_oid_to_name(&here, 0)) {
      line += std::string(" ") + f;
      if (const MibOid* back = mib_name_to_oid(f)) line += std::string(" ") + mib_oid_to_numeric(back);
    }
    MibRecord* r = nullptr;
    if (mib_lookup_record(&here, &r, nullptr) == MIB_OK) line += " kind " + std::to_string(r->kind);
    mib_free_record(r);
    line += " children " + std::to_string(mib_has_children(&here));
    out.push_back(line);
    next = mib_next_oid(&here);
  }
  return out;
}

}  // namespace

// Until mib_root() hands out the tree, the calls convert only the nodes they
// reach; their answers are the same before and after the whole conversion,
// which does not count as a load.
TEST_F(MibLoaderTest, NodesConvertedOnDemandAnswerAsTheWholeTree) {
  loadFixture();
  uint64_t loads = mib_load_count();
  std::vector<std::string> onDemand = everyAnswer();
  ASSERT_GT(onDemand.size(), 40u);
  ASSERT_NE(mib_root(), nullptr);
  EXPECT_EQ(mib_load_count(), loads);
  EXPECT_EQ(everyAnswer(), onDemand);
  // A reload goes back to converting on demand.
  ASSERT_EQ(mib_load(), MIB_OK);
  EXPECT_EQ(everyAnswer(), onDemand);
}
