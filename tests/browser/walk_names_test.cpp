// The name rules of the Browser page's "MIB Variable" column.
#include <gtest/gtest.h>

#include "browser/walk/walk_names.h"

namespace {

TEST(WalkNames, ShortNameFromTheFullName) {
  const struct {
    const char* full;
    const char* shortName;
  } cases[] = {
      {".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", "sysDescr.0"},
      {".iso.org.dod.internet.mgmt.mib-2.ip.ipRouteTable.ipRouteEntry.ipRouteDest.10.1.1.0", "1.0"},
      {"sysDescr.0", "sysDescr.0"},  // fewer than two dots: the whole name
      {".iso", ".iso"},
      {"a.b.c", "b.c"},
      {"..", "."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortNameOfFullName(c.full), c.shortName) << c.full;
}

TEST(WalkNames, ConciseAndDisplayNames) {
  const std::string full = ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifDescr.3";
  const struct {
    int style;
    const char* top;
    std::string shown;
  } cases[] = {
      {3, "mib-2", "mib-2.interfaces.ifTable.ifEntry.ifDescr.3"},
      {3, "ifTable", "ifTable.ifEntry.ifDescr.3"},
      {3, "Root", full},  // the top item's text does not occur
      {3, "", full},
      {3, "face", "faces.ifTable.ifEntry.ifDescr.3"},     // the first occurrence, as text
      {1, "mib-2", "ifDescr.3"},                          // the database's short form, as given
      {2, "mib-2", full},
      {0, "mib-2", full},  // a style a damaged settings file could hold
      {9, "mib-2", full},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WalkDisplayName(c.style, "ifDescr.3", full, c.top), c.shown) << c.style << " " << c.top;
}

TEST(WalkNames, AccessTextsAndWritableRows) {
  const struct {
    bool found;
    uint32_t code;
    const char* text;
    bool writable;
  } cases[] = {{true, 0, "R", false},   {true, 1, "NA", false}, {true, 2, "R/W", true}, {true, 3, "W", true},
               {true, 4, "R/C", false}, {true, 7, "NF", false}, {false, 2, "NF", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(WalkAccessText(c.found, c.code), c.text) << c.code;
    EXPECT_EQ(IsWritableAccess(WalkAccessText(c.found, c.code)), c.writable) << c.text;
  }
  EXPECT_FALSE(IsWritableAccess("R/W ")) << "whole texts only";
}

}  // namespace
