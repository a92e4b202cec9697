// Damaged and hostile database files: every one is refused with 2 (1 stays
// the magic mismatch), and none makes the reader crash, hang or read
// outside its memory (the sanitizer build runs these too). Damage inside the
// node area's links is found when the links are followed: the load
// succeeds, resolution through the damage finds nothing, and the
// whole tree (mib_root) is refused like a damaged load.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mib_test_support.h"

using namespace mibtest;
using namespace mibfmt;

namespace {

// Fixture for the damage tests: SetUp builds the undamaged image once per test, and every case
// edits a copy of it, so the offsets taken from l, node() and link() always describe the undamaged
// layout. Each load() call overwrites the same damaged.bin and returns the result code of
// mib_open_file.
class MibDamagedFileTest : public MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    good = fixtureImage();
    l = layoutOf(good);
  }
  int load(const std::string& image) {
    writeBytes(dir.file("damaged.bin"), image);
    return mib_open_file(dir.file("damaged.bin").c_str());
  }
  // node() gives a byte position inside the whole image, where a node's fields can be overwritten.
  // link() gives the value a link field holds: an offset from the start of the node area, where 0
  // is the root. The name-index case adds l.nodeArea to a link it reads, and the root case writes
  // 0 as a link.
  size_t node(const char* name) { return nodeAt(good, name); }
  uint32_t link(const char* name) { return linkTo(good, name); }
  std::string good;
  ImageLayout l{};
};

TEST_F(MibDamagedFileTest, DamagedStructureIsRefused) {
  // One damage case: a label, which SCOPED_TRACE shows on failure and the inLinks set matches by
  // text, and a mutation applied to a fresh copy of the good image.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"truncated header", [&](std::string& b) { b.resize(12); }},
      {"truncated in the node area", [&](std::string& b) { b.resize(l.nodeArea + l.nodeSize / 2); }},
      {"truncated in the tables", [&](std::string& b) { b.resize(l.modules + 3); }},
      {"directory shorter than 40", [&](std::string& b) { setWord(b, 8, 39); }},
      {"directory longer than 160", [&](std::string& b) { setWord(b, 8, 161); }},
      {"directory past the end", [&](std::string& b) { setWord(b, 12, uint32_t(b.size()) - 20); }},
      {"directory offset huge", [&](std::string& b) { setWord(b, 12, 0xFFFFFFF0u); }},
      {"node area past the end", [&](std::string& b) { setWord(b, l.directory + kDirNodeSize, uint32_t(b.size())); }},
      {"node area offset wraps",
       [&](std::string& b) { setWord(b, l.directory + kDirNodeOffset, 0xFFFFFFFFu - l.nodeSize / 2); }},
      {"node area too small for the root", [&](std::string& b) { setWord(b, l.directory + kDirNodeSize, 28); }},
      {"node area cut inside a node", [&](std::string& b) { setWord(b, l.directory + kDirNodeSize, l.nodeSize - 3); }},
      {"module table past the end", [&](std::string& b) { setWord(b, l.directory + kDirModuleSize, 0x7FFFFFFF); }},
      {"convention table past the end",
       [&](std::string& b) { setWord(b, l.directory + kDirTcOffset, uint32_t(b.size()) - 2); }},
      // Links.
      {"child link past the area", [&](std::string& b) { setWord(b, node("system") + kNodeChild, l.nodeSize + 8); }},
      {"child link into the middle of a node",
       [&](std::string& b) { setWord(b, node("system") + kNodeChild, link("sysDescr") + 4); }},
      {"next link into a descriptor",
       [&](std::string& b) { setWord(b, node("sysDescr") + kNodeNext, link("sysDescr") + kNodeFixed + 2); }},
      {"next link at the very end", [&](std::string& b) { setWord(b, node("sysDescr") + kNodeNext, l.nodeSize - 1); }},
      {"sibling chain loops", [&](std::string& b) { setWord(b, node("sysServices") + kNodeNext, link("sysDescr")); }},
      {"sibling points at itself", [&](std::string& b) { setWord(b, node("ifNumber") + kNodeNext, link("ifNumber")); }},
      {"child chain loops back to an ancestor",
       [&](std::string& b) { setWord(b, node("sysDescr") + kNodeChild, link("mib-2")); }},
      {"child chain loops to the root", [&](std::string& b) { setWord(b, node("sysDescr") + kNodeChild, 0); }},
      {"two parents share a child", [&](std::string& b) { setWord(b, node("sysDescr") + kNodeChild, link("ifIndex")); }},
      {"parent link not the parent", [&](std::string& b) { setWord(b, node("sysDescr") + kNodeParent, link("ifEntry")); }},
      {"parent link of a top-level node", [&](std::string& b) { setWord(b, node("iso") + kNodeParent, kNone); }},
      {"root with a parent", [&](std::string& b) { setWord(b, l.nodeArea + kNodeParent, link("iso")); }},
      {"root arc not 0", [&](std::string& b) { setWord(b, l.nodeArea + kNodeArc, 1); }},
      {"name index loops",
       [&](std::string& b) {
         // Reads where ccitt's right link points, then sets the left link of that node back to
         // ccitt. Following the name index then goes ccitt, right, left, ccitt, and so on.
         size_t top = node("ccitt");
         uint32_t below = word(b, top + kNodeRight);
         setWord(b, l.nodeArea + below + kNodeLeft, link("ccitt"));
       }},
      {"name index link to an unreached node",
       [&](std::string& b) { setWord(b, node("ifIndex") + kNodeLeft, link("ifIndex") + 1); }},
      {"name index link past the area", [&](std::string& b) { setWord(b, node("ifIndex") + kNodeRight, 0x7FFFFFFF); }},
      {"last descriptor without its NUL",
       [&](std::string& b) {
         // Shorten the area by the final NUL: the last node's text runs off.
         setWord(b, l.directory + kDirNodeSize, l.nodeSize - 1);
       }},
      // Tables.
      {"module table without terminator",
       [&](std::string& b) {
         // Writes the same word over every whole word of the module table, so no entry in it can
         // end the table.
         for (uint32_t at = 0; at + 4 <= l.moduleSize; at += 4) setWord(b, l.modules + at, 4);
       }},
      {"module name offset outside the table", [&](std::string& b) { setWord(b, l.modules + 4, l.moduleSize); }},
      {"module name without NUL",
       [&](std::string& b) { b[l.modules + l.moduleSize - 1] = 'X'; }},
      {"convention entry outside the table", [&](std::string& b) { setWord(b, l.tcs, l.tcSize - 2); }},
      {"empty module table area", [&](std::string& b) { setWord(b, l.directory + kDirModuleSize, 0); }},
  };
  // Found when the links are followed, not at load.
  const std::set<std::string> inLinks = {
      "node area cut inside a node", "child link past the area", "child link into the middle of a node",
      "next link into a descriptor", "next link at the very end", "sibling chain loops", "sibling points at itself",
      "child chain loops back to an ancestor", "child chain loops to the root", "two parents share a child",
      "parent link not the parent", "parent link of a top-level node", "name index loops",
      "name index link to an unreached node", "name index link past the area", "last descriptor without its NUL"};
  // loadFixture() runs before each case, so a good database is loaded when the damaged load
  // begins. The checks after a refused load then show the earlier tree and tables were dropped,
  // not just left empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadFixture();
    std::string bad = good;
    c.damage(bad);
    // Link damage passes the load. These checks are about what happens when the damaged links are
    // followed.
    if (inLinks.count(c.what)) {
      ASSERT_EQ(load(bad), MIB_OK);
      // A name resolves to its true identifier or to none, never to another.
      const std::pair<const char*, const char*> truth[] = {{"sysDescr.0", ".1.3.6.1.2.1.1.1.0"},
                                                          {"sysServices.0", ".1.3.6.1.2.1.1.7.0"},
                                                          {"ifIndex.1", ".1.3.6.1.2.1.2.2.1.1.1"},
                                                          {"ifNumber.0", ".1.3.6.1.2.1.2.1.0"}};
      // A name that resolves to nothing is accepted. Only a wrong identifier fails.
      for (const auto& [name, oid] : truth) {
        const MibOid* got = mib_name_to_oid(name);
        if (got) { EXPECT_STREQ(mib_oid_to_numeric(got), oid) << name; }
      }
      // Every question ends, whatever the damage, and the tree in order ends too.
      for (const char* name : {"sysDescr.0", "sysServices.0", "ifIndex.1", "ifNumber.0", "ccitt", "zzz", "a"}) {
        // Copies the ids into the test's own vector first, so the identifier handed to the later
        // calls does not point into the result of mib_name_to_oid.
        if (const MibOid* oid = mib_name_to_oid(name)) {
          MibOid copy = *oid;
          std::vector<uint32_t> ids(oid->ids, oid->ids + oid->count);
          copy.ids = ids.data();
          mib_oid_to_name(&copy, 0);
          mib_free_children(mib_children(&copy));
        }
      }
      std::vector<uint32_t> at;
      int steps = 0;
      // The walk stops after 10000 steps, so a loop in the damaged links cannot hang the test. The
      // check that follows requires the walk to end on its own before that cap.
      for (const MibOid* next = mib_next_oid(nullptr); next && steps < 10000; ++steps) {
        at.assign(next->ids, next->ids + next->count);
        MibOid here{uint32_t(at.size()), at.data()};
        mib_oid_to_name(&here, 1);
        next = mib_next_oid(&here);
      }
      EXPECT_LT(steps, 10000);
      // Converting the whole tree follows every link, so it meets the damage and refuses. The
      // module count is also 0 afterwards, as after a refused load.
      EXPECT_EQ(mib_root(), nullptr);
      EXPECT_EQ(mib_module_count(), 0);
      continue;
    }
    // Every other case must fail at load with MIB_UNREADABLE and leave no tree, tables or
    // resolvable names behind.
    EXPECT_EQ(load(bad), MIB_UNREADABLE);
    EXPECT_EQ(mib_root(), nullptr);
    EXPECT_EQ(mib_module_count(), 0);
    EXPECT_EQ(mib_tc_count(), 0);
    EXPECT_EQ(mib_name_to_oid("sysDescr.0"), nullptr);
  }
}

// Shows that the undamaged image loads, so the refusals above come from the damage alone.
TEST_F(MibDamagedFileTest, UndamagedCopyLoads) {
  EXPECT_EQ(load(good), MIB_OK);
  // Bytes after the areas and an unused directory tail do no harm.
  std::string longer = good + std::string(100, '\xff');
  // Sets the directory length to 160, the largest value the refused cases do not exceed, and pads
  // the file with 100 extra bytes.
  setWord(longer, 8, 160);
  EXPECT_EQ(load(longer), MIB_OK);
}

// Damage inside a record passes the load. Only reading that record gives MIB_UNREADABLE, and the
// call must leave the out-pointer null.
TEST_F(MibDamagedFileTest, DamagedRecordsGiveTwoOnRead) {
  size_t sysDescr = recordAt(good, "sysDescr");
  size_t ifAdmin = recordAt(good, "ifAdminStatus");
  // The first word of a record is its length. The word at kRecDetail is an offset within the
  // record, which for ifAdminStatus is where its item list starts, as the item cases add it to
  // ifAdmin.
  uint32_t adminLength = word(good, ifAdmin);
  uint32_t adminList = word(good, ifAdmin + kRecDetail);
  struct Case {
    const char* what;
    const char* object;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"length below the fixed part", "sysDescr.0", [&](std::string& b) { setWord(b, sysDescr, 35); }},
      {"length zero", "sysDescr.0", [&](std::string& b) { setWord(b, sysDescr, 0); }},
      {"length past the end of the file", "sysDescr.0", [&](std::string& b) { setWord(b, sysDescr, 0xFFFFFF00u); }},
      {"description offset outside", "sysDescr.0",
       [&](std::string& b) { setWord(b, sysDescr + kRecDescription, word(b, sysDescr)); }},
      {"reference offset huge", "sysDescr.0", [&](std::string& b) { setWord(b, sysDescr + kRecReference, 0xFFFFFFFFu); }},
      {"detail text without NUL", "sysDescr.0",
       [&](std::string& b) {
         // Cut the record right after the first byte of its detail text.
         setWord(b, sysDescr, word(b, sysDescr + kRecDetail) + 1);
       }},
      {"units text running off the record", "sysDescr.0",
       [&](std::string& b) { setWord(b, sysDescr + kRecUnits, word(b, sysDescr) - 1); b[sysDescr + word(b, sysDescr) - 1] = 'x'; }},
      {"item list without terminator", "ifAdminStatus.1",
       [&](std::string& b) { setWord(b, ifAdmin, adminList + 3 * kItemSize); }},
      {"item list past the record", "ifAdminStatus.1",
       [&](std::string& b) { setWord(b, ifAdmin + kRecDetail, adminLength - 4); }},
      {"item name outside the record", "ifAdminStatus.1",
       [&](std::string& b) { setWord(b, ifAdmin + adminList + 4, adminLength); }},
      {"item name offset wraps", "ifAdminStatus.1",
       [&](std::string& b) { setWord(b, ifAdmin + adminList + 4, 0xFFFFFFFFu); }},
      {"node's record offset outside the file", "ifAdminStatus.1",
       [&](std::string& b) { setWord(b, nodeAt(b, "ifAdminStatus") + kNodeRecord, 0x80000000u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    c.damage(bad);
    ASSERT_EQ(load(bad), MIB_OK);
    const MibOid* oid = mib_name_to_oid(c.object);
    ASSERT_NE(oid, nullptr);
    // The out-pointer starts as a non-null dummy value, so the check below proves the failing call
    // cleared it.
    MibRecord* r = reinterpret_cast<MibRecord*>(1);
    EXPECT_EQ(mib_lookup_record(oid, &r, nullptr), MIB_UNREADABLE);
    EXPECT_EQ(r, nullptr);
    // The rest of the database stays usable.
    ASSERT_EQ(mib_lookup_record(mib_name_to_oid("ifInOctets.1"), &r, nullptr), MIB_OK);
    mib_free_record(r);
  }
}

TEST_F(MibDamagedFileTest, DamagedConventionRecordGivesTwo) {
  std::string bad = good;
  // bad still equals good here, so this first load shows the convention record reads before any
  // damage.
  MibRecord* r = nullptr;
  ASSERT_EQ(load(bad), MIB_OK);
  ASSERT_EQ(mib_tc_lookup("DisplayString", &r), MIB_OK);
  mib_free_record(r);
  setWord(bad, l.tcs + word(bad, l.tcs), 0x7FFFFFF0u);  // the first entry's record offset
  ASSERT_EQ(load(bad), MIB_OK);
  // Dummy non-null value so the failing lookup must visibly reset it to nullptr.
  r = reinterpret_cast<MibRecord*>(1);
  EXPECT_EQ(mib_tc_lookup("DisplayString", &r), MIB_UNREADABLE);
  EXPECT_EQ(r, nullptr);
}

// A tree deeper than an identifier may be long loads, but names below the
// limit fail cleanly instead of overrunning the result area.
TEST_F(MibDamagedFileTest, TreeDeeperThanAnIdentifier) {
  // Builds a chain 200 arcs deep under arcs of 1, plus a two-arc path. The file loads even though
  // the deep names cannot be given as identifiers.
  MibDatabaseWriter w;
  std::vector<uint32_t> path(200, 1);
  w.addPath(path, "deepest");
  w.addPath({1, 1}, "shallow");
  ASSERT_TRUE(w.writeFile(dir.file("deep.bin")));
  ASSERT_EQ(mib_open_file(dir.file("deep.bin").c_str()), MIB_OK);
  EXPECT_EQ(mib_name_to_oid("deepest"), nullptr);
  EXPECT_EQ(numeric(mib_name_to_oid("shallow")), ".1.1");
  std::vector<uint32_t> ids(200, 1);
  MibOid oid = oidOf(ids);
  EXPECT_EQ(mib_oid_to_name(&oid, 0), nullptr);
  EXPECT_EQ(mib_oid_to_name(&oid, 1), nullptr);
  MibRecord* r = nullptr;
  EXPECT_EQ(mib_lookup_record(&oid, &r, nullptr), MIB_OK);
  mib_free_record(r);
  // These checks set the limit at 128 arcs. From 127 arcs the next node has 128 arcs. From 128
  // arcs, mib_next_oid returns null, because the next node down the chain would need 129.
  oid.count = 128;
  EXPECT_EQ(mib_next_oid(&oid), nullptr);
  oid.count = 127;
  ASSERT_NE(mib_next_oid(&oid), nullptr);
  EXPECT_EQ(mib_next_oid(&oid)->count, 128u);
}

}  // namespace
