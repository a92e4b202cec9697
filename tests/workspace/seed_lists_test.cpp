// Seed list files: text-mode lines read through a 255-byte buffer.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/lists/seed_lists.h"

using namespace archive_bytes;

namespace {

using Entries = std::vector<std::string>;

TEST(SeedLists, LinesBecomeEntries) {
  // The 255-byte buffer holds 254 characters and a terminator: 300 characters split into 254 and
  // 46; a 254-character line leaves no room for its line feed, which then ends a separate empty
  // entry; 253 characters fit, with CR LF read as one line feed.
  const std::string a254(254, 'a'), b300(300, 'b');
  const struct Case {
    const char* name;
    std::string text;
    Entries entries;
  } cases[] = {
      {"two lines", "RFC1213-MIB.int\nIF-MIB.int\n", {"RFC1213-MIB.int", "IF-MIB.int"}},
      {"CR LF ends", "A.int\r\nB.int\r\n", {"A.int", "B.int"}},
      {"last line without line feed", "A.int\nB.int", {"A.int", "B.int"}},
      {"empty line", "A.int\n\nB.int\n", {"A.int", "", "B.int"}},
      {"lone CR kept", "A\r.int\n", {"A\r.int"}},
      {"300 characters in two pieces", b300 + "\nC.int\n", {std::string(254, 'b'), std::string(46, 'b'), "C.int"}},
      {"254 characters leave an empty piece", a254 + "\n", {a254, ""}},
      {"253 characters fit", std::string(253, 'c') + "\r\n", {std::string(253, 'c')}},
      {"empty file", "", {}},
      {"only a line feed", "\n", {""}},
  };
  // A lone CR stays in its entry; only a CR right before a line feed is dropped. Empty text gives
  // no entries, a lone line feed one empty entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitSeedText(c.text), c.entries);
  }
}

TEST(SeedLists, EachFileFillsItsListAndAMissingFileLeavesItAlone) {
  ScratchFolder scratch;
  WriteFile(scratch.file("user.lst"), "A.int\r\nB.int\r\n");
  WriteFile(scratch.file("rfc.lst"), "\n");
  CIntListDoc doc;
  // No seed file is written for list 2, so its preset entry shows a missing file leaves a list as
  // it was; rfc.lst holding only a line feed gives list 3 one empty entry.
  doc.SetList(2, {"kept.int"});
  doc.LoadSeedLists(scratch.folder());
  EXPECT_EQ(doc.List(1), (Entries{"A.int", "B.int"}));
  EXPECT_EQ(doc.List(2), (Entries{"kept.int"}));
  EXPECT_EQ(doc.List(3), (Entries{""}));
  EXPECT_TRUE(doc.List(4).empty());

  Entries entries{"x"};
  // A missing seed file returns false and leaves the given entries untouched.
  EXPECT_FALSE(ReadSeedListFile(scratch.file("windows.lst"), entries));
  EXPECT_EQ(entries, (Entries{"x"}));
}

}  // namespace
