// The definitions file: what is written reads back whole; a file cut short,
// with bytes after its end, out of order or of another version is refused
// with a message; beside a database, a damaged or foreign file is reported
// once and the database works as without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_file.h"
#include "mibdb/defs/definition_store.h"
#include "support/mib_fixture.h"

namespace {

// Builds a file with two modules and four entries that set between them nearly every optional
// field: an index with an implied part, labels with a negative value, a trap number and an
// augmented row. The entries are listed in the order the decoder demands. That is sysDescr, which
// keeps its default module, then module 1's names in alphabetical order. Swapping testEntry and
// testFlag below is refused for that reason.
DefinitionFile sampleFile() {
  DefinitionFile f;
  f.dbSize = 1234;
  f.dbHash = 0x0123456789abcdefull;
  // Modules are referred to by position, so entries may use 0 or 1 only; the bad-module case below
  // points at 2 and is refused.
  f.modules = {{"RFC1213-MIB", "", "", false}, {"OIDSCOPE-TEST-MIB", "202612130000Z", "Oidscope", true}};
  DefinitionEntry row;
  row.module = 1;
  row.kind = DefinitionKind::kObjectType;
  row.name = "testEntry";
  row.syntax = "SEQUENCE OF TestEntry";
  row.access = "not-accessible";
  row.status = "current";
  row.index = {{"testIndex", false}, {"testName", true}};
  DefinitionEntry flag;
  flag.module = 1;
  flag.kind = DefinitionKind::kObjectType;
  flag.name = "testFlag";
  flag.syntax = "INTEGER";
  flag.convention = "TruthValue";
  flag.labels = {{"true", 1}, {"false", 2}, {"negative", -5}};
  flag.constraint = "(1..2)";
  flag.access = "read-write";
  flag.status = "current";
  flag.units = "flags";
  flag.reference = "nowhere";
  flag.defval = "true";
  flag.augments = "ifEntry";
  flag.objects = {"a", "b"};
  DefinitionEntry trap;
  trap.module = 1;
  trap.kind = DefinitionKind::kTrapType;
  trap.name = "testTrap";
  trap.enterprise = "oidscopeTest";
  trap.trapNumber = 7;
  DefinitionEntry descr;
  descr.kind = DefinitionKind::kObjectType;
  descr.name = "sysDescr";
  descr.syntax = "OCTET STRING";
  descr.convention = "DisplayString";
  descr.constraint = "(SIZE (0..255))";
  descr.displayHint = "255a";
  f.entries = {descr, row, flag, trap};
  return f;
}

// Decoding the encoded sample, then encoding the result, must give the same bytes; the spot checks
// pick fields whose loss the byte comparison would hide only if both directions dropped them
// alike.
TEST(DefinitionFileTest, ReadsBackWhatIsWrittenAndRefusesDamage) {
  const DefinitionFile written = sampleFile();
  const std::string bytes = EncodeDefinitionFile(written);
  DefinitionFile read;
  std::string error;
  ASSERT_TRUE(DecodeDefinitionFile(bytes, &read, &error)) << error;
  EXPECT_EQ(EncodeDefinitionFile(read), bytes);
  ASSERT_EQ(read.entries.size(), 4u);
  EXPECT_EQ(read.modules[1].organization, "Oidscope");
  // The third label of testFlag is -5, which shows that label values keep their sign through the
  // file.
  EXPECT_EQ(read.entries[2].labels[2], (std::pair<std::string, int64_t>{"negative", -5}));
  EXPECT_TRUE(read.entries[1].index[1].implied);
  EXPECT_EQ(read.entries[3].trapNumber, 7u);

  // Every cut-short file, and one byte more, is refused with a message.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // Clearing first makes the next assertion catch a refusal that leaves no message of its own.
    error.clear();
    ASSERT_FALSE(DecodeDefinitionFile(std::string_view(bytes).substr(0, length), &read, &error)) << length;
    ASSERT_FALSE(error.empty()) << length;
    // A refusal leaves the output empty even though it still held the whole sample from the first
    // decode, so a failed read never hands back a half-filled file.
    ASSERT_TRUE(read.entries.empty() && read.modules.empty()) << length;
  }
  // One extra zero byte is named at the offset where it starts, which is the length of the good
  // file.
  EXPECT_FALSE(DecodeDefinitionFile(bytes + '\0', &read, &error));
  EXPECT_EQ(error, "bytes after the last entry at byte " + std::to_string(bytes.size()));

  struct Case {
    const char* what;
    DefinitionFile file;
    const char* error;
  };
  // Each bad file is made by encoding a changed copy of the sample; the encoder writes it as
  // given, so only the decoder's checks stand between it and acceptance.
  DefinitionFile outOfOrder = written;
  std::swap(outOfOrder.entries[1], outOfOrder.entries[2]);
  DefinitionFile badModule = written;
  badModule.entries[3].module = 2;
  DefinitionFile badKind = written;
  // kDefinitionKindCount is one past the last known kind; the expected message shows it as 12.
  badKind.entries[0].kind = DefinitionKind(kDefinitionKindCount);
  const Case cases[] = {
      {"out of order", outOfOrder, "entry 'testEntry' out of order"},
      {"module index", badModule, "module index 2 out of range"},
      {"kind", badKind, "unknown definition kind 12"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeDefinitionFile(EncodeDefinitionFile(c.file), &read, &error)) << c.what;
    // Only the start of each message is compared, so whatever detail follows it does not matter
    // here.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.what;
  }
  std::string otherVersion = bytes;
  // Offset 8 is where the decoder reads the version; replacing it with 2 must give exactly this
  // message.
  otherVersion[8] = 2;
  EXPECT_FALSE(DecodeDefinitionFile(otherVersion, &read, &error));
  EXPECT_EQ(error, "unknown version 2");
  // A count larger than the rest of the file could hold is refused before
  // anything is reserved for it.
  std::string hugeCount = bytes;
  // The module count begins after an 8-byte lead, a 4-byte version and the 8-byte dbSize and
  // dbHash, 8 + 4 + 8 + 8 = 28.
  const size_t modulesAt = 8 + 4 + 8 + 8;
  // Writing 0x7f into the count's fourth byte makes it claim more modules than the remaining bytes
  // could hold.
  hugeCount[modulesAt + 3] = char(0x7f);
  EXPECT_FALSE(DecodeDefinitionFile(hugeCount, &read, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

class DefinitionStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each process gets its own folder from its pid, so parallel runs do not share a database or a
    // companion file.
    dir_ = std::filesystem::temp_directory_path() / ("oidscope-defs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    database_ = writeMibFixture(dir_.string());
  }
  // Closing and unloading under the lock leaves the shared database state empty before the folder
  // is removed, so the next test starts with nothing open.
  void TearDown() override {
    {
      MibLockGuard guard(mib_lock());
      mib_open_file(nullptr);
      mib_unload();
    }
    std::filesystem::remove_all(dir_);
  }
  // The companion goes to DefinitionFilePath(database_), the path the store checks when the
  // database is opened.
  void writeCompanion(const std::string& bytes) {
    std::ofstream(DefinitionFilePath(database_), std::ios::binary) << bytes;
  }
  std::string databaseBytes() {
    std::ifstream in(database_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void open() {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file(database_.c_str()), MIB_OK);
  }
  bool resolves(const char* name) {
    MibLockGuard guard(mib_lock());
    return mib_name_to_oid(name) != nullptr;
  }

  std::filesystem::path dir_;
  std::string database_;
};

// The good companion carries the real database's size and hash. The foreign one differs only by
// one flipped hash bit, which is enough for it to be reported as belonging to another build.
TEST_F(DefinitionStoreTest, DamagedOrForeignFilesAreReportedOnceAndTheDatabaseStillLoads) {
  DefinitionFile mine = sampleFile();
  const std::string image = databaseBytes();
  mine.dbSize = image.size();
  mine.dbHash = DefinitionHash(image);
  const std::string good = EncodeDefinitionFile(mine);
  DefinitionFile foreign = mine;
  foreign.dbHash ^= 1;
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    std::string report;  // the start of it; empty: no report
    bool found;
  } cases[] = {
      {"none", false, "", "", false},
      {"whole", true, good, "", true},
      {"cut short", true, good.substr(0, good.size() - 3),
       "The definitions file " + DefinitionFilePath(database_) + " is damaged (truncated at byte", false},
      {"not one", true, "garbage", "The definitions file " + DefinitionFilePath(database_) + " is damaged (not a", false},
      {"another build", true, EncodeDefinitionFile(foreign),
       "The definitions file " + DefinitionFilePath(database_) + " belongs to another build of " + database_, false},
  };
  // The companion of the previous case is removed first, so the "none" case really opens with no
  // file beside the database.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DefinitionFilePath(database_));
    if (c.present) writeCompanion(c.bytes);
    open();
    // In every case the database itself resolves names, whatever became of the companion.
    EXPECT_TRUE(resolves("sysDescr.0"));
    DefinitionEntry entry;
    EXPECT_EQ(FindDefinition("OIDSCOPE-TEST-MIB", "testFlag", &entry), c.found);
    if (c.found) {
      EXPECT_EQ(entry.convention, "TruthValue");
      DefinitionModule module;
      ASSERT_TRUE(FindDefinitionModule("OIDSCOPE-TEST-MIB", &module));
      EXPECT_EQ(module.lastUpdated, "202612130000Z");
    }
    // Taking the report consumes it, so the second take must be empty whether or not there was a
    // report.
    const std::string report = TakeDefinitionFileReport();
    EXPECT_EQ(report.substr(0, c.report.size()), c.report);
    EXPECT_EQ(report.empty(), c.report.empty());
    EXPECT_EQ(TakeDefinitionFileReport(), "");  // once
    // An unknown name is not found even when the companion loaded.
    EXPECT_FALSE(FindDefinition("OIDSCOPE-TEST-MIB", "noSuchThing", &entry));
    EXPECT_TRUE(resolves("ifIndex.1"));
  }
}

}  // namespace
