// "mibbin.lst": rfc1213.int first, then one ".int" path per row, CR LF ends.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "compiler/lists/mibbin_list.h"

using namespace archive_bytes;

namespace {

TEST(MibBinList, LinesForTheRows) {
  // The folder ends in a slash, and each expected line is the folder followed directly by the file
  // name, so no separator is added between them.
  const std::string f = "/opt/oidscope/Mib Files/";
  const struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::string text;
  } cases[] = {
      {"empty list", {}, f + "rfc1213.int\r\n"},
      {"two rows",
       {"IF-MIB.int", "HOST-RESOURCES-MIB.int"},
       f + "rfc1213.int\r\n" + f + "IF-MIB.int\r\n" + f + "HOST-RESOURCES-MIB.int\r\n"},
      {"rfc1213 listed again", {"rfc1213.int"}, f + "rfc1213.int\r\n" + f + "rfc1213.int\r\n"},
      {"row without a dot", {"UCD-SNMP-MIB"}, f + "rfc1213.int\r\n" + f + "UCD-SNMP-MIB.int\r\n"},
      {"only the last dot counts", {"v1.2.my"}, f + "rfc1213.int\r\n" + f + "v1.2.int\r\n"},
  };
  // In every case rfc1213.int comes first, even when a row names it again; a row's extension after
  // its last dot becomes .int, so v1.2.my gives v1.2.int, and a row without a dot gets .int
  // appended.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MibBinListText(f, c.rows), c.text);
  }
}

TEST(MibBinList, WrittenIntoTheMibFolder) {
  ScratchFolder scratch;
  // 500 bytes of filler are written first, so the exact match below shows the new list replaces
  // the old file whole, with no tail left over.
  WriteFile(scratch.file(kMibBinListFile), std::string(500, 'o'));
  std::string error;
  ASSERT_TRUE(WriteMibBinList(scratch.folder(), {"IF-MIB.int"}, error)) << error;
  EXPECT_EQ(ReadFile(scratch.file(kMibBinListFile)),
            scratch.folder() + "rfc1213.int\r\n" + scratch.folder() + "IF-MIB.int\r\n");

  // A folder that does not exist makes the write fail with a message in `error`.
  EXPECT_FALSE(WriteMibBinList(scratch.folder() + "absent/", {}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
