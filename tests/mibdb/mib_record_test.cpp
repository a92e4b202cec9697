// Definition records: the fields after reading, item lists, textual
// conventions and their bisection.
#include "mib_test_support.h"

using namespace mibtest;

namespace {

// Turns a possibly null string into a comparable value: null becomes "(none)", so a missing field
// and a present one show as a plain mismatch in EXPECT_EQ.
std::string text(const char* t) { return t ? t : "(none)"; }

// Flattens a record's item list into "value:name " pairs, stopping at the entry whose name is
// null; for ifAdminStatus this gives "1:up 2:down 3:testing ", and a record with no list gives
// "(none)".
std::string items(const MibRecord* r) {
  if (!r->items) return "(none)";
  std::string out;
  for (const MibEnumItem* i = r->items; i->name; ++i) out += std::to_string(i->value) + ":" + i->name + " ";
  return out;
}

class MibRecordTest : public MibTest {
 protected:
  // The base class resets the library first, so every lookup in these tests resolves against the
  // freshly written fixture.
  void SetUp() override {
    MibTest::SetUp();
    loadFixture();
  }
};

TEST_F(MibRecordTest, ObjectRecordsReadBackAsWritten) {
  struct Case {
    const char* object;  // an identifier text naming it
    uint32_t kind;
    const char* detail;
    const char* items;
    uint32_t access, status;
    const char* reference;
    const char* units;
    uint32_t module;
  } cases[] = {
      {"sysDescr.0", MIB_KIND_TC, "DisplayString", "(none)", MIB_ACCESS_READ_ONLY, MIB_STATUS_MANDATORY, nullptr, nullptr, 1},
      {"ifAdminStatus", MIB_KIND_ENUM, nullptr, "1:up 2:down 3:testing ", MIB_ACCESS_READ_WRITE, MIB_STATUS_MANDATORY,
       nullptr, nullptr, 1},
      {"ifType", MIB_KIND_ENUM, nullptr, "1:other 6:ethernetCsmacd 24:softwareLoopback ", MIB_ACCESS_READ_ONLY,
       MIB_STATUS_MANDATORY, nullptr, nullptr, 1},
      {"ifTable", MIB_KIND_SEQUENCE_OF, "IfEntry", "(none)", MIB_ACCESS_NOT_ACCESSIBLE, MIB_STATUS_MANDATORY, nullptr,
       nullptr, 1},
      {"ifEntry", MIB_KIND_SEQUENCE, nullptr, "(none)", MIB_ACCESS_NOT_ACCESSIBLE, MIB_STATUS_MANDATORY, "RFC 1213",
       nullptr, 1},
      {"ifSpeed.2", MIB_KIND_GAUGE, nullptr, "(none)", MIB_ACCESS_READ_ONLY, MIB_STATUS_MANDATORY, nullptr,
       "bits per second", 1},
      {"testLabel", MIB_KIND_TC, "DisplayString", "(none)", MIB_ACCESS_READ_CREATE, MIB_STATUS_CURRENT,
       "Oidscope test enterprise", nullptr, 2},
      // Nodes given no record share the writer's plain one.
      {"ccitt.5", MIB_KIND_OID_VALUE, nullptr, "(none)", MIB_ACCESS_NOT_ACCESSIBLE, MIB_STATUS_CURRENT, nullptr, nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const MibOid* oid = mib_name_to_oid(c.object);
    ASSERT_NE(oid, nullptr);
    MibRecord* r = nullptr;
    // The record returned through the out pointer belongs to the test, which is why each case ends
    // with mib_free_record.
    ASSERT_EQ(mib_lookup_record(oid, &r, nullptr), MIB_OK);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(text(r->detail), text(c.detail));
    EXPECT_EQ(items(r), c.items);
    EXPECT_EQ(r->access, c.access);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(text(r->reference), text(c.reference));
    EXPECT_EQ(text(r->units), text(c.units));
    EXPECT_EQ(r->module, c.module);
    EXPECT_GE(r->length, 36u);
    mib_free_record(r);
  }
}

TEST_F(MibRecordTest, RecordOffsetOutsideTheFileGivesTwo) {
  // Both offsets lie past the loaded file: one near the top of the 32-bit range, the other exactly
  // at the file size, the first byte that does not exist.
  const uint32_t offsets[] = {0xFFFFFFF0u, uint32_t(readBytes(mib_loaded_path()).size())};
  for (uint32_t offset : offsets) {
    // The pointer starts as a non-null sentinel so that the check below proves the failing read
    // sets it to null.
    MibRecord* r = reinterpret_cast<MibRecord*>(1);
    EXPECT_EQ(mib_read_record(offset, &r), MIB_UNREADABLE) << offset;
    EXPECT_EQ(r, nullptr);
  }
}

TEST_F(MibRecordTest, ConventionsByName) {
  struct Case {
    const char* name;
    int code;
    uint32_t kind;
    const char* hint;
    const char* items;
  } cases[] = {
      {"DisplayString", MIB_OK, MIB_KIND_OCTET_STRING, "255a", "(none)"},
      {"PhysAddress", MIB_OK, MIB_KIND_OCTET_STRING, "1x:", "(none)"},
      {"TruthValue", MIB_OK, MIB_KIND_ENUM, nullptr, "1:true 2:false "},
      {"Displaystring", MIB_NOT_FOUND, 0, nullptr, nullptr},
      {"", MIB_NOT_FOUND, 0, nullptr, nullptr},
      {"ZZZ", MIB_NOT_FOUND, 0, nullptr, nullptr},
      {nullptr, MIB_NOT_FOUND, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.name));
    MibRecord* r = reinterpret_cast<MibRecord*>(1);
    // Lookup is by exact name: "Displaystring" differs only in case and is not found, and empty
    // and null names fail the same way; on every failure the out pointer is cleared.
    ASSERT_EQ(mib_tc_lookup(c.name, &r), c.code);
    if (c.code != MIB_OK) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    EXPECT_EQ(r->kind, c.kind);
    // For a textual convention the units field carries the display hint, e.g. "255a" for
    // DisplayString.
    EXPECT_EQ(text(r->units), text(c.hint));
    EXPECT_EQ(items(r), c.items);
    mib_free_record(r);
  }
}

// The bisection finds every entry and nothing else, whatever the table size
// and whatever order the conventions were given in.
TEST_F(MibRecordTest, BisectionFindsEveryConventionOfAnyTableSize) {
  for (int size = 1; size <= 9; ++size) {
    SCOPED_TRACE(size);
    MibDatabaseWriter w;
    w.addNode(w.root(), 1, "iso");
    // Conventions are added in reverse name order, so lookups only succeed if the written table is
    // ordered by name rather than by insertion; module is set to the index to tell which entry was
    // found.
    for (int i = size - 1; i >= 0; --i) {
      MibWriterRecord r;
      r.kind = MIB_KIND_INTEGER;
      r.module = uint32_t(i);
      // Names use every other letter (TcA, TcC, TcE, ...), leaving an absent name on each side of
      // every entry.
      w.addTextualConvention("Tc" + std::string(1, char('A' + 2 * i)), r);
    }
    ASSERT_TRUE(w.writeFile(dir.file("tcs.bin")));
    ASSERT_EQ(mib_open_file(dir.file("tcs.bin").c_str()), MIB_OK);
    for (int i = 0; i < size; ++i) {
      MibRecord* r = nullptr;
      ASSERT_EQ(mib_tc_lookup(("Tc" + std::string(1, char('A' + 2 * i))).c_str(), &r), MIB_OK) << i;
      EXPECT_EQ(r->module, uint32_t(i));
      mib_free_record(r);
      // For TcC (i = 1) this probes TcB and TcD; both must be missing, so a search that stops
      // between two entries, or before the first and after the last, must report NOT_FOUND rather
      // than a neighbour.
      for (char missing : {char('A' + 2 * i - 1), char('A' + 2 * i + 1)})
        EXPECT_EQ(mib_tc_lookup(("Tc" + std::string(1, missing)).c_str(), &r), MIB_NOT_FOUND);
    }
  }
}

}  // namespace
