// "Options.Dat": the first-run file, the MIB source list, and the start
// values left by a damaged file.
#include <gtest/gtest.h>

#include <filesystem>

#include "workspace/file_io.h"
#include "workspace/snmp_setting_doc.h"
#include "archive_bytes.h"

using namespace archive_bytes;

namespace {

class SettingDocTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  std::string path = scratch.file(CSNMPSettingDoc::kFileName);
};

TEST_F(SettingDocTest, FirstRunGivesDefaultsAndWritesTwentyFourBytes) {
  CSNMPSettingDoc doc;
  const DocResult r = doc.Load(path);
  EXPECT_EQ(r.status, DocResult::kMissing);
  EXPECT_TRUE(r.message.empty());  // no message for a missing file
  EXPECT_EQ(doc.m_strReadCommunity, "public");
  EXPECT_EQ(doc.m_strWriteCommunity, "public");
  EXPECT_EQ(doc.m_nMonitorListSetting, 1);
  EXPECT_EQ(doc.BrowserNameStyle, 3);
  EXPECT_TRUE(doc.MibFileList.empty());

  ASSERT_TRUE(doc.Save(path).ok());
  EXPECT_EQ(ReadFile(path), ShortText("public") + ShortText("public") + DWord(1) + DWord(3) + Word(0));
}

TEST_F(SettingDocTest, MibSourceFilesAreTheLastFieldAndReadBack) {
  CSNMPSettingDoc doc;
  doc.SetDefaults();
  doc.m_strReadCommunity = "watch";
  doc.BrowserNameStyle = 1;
  doc.MibFileList = {"/srv/mibs/IF-MIB.txt", "/srv/mibs/HOST-RESOURCES-MIB.txt",
                     std::string(300, 'p')};
  ASSERT_TRUE(doc.Save(path).ok());
  const std::string bytes = ReadFile(path);
  const std::string tail = Word(3) + ShortText(doc.MibFileList[0]) + ShortText(doc.MibFileList[1]) +
                           Bytes({0xFF, 0x2C, 0x01}) + doc.MibFileList[2];
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

  CSNMPSettingDoc next;
  ASSERT_TRUE(next.Load(path).ok());
  EXPECT_EQ(next.m_strReadCommunity, "watch");
  EXPECT_EQ(next.m_strWriteCommunity, "public");
  EXPECT_EQ(next.m_nMonitorListSetting, 1);
  EXPECT_EQ(next.BrowserNameStyle, 1);
  EXPECT_EQ(next.MibFileList, doc.MibFileList);
}

TEST_F(SettingDocTest, DamagedFileKeepsWhatWasReadAndStartValuesForTheRest) {
  const std::string good = ShortText("rd") + ShortText("wr") + DWord(2) + DWord(1) + Word(2) +
                           ShortText("/a.my") + ShortText("/b.my");
  const struct Case {
    const char* name;
    std::string bytes;
    std::string read, write;
    int32_t setting, style;
    std::vector<std::string> files;
  } cases[] = {
      {"empty file", "", "", "", 0, 0, {}},
      {"ends inside the write community", good.substr(0, 5), "rd", "", 0, 0, {}},
      {"ends inside the name style", good.substr(0, 12), "rd", "wr", 2, 0, {}},
      {"ends inside the second path", good.substr(0, good.size() - 2), "rd", "wr", 2, 1, {"/a.my"}},
      {"count beyond the file", good.substr(0, 14) + Word(0xFFFF) + DWord(0xFFFFFFFF), "rd", "wr", 2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    CSNMPSettingDoc doc;
    doc.SetDefaults();
    const DocResult r = doc.Load(path);
    EXPECT_EQ(r.status, DocResult::kDamaged);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(doc.m_strReadCommunity, c.read);
    EXPECT_EQ(doc.m_strWriteCommunity, c.write);
    EXPECT_EQ(doc.m_nMonitorListSetting, c.setting);
    EXPECT_EQ(doc.BrowserNameStyle, c.style);
    EXPECT_EQ(doc.MibFileList, c.files);
  }
}

// At start-up a file that is there but cannot be read gives the defaults,
// not empty start values, and is reported; it and a damaged file are kept
// as "Options.Dat.damaged" before the end of the run writes the file anew.
TEST_F(SettingDocTest, StartUpKeepsAFileItCouldNotReadWhole) {
  std::filesystem::create_directory(path);  // there, but no file to read
  CSNMPSettingDoc unreadable;
  DocResult r = unreadable.LoadAtStartUp(path);
  EXPECT_EQ(r.status, DocResult::kFailed);
  EXPECT_NE(r.message.find("Options.Dat.damaged"), std::string::npos) << r.message;
  EXPECT_EQ(unreadable.m_strReadCommunity, "public");
  EXPECT_EQ(unreadable.m_strWriteCommunity, "public");
  EXPECT_EQ(unreadable.BrowserNameStyle, 3);
  ASSERT_TRUE(unreadable.Save(path).ok());  // the place is free again

  std::filesystem::remove(path + ".damaged");  // the folder kept aside
  const std::string damaged = ShortText("caf\xe9") + ShortText("pr");
  WriteFile(path, damaged);
  CSNMPSettingDoc partial;
  r = partial.LoadAtStartUp(path);
  EXPECT_EQ(r.status, DocResult::kDamaged);
  EXPECT_NE(r.message.find("Options.Dat.damaged"), std::string::npos) << r.message;
  EXPECT_EQ(partial.m_strReadCommunity, "caf\xe9");
  EXPECT_EQ(ReadFile(path + ".damaged"), damaged);
  ASSERT_TRUE(partial.Save(path).ok());
  EXPECT_EQ(ReadFile(path + ".damaged"), damaged);

  // A missing file stays silent and leaves nothing beside it.
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".damaged");
  CSNMPSettingDoc first;
  r = first.LoadAtStartUp(path);
  EXPECT_EQ(r.status, DocResult::kMissing);
  EXPECT_TRUE(r.message.empty());
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// A file with bytes after the settings, or far larger than the program ever
// writes, is not taken as it is: the operator hears of it and the file is
// kept as "Options.Dat.damaged". Bytes after the settings leave what was read
// before them; a file too large is not read at all and gives the defaults.
TEST_F(SettingDocTest, TrailingBytesOrAnOversizedFileAreDamaged) {
  const std::string good = ShortText("rd") + ShortText("wr") + DWord(2) + DWord(1) + Word(1) + ShortText("/a.my");
  const struct Case {
    const char* name;
    std::string bytes;
    DocResult::Status status;
    const char* says;
    std::string read;
    std::vector<std::string> files;
  } cases[] = {
      {"junk after the settings", good + "junk", DocResult::kDamaged, "4 bytes follow the settings", "rd", {"/a.my"}},
      {"one byte after the settings", good + std::string(1, '\0'), DocResult::kDamaged, "1 bytes follow the settings",
       "rd", {"/a.my"}},
      {"larger than 16 MiB", ShortText("rd") + std::string(kMaxOwnDataFileBytes, 'A'), DocResult::kFailed,
       "is larger than 16 MiB", "public", {}},
      {"a text of 16 MiB", ShortText("rd") + Bytes({0xFF, 0xFF, 0xFF}) + DWord(kMaxOwnDataFileBytes) +
                               std::string(kMaxOwnDataFileBytes, 'A'),
       DocResult::kFailed, "is larger than 16 MiB", "public", {}},
      {"exactly the settings", good, DocResult::kOk, "", "rd", {"/a.my"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path + ".damaged");
    WriteFile(path, c.bytes);
    CSNMPSettingDoc doc;
    const DocResult r = doc.LoadAtStartUp(path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(doc.m_strReadCommunity, c.read);
    EXPECT_EQ(doc.MibFileList, c.files);
    if (c.status == DocResult::kOk) {
      EXPECT_TRUE(r.message.empty()) << r.message;
      EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
      continue;
    }
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Options.Dat.damaged"), std::string::npos) << r.message;
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), c.bytes.size());
  }
}

}  // namespace
