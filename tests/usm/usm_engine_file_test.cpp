// The file of an engine's starts: what each kind of file it finds gives
// (count on, start again at 1, stay at the highest boots), and how it is
// written back (owner only, through a link, told when it cannot be).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mibdb/usm/usm_engine_file.h"

namespace {

namespace fs = std::filesystem;
using usm::EngineStartFile;

// The 16-octet engine ID that most cases ask for; the explicit length keeps the embedded zero
// octet from ending the string early.
const std::string kId("\x80\x00\x1f\x88\x04zuzavi@host", 16);
// kId as the file stores it: two lower-case hex digits per octet, so 32 digits for the 16 octets,
// and the text every rewrite below is expected to hold.
const std::string kIdHex = "80001f88047a757a61766940686f7374";

// Each test gets its own fresh temporary folder, so no file from one test can feed the next.
class EngineStartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and must end
    // in exactly those six characters.
    std::string pattern = (fs::temp_directory_path() / "usm-engine-XXXXXX").string();
    // A null return means no folder was made; the ASSERT ends SetUp so the test body does not run
    // against an unset path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all also takes any file the engine code left behind, not just the engine file.
  void TearDown() override { fs::remove_all(dir_); }
  // Reads the file as raw bytes, so a missing or extra line end shows up in the comparison.
  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

// Each row gives a file text and the boots countStart must return; after every row the file must
// hold kId's hex and that boots, with mode 0600.
TEST_F(EngineStartFileTest, WhatTheFileHeldGivesTheBoots) {
  const struct {
    const char* what;
    const char* text;  // nullptr: no file
    // An empty askedId takes the ID from the file, as the "the file's ID kept" row shows.
    std::string askedId;
    // One more than a valid stored value, or 1 when the file is missing, foreign or damaged; at
    // 2147483647 it stays there instead of wrapping.
    int32_t boots;
  } cases[] = {
      {"no file", nullptr, kId, 1},
      {"counted on", "engineID=80001f88047a757a61766940686f7374\nboots=41\n", kId, 42},
      {"upper-case hex, no last line end", "engineID=80001F88047A757A61766940686F7374\nboots=7", kId, 8},
      {"the file's ID kept", "engineID=80001f88047a757a61766940686f7374\nboots=3\n", "", 4},
      {"another engine's ID", "engineID=8000000005aabbccdd\nboots=41\n", kId, 1},
      {"at the highest boots", "engineID=80001f88047a757a61766940686f7374\nboots=2147483647\n", kId, 2147483647},
      {"boots past the highest", "engineID=80001f88047a757a61766940686f7374\nboots=2147483648\n", kId, 1},
      {"boots no number", "engineID=80001f88047a757a61766940686f7374\nboots=4x\n", kId, 1},
      {"boots empty", "engineID=80001f88047a757a61766940686f7374\nboots=\n", kId, 1},
      {"ID not hexadecimal", "engineID=80001f8804zz\nboots=4\n", kId, 1},
      {"ID of 4 octets", "engineID=80001f88\nboots=4\n", kId, 1},
      {"a third line", "engineID=80001f88047a757a61766940686f7374\nboots=4\nmore\n", kId, 1},
      {"lines swapped", "boots=4\nengineID=80001f88047a757a61766940686f7374\n", kId, 1},
      {"empty", "", kId, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_ + "/engine";
    // Removing the file first makes each case start from its own text, not from the previous
    // case's rewrite.
    fs::remove(path);
    if (c.text) std::ofstream(path, std::ios::binary) << c.text;
    std::string error;
    // Every row expects an empty error: a damaged or foreign file is started again at 1, not
    // reported.
    const EngineStartFile started = EngineStartFile::countStart(path, c.askedId, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(started.boots, c.boots);
    // With no ID asked for, the file's ID is kept; the only such row holds kId.
    EXPECT_EQ(started.engineId, c.askedId.empty() ? kId : c.askedId);
    // The rewrite is always in one form: lower-case hex and a final line end, even when the input
    // was upper case or lacked its last line end.
    EXPECT_EQ(read(path), "engineID=" + kIdHex + "\nboots=" + std::to_string(c.boots) + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Owner read and write only, checked after every case.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // Nothing left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// With no ID and no file a new 17-octet ID is made with a fixed 5-octet start; the second call
// must read that ID back and count on.
TEST_F(EngineStartFileTest, ANewEngineGetsARandomIdThatIsKept) {
  const std::string path = dir_ + "/engine";
  const EngineStartFile first = EngineStartFile::countStart(path, "", nullptr);
  ASSERT_EQ(first.engineId.size(), 17u);
  EXPECT_EQ(first.engineId.substr(0, 5), std::string("\x80\x00\x00\x00\x05", 5));
  EXPECT_EQ(first.boots, 1);
  const EngineStartFile second = EngineStartFile::countStart(path, "", nullptr);
  EXPECT_EQ(second.engineId, first.engineId);
  EXPECT_EQ(second.boots, 2);
}

TEST_F(EngineStartFileTest, TooLongAFileStartsAgain) {
  const std::string path = dir_ + "/engine";
  // kMaxFileBytes line ends after valid content push the file past the limit, so the stored boots
  // of 5 are not used.
  std::ofstream(path, std::ios::binary) << "engineID=" << kIdHex << "\nboots=5\n"
                                        << std::string(EngineStartFile::kMaxFileBytes, '\n');
  EXPECT_EQ(EngineStartFile::countStart(path, kId, nullptr).boots, 1);
}

TEST_F(EngineStartFileTest, ALinkIsFollowedAndStaysALink) {
  const std::string target = dir_ + "/kept", link = dir_ + "/engine";
  std::ofstream(target, std::ios::binary) << "engineID=" << kIdHex << "\nboots=9\n";
  fs::create_symlink(target, link);
  // The link's target is read and written through the link: 9 becomes 10 in the target, and the
  // link itself is not replaced by a plain file.
  EXPECT_EQ(EngineStartFile::countStart(link, kId, nullptr).boots, 10);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), "engineID=" + kIdHex + "\nboots=10\n");
}

TEST_F(EngineStartFileTest, AFileThatCannotBeWrittenStillServesThisStart) {
  std::string error;
  // The folder does not exist, so nothing can be written; the start still counts as boots 1 with
  // the asked ID, and error names the path.
  const EngineStartFile started = EngineStartFile::countStart(dir_ + "/no-folder/engine", kId, &error);
  EXPECT_EQ(started.engineId, kId);
  EXPECT_EQ(started.boots, 1);
  EXPECT_NE(error.find("no-folder/engine"), std::string::npos) << error;
}

}  // namespace
