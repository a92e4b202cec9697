// "IntFiles.Dat": the four counted lists, long lists and entries, damaged
// files, and the start-up choice between the file and the seed lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_bytes.h"
#include "compiler/lists/int_list_doc.h"
#include "workspace/file_io.h"

using namespace archive_bytes;

namespace {

TEST(IntListDoc, FourCountedListsWithLongEntries) {
  ScratchFolder scratch;
  const std::string path = scratch.file(CIntListDoc::kFileName);
  CIntListDoc doc;
  CIntListDoc::EntryList many;
  for (int i = 0; i < 300; ++i) many.push_back("M" + std::to_string(i) + ".int");
  doc.SetList(1, {"RFC1213-MIB.int", std::string(300, 'e')});
  doc.SetList(3, many);
  doc.SetList(5, {"ignored"});
  ASSERT_TRUE(doc.OnSaveDocument(path).ok());

  std::string expected = Word(2) + ShortText("RFC1213-MIB.int") + Bytes({0xFF, 0x2C, 0x01}) +
                         std::string(300, 'e') + Word(0) + Word(300);
  for (const auto& e : many) expected += ShortText(e);
  expected += Word(0);
  EXPECT_EQ(ReadFile(path), expected);

  CIntListDoc next;
  next.SetList(2, {"stale"});
  ASSERT_TRUE(next.OnOpenDocument(path).ok());
  for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(next.List(kind), doc.List(kind)) << kind;
  EXPECT_TRUE(next.List(0).empty());
  EXPECT_TRUE(next.List(5).empty());
}

TEST(IntListDoc, DamagedFileStopsWhereTheFaultIs) {
  ScratchFolder scratch;
  const std::string path = scratch.file(CIntListDoc::kFileName);
  const struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> user, priv, rfc;
  } cases[] = {
      {"ends inside the second list", Word(1) + ShortText("A.int") + Word(2) + ShortText("B.int"),
       {"A.int"}, {"B.int"}, {"old-rfc"}},
      {"4 G count in a short file", Word(0xFFFF) + DWord(0xFFFFFFFF) + std::string(90, 'x'),
       {"old-user"}, {"old-private"}, {"old-rfc"}},
      {"entry longer than the file", Word(1) + Bytes({0xFF, 0x00, 0x10}) + "abc",
       {}, {"old-private"}, {"old-rfc"}},
      {"ends before the third count", Word(0) + Word(0) + Bytes({1}), {}, {}, {"old-rfc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    CIntListDoc doc;
    doc.SetList(1, {"old-user"});
    doc.SetList(2, {"old-private"});
    doc.SetList(3, {"old-rfc"});
    const DocResult r = doc.OnOpenDocument(path);
    EXPECT_EQ(r.status, DocResult::kDamaged);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(doc.List(1), c.user);
    EXPECT_EQ(doc.List(2), c.priv);
    EXPECT_EQ(doc.List(3), c.rfc);
  }
}

TEST(IntListDoc, StartUpSeedsOnlyWithoutTheListFile) {
  ScratchFolder scratch;
  const std::string intFiles = scratch.file(CIntListDoc::kFileName);
  const std::string mibFolder = scratch.folder();
  WriteFile(scratch.file("user.lst"), "RFC1213-MIB.int\r\nIF-MIB.int\r\n");
  WriteFile(scratch.file("windows.lst"), "LanMgr-Mib-II-MIB.int");

  CIntListDoc first;
  const DocResult r = first.LoadAtStartUp(intFiles, mibFolder);
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(first.List(1), (CIntListDoc::EntryList{"RFC1213-MIB.int", "IF-MIB.int"}));
  EXPECT_TRUE(first.List(2).empty());
  EXPECT_EQ(first.List(4), (CIntListDoc::EntryList{"LanMgr-Mib-II-MIB.int"}));
  first.SetList(2, {"HOST-RESOURCES-MIB.int"});
  ASSERT_TRUE(first.OnSaveDocument(intFiles).ok());

  // The next start reads the list file, not the (changed) seed files.
  WriteFile(scratch.file("user.lst"), "OTHER.int\n");
  CIntListDoc second;
  ASSERT_TRUE(second.LoadAtStartUp(intFiles, mibFolder).ok());
  EXPECT_EQ(second.List(1), first.List(1));
  EXPECT_EQ(second.List(2), first.List(2));

  // A damaged list file is reported and not replaced by the seeds.
  WriteFile(intFiles, Word(5));
  CIntListDoc third;
  EXPECT_EQ(third.LoadAtStartUp(intFiles, mibFolder).status, DocResult::kDamaged);
  EXPECT_TRUE(third.List(1).empty());
}

TEST(IntListDoc, DatabaseSetMatchesNamesWithoutRegardToCase) {
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"User", 1}, {"PRIVATE", 2}, {"rfc", 3}, {"Windows", 4}, {"Use", 0}, {"Users", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(MibDatabaseKind(c.name), c.kind) << c.name;
  EXPECT_STREQ(MibDatabaseByKind(3)->databaseFile, "rfc.bin");
  EXPECT_EQ(MibDatabaseByKind(0), nullptr);
  EXPECT_EQ(MibDatabaseByKind(5), nullptr);
}

// A list file that is there but cannot be read falls back to the seed lists
// like a missing one, with a word; a damaged one (300 entries cut short)
// keeps what was read, and both are kept beside as "IntFiles.Dat.damaged"
// before the end of the run writes the shorter lists over them.
TEST(IntListDoc, StartUpKeepsAListFileItCouldNotReadWhole) {
  ScratchFolder scratch;
  const std::string intFiles = scratch.file(CIntListDoc::kFileName);
  WriteFile(scratch.file("user.lst"), "RFC1213-MIB.int\nIF-MIB.int\n");

  std::filesystem::create_directory(intFiles);
  CIntListDoc unreadable;
  DocResult r = unreadable.LoadAtStartUp(intFiles, scratch.folder());
  EXPECT_EQ(r.status, DocResult::kFailed);
  EXPECT_NE(r.message.find("IntFiles.Dat.damaged"), std::string::npos) << r.message;
  EXPECT_EQ(unreadable.List(1), (CIntListDoc::EntryList{"RFC1213-MIB.int", "IF-MIB.int"}));
  ASSERT_TRUE(unreadable.OnSaveDocument(intFiles).ok());

  std::filesystem::remove(intFiles + ".damaged");  // the folder kept aside
  std::string rfc = Word(0) + Word(0) + Word(300);
  for (int i = 0; i < 300; ++i) rfc += ShortText("M" + std::to_string(i) + ".int");
  const std::string cut = rfc.substr(0, rfc.size() / 3);
  WriteFile(intFiles, cut);
  CIntListDoc damaged;
  r = damaged.LoadAtStartUp(intFiles, scratch.folder());
  EXPECT_EQ(r.status, DocResult::kDamaged);
  EXPECT_NE(r.message.find("IntFiles.Dat.damaged"), std::string::npos) << r.message;
  EXPECT_GT(damaged.List(3).size(), 50u);
  EXPECT_LT(damaged.List(3).size(), 300u);
  ASSERT_TRUE(damaged.OnSaveDocument(intFiles).ok());
  EXPECT_EQ(ReadFile(intFiles + ".damaged"), cut);
}

// Bytes after the four lists, or a file far larger than the program ever
// writes: reported and kept as "IntFiles.Dat.damaged" at start-up. The lists
// read before trailing bytes stay; a file too large is not read, and the
// lists come from the seed list files as for an unreadable one.
TEST(IntListDoc, TrailingBytesOrAnOversizedFileAreDamaged) {
  ScratchFolder scratch;
  const std::string intFiles = scratch.file(CIntListDoc::kFileName);
  WriteFile(scratch.file("user.lst"), "SEED-MIB.int\n");
  const std::string lists = Word(1) + ShortText("A.int") + Word(0) + Word(0) + Word(0);
  const struct Case {
    const char* name;
    std::string bytes;
    DocResult::Status status;
    const char* says;
    CIntListDoc::EntryList user;
  } cases[] = {
      {"junk after the lists", lists + "AAAA", DocResult::kDamaged, "4 bytes follow the lists", {"A.int"}},
      {"larger than 16 MiB", lists + std::string(kMaxOwnDataFileBytes, 'A'), DocResult::kFailed,
       "is larger than 16 MiB", {"SEED-MIB.int"}},
      {"exactly the lists", lists, DocResult::kOk, "", {"A.int"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(intFiles + ".damaged");
    WriteFile(intFiles, c.bytes);
    CIntListDoc doc;
    const DocResult r = doc.LoadAtStartUp(intFiles, scratch.folder());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(doc.List(1), c.user);
    if (c.status == DocResult::kOk) {
      EXPECT_FALSE(std::filesystem::exists(intFiles + ".damaged"));
      continue;
    }
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("IntFiles.Dat.damaged"), std::string::npos) << r.message;
    EXPECT_EQ(std::filesystem::file_size(intFiles + ".damaged"), c.bytes.size());
  }
}

}  // namespace
