// Questions about the tree: the record of an identifier, children and the
// next node in tree order.
#include <algorithm>
#include <deque>

#include "mib_test_support.h"

using namespace mibtest;

namespace {

class MibTreeQueryTest : public MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    loadFixture();
  }
  // The identifier of a text (must resolve), kept in storage of the test.
  MibOid oid(const char* text) {
    if (!*text) return MibOid{};
    const MibOid* o = mib_parse_numeric_oid(text);
    EXPECT_NE(o, nullptr) << text;
    kept_.emplace_back(o->ids, o->ids + o->count);
    return oidOf(kept_.back());
  }
  std::deque<std::vector<uint32_t>> kept_;
};

std::string describe(const MibRecord* r) { return r && r->description ? r->description : "(none)"; }

TEST_F(MibTreeQueryTest, LookupRecordFindsTheObjectAndItsIdentifier) {
  struct Case {
    const char* oid;
    int code;
    const char* matched;      // the identifier cut to the nodes matched
    const char* description;  // start of the record's description
  } cases[] = {
      {".1.3.6.1.2.1.1.1.0", MIB_OK, ".1.3.6.1.2.1.1.1", "A textual description"},
      {".1.3.6.1.2.1.1.1", MIB_OK, ".1.3.6.1.2.1.1.1", "A textual description"},
      {".1.3.6.1.2.1.1.1.0.7.7", MIB_OK, ".1.3.6.1.2.1.1.1", "A textual description"},
      {".1.3.6.1.2.1.2.2.1.10.3", MIB_OK, ".1.3.6.1.2.1.2.2.1.10", "The total number counted by ifInOctets"},
      {".1.3.6.1.2.1.2.2", MIB_OK, ".1.3.6.1.2.1.2.2", "A list of interface entries"},
      {".1.3.6.1.4.1.99998", MIB_OK, ".1.3.6.1.4.1.99998", "Objects of the test enterprise"},
      {"", MIB_OK, "", "(none)"},  // the root's record
      // An arc below an inner node that names no child.
      {".1.3.6.1.2.1.1.99.0", MIB_NOT_FOUND, nullptr, nullptr},
      {".1.3.6.1.2.1.2.2.2", MIB_NOT_FOUND, nullptr, nullptr},
      {".1.4", MIB_NOT_FOUND, nullptr, nullptr},
      {".7", MIB_NOT_FOUND, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    MibOid id = oid(c.oid);
    MibRecord* r = nullptr;
    MibOid matched{};
    ASSERT_EQ(mib_lookup_record(&id, &r, &matched), c.code);
    if (c.code != MIB_OK) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    EXPECT_EQ(numeric(&matched), c.matched);
    EXPECT_EQ(describe(r).substr(0, std::strlen(c.description)), c.description);
    mib_free_record(r);
    mib_oid_release(&matched);
  }
}

// The matched identifier replaces (and releases) what the out value held;
// without it the lookup only gives the record.
TEST_F(MibTreeQueryTest, LookupRecordReplacesTheMatchedIdentifier) {
  MibOid matched{};
  mib_oid_copy(&matched, mib_parse_numeric_oid("9.9.9.9.9.9.9.9.9.9"));
  MibOid id = oid("1.3.6.1.2.1.2.2.1.7.4");
  MibRecord* r = nullptr;
  ASSERT_EQ(mib_lookup_record(&id, &r, &matched), MIB_OK);
  EXPECT_EQ(numeric(&matched), ".1.3.6.1.2.1.2.2.1.7");
  EXPECT_EQ(r->kind, MIB_KIND_ENUM);
  mib_free_record(r);
  ASSERT_EQ(mib_lookup_record(&id, &r, nullptr), MIB_OK);
  mib_free_record(r);
  mib_oid_release(&matched);
}

TEST_F(MibTreeQueryTest, LookupRecordReportsTheLoader) {
  mib_open_file(dir.file("absent.bin").c_str());
  MibOid id = oid("1.3.6.1");
  MibRecord* r = reinterpret_cast<MibRecord*>(1);
  EXPECT_EQ(mib_lookup_record(&id, &r, nullptr), MIB_UNREADABLE);
  EXPECT_EQ(r, nullptr);
  writeBytes(dir.file("text.bin"), "This is not a MIB database.");
  mib_open_file(dir.file("text.bin").c_str());
  EXPECT_EQ(mib_lookup_record(&id, &r, nullptr), MIB_NOT_DATABASE);
}

TEST_F(MibTreeQueryTest, ChildrenInArcOrder) {
  auto list = [](const MibOid* o) -> std::string {
    MibChild* c = mib_children(o);
    if (!c) return "(none)";
    std::string out;
    for (MibChild* i = c; i->name; ++i) out += std::to_string(i->arc) + ":" + i->name + " ";
    mib_free_children(c);
    return out;
  };
  struct Case {
    const char* oid;
    const char* children;
    int hasChildren;
  } cases[] = {
      {"", "0:ccitt 1:iso 2:joint-iso-ccitt ", 1},
      {"1.3.6.1", "1:directory 2:mgmt 3:experimental 4:private ", 1},
      {"1.3.6.1.2.1.1",
       "1:sysDescr 2:sysObjectID 3:sysUpTime 4:sysContact 5:sysName 6:sysLocation 7:sysServices ", 1},
      {"1.3.6.1.4.1.99998.1", "1:testFlag 2:testLabel ", 1},
      {"1.3.6.1.2.1.1.1", "(none)", 0},     // a leaf
      {"1.3.6.1.2.1.1.1.0", "(none)", 0},   // an instance below a leaf
      {"1.3.6.1.2.1.1.99", "(none)", 0},    // not in the tree
      {"1.3.6.1.2.1.9.1", "(none)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    MibOid id = oid(c.oid);
    EXPECT_EQ(list(&id), c.children);
    EXPECT_EQ(mib_has_children(&id), c.hasChildren);
  }
  EXPECT_EQ(mib_has_children(nullptr), 1);
}

// Stepping from nothing visits every node once, in tree order, and ends.
TEST_F(MibTreeQueryTest, NextOidWalksTheWholeTreeInOrder) {
  std::vector<std::string> visited;
  std::vector<uint32_t> current;
  const MibOid* next = mib_next_oid(nullptr);
  while (next && visited.size() < 1000) {
    current.assign(next->ids, next->ids + next->count);
    MibOid c = oidOf(current);
    visited.push_back(mib_oid_to_name(&c, 1));
    next = mib_next_oid(&c);
  }
  // The root's arc (0) starts the walk; in this tree it is also ccitt's.
  std::vector<std::string> expected = {"ccitt", "iso", "org", "dod", "internet", "directory", "mgmt", "mib-2",
                                       "system"};
  ASSERT_GE(visited.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(visited.begin(), visited.begin() + 9), expected);
  EXPECT_EQ(visited.size(), 50u);
  EXPECT_EQ(visited.back(), "joint-iso-ccitt");
  EXPECT_EQ(std::find(visited.begin(), visited.end(), "ifSpecific")[1], "experimental");
}

TEST_F(MibTreeQueryTest, NextOidFromIdentifiersOutsideTheTree) {
  struct Case {
    const char* from;
    const char* next;
  } cases[] = {
      {"1.3.6.1.2.1.1.7", ".1.3.6.1.2.1.2"},        // last leaf of system: climb to interfaces
      {"1.3.6.1.2.1.2.2.1.22", ".1.3.6.1.3"},       // last column: climb three levels
      {"1.3.6.1.2.1.1.3.0", ".1.3.6.1.2.1.1.4"},    // an instance of a leaf: the leaf's next sibling
      {"1.3.6.1.0", ".1.3.6.1.1"},                  // a greater sibling without children comes next too
      {"1.3.6.1.2.1.9", ".1.3.6.1.3"},              // past every arc at its level
      {"1.3.6.1.4.1.5", ".1.3.6.1.4.1.99998"},      // a greater sibling with children
      {"2", "(none)"},                              // the last node of the tree
      {"2.5", "(none)"},
      {"7", "(none)"},
  };
  for (const Case& c : cases) {
    MibOid id = oid(c.from);
    EXPECT_EQ(numeric(mib_next_oid(&id)), c.next) << c.from;
  }
}

}  // namespace
