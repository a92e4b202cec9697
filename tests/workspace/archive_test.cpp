// The archive encodings: integers, texts, counts and object tags, written
// byte for byte and read back, and the reader's refusal of damaged input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "workspace/c_archive.h"
#include "workspace/monitor_data.h"
#include "workspace/snmp_agent.h"
#include "workspace/snmp_data.h"
#include "archive_bytes.h"

using namespace archive_bytes;

// The replacement below pairs malloc with free on purpose; the compiler
// only sees the global operator names and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// The largest single allocation since the last reset: a reader that trusts
// a length prefix shows up here before it fails.
static std::atomic<size_t> g_largestAllocation{0};

// Records the largest request since the last reset; the compare-exchange loop raises the maximum
// and retries when another thread changed it in between.
void* operator new(size_t size) {
  size_t seen = g_largestAllocation.load();
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
  // malloc of 0 may return null, so a zero-size request asks for 1 byte instead of throwing.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms free memory that came from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Runs write against an archive that appends to out, and returns the bytes it produced.
std::string Stored(auto write) {
  std::string out;
  CArchive ar(out);
  write(ar);
  return out;
}

// Texts under 255 take a 1-byte length; up to 65533 take 0xFF and a 2-byte length; longer ones
// take 0xFF, 0xFFFF and a 4-byte length, all little-endian: 300 is 0x012C, so FF 2C 01.
TEST(ArchiveEncoding, TextLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0x00})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {300, Bytes({0xFF, 0x2C, 0x01})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    const std::string bytes = Stored([&](CArchive& ar) { ar.WriteString(text); });
    EXPECT_EQ(bytes, c.prefix + text);
    CArchive in{std::string_view(bytes)};
    EXPECT_EQ(in.ReadString(), text);
    // The reader must stop exactly at the end of the text.
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

// Counts under 0xFFFF take 2 bytes; from 0xFFFF on, 0xFFFF marks a 4-byte count: 70000 is
// 0x00011170, so FF FF 70 11 01 00.
TEST(ArchiveEncoding, CountsAndIntegers) {
  struct Case {
    size_t count;
    std::string bytes;
  } cases[] = {
      {0, Bytes({0x00, 0x00})},
      {300, Bytes({0x2C, 0x01})},
      {0xFFFE, Bytes({0xFE, 0xFF})},
      {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, c.bytes);
    // A count is only believed when that many bytes follow.
    const std::string withElements = bytes + std::string(c.count, '\0');
    CArchive in{std::string_view(withElements)};
    EXPECT_EQ(in.ReadCount(), c.count);
  }

  const std::string ints = Stored([](CArchive& ar) {
    ar.WriteInt(-2);
    ar.WriteInt(0x12345678);
  });
  // Integers are 4 bytes little-endian; -2 is two's complement FE FF FF FF.
  EXPECT_EQ(ints, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  CArchive in{std::string_view(ints)};
  EXPECT_EQ(in.ReadInt(), -2);
  EXPECT_EQ(in.ReadInt(), 0x12345678);
}

TEST(ArchiveEncoding, ClassIndexesAboveTheShortTagUseTheLongForm) {
  // 0x7FFF field-less records take the indexes 1 (class) to 0x8000; the
  // agent class then takes 0x8001, too large for a 2-byte class tag.
  constexpr int kFiller = 0x7FFF;
  std::string bytes;
  {
    CArchive ar(bytes);
    CSNMPData filler;
    for (int i = 0; i < kFiller; ++i) ar.WriteObject(filler);
    CSNMPAgent first, second;
    first.m_strIPAddress = "127.0.0.1";
    second.m_strIPAddress = "127.0.0.2";
    ar.WriteObject(first);
    ar.WriteObject(second);
  }
  // The first object writes a new-class tag 0xFFFF, schema 0, the name's length and the name.
  const std::string head = Word(0xFFFF) + Word(0) + Word(9) + "CSNMPData";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  // Each later filler is a 2-byte tag: the class bit 0x8000 plus class index 1.
  EXPECT_EQ(bytes.substr(head.size(), 2), Word(0x8001));
  // The agent class head follows the first filler's head and the remaining 0x7FFE two-byte filler
  // tags.
  const size_t agents = head.size() + 2 * (kFiller - 1);
  const std::string agentHead = Word(0xFFFF) + Word(0) + Word(10) + "CSNMPAgent";
  EXPECT_EQ(bytes.substr(agents, agentHead.size()), agentHead);
  // Past the agent class head and the first agent's fields, which take 8 + 8 + 9 bytes here.
  const size_t secondAgent = agents + agentHead.size() + 8 + 8 + 9;
  // Index 0x8001 no longer fits a short tag, so 0x7FFF is written and then 4 bytes with the class
  // bit 0x80000000 set.
  EXPECT_EQ(bytes.substr(secondAgent, 6), Word(0x7FFF) + DWord(0x80008001u));

  CArchive in{std::string_view(bytes)};
  // The fillers must be read too, so the reader's index table lines up with the writer's.
  for (int i = 0; i < kFiller; ++i) in.ReadObject<CSNMPData>();
  EXPECT_EQ(in.ReadObject<CSNMPAgent>()->m_strIPAddress, "127.0.0.1");
  EXPECT_EQ(in.ReadObject<CSNMPAgent>()->m_strIPAddress, "127.0.0.2");
  EXPECT_EQ(in.BytesLeft(), 0u);
}

// Each prefix claims more bytes than the 93 that follow; it must be refused as end of file before
// any buffer that large is asked for.
TEST(ArchiveReader, HugePrefixesAreRefusedWithoutAllocating) {
  const std::string padding(93, 'x');
  const struct Case {
    const char* name;
    std::string bytes;
    bool isCount;
  } cases[] = {
      {"4 GB text", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + padding, false},
      {"64 KB text", Bytes({0xFF, 0xFD, 0xFF}) + padding, false},
      {"4 G count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + padding, true},
      {"65534 count", Bytes({0xFE, 0xFF}) + padding, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case, so the bound below measures only this read.
    g_largestAllocation = 0;
    CArchive in{std::string_view(c.bytes)};
    try {
      if (c.isCount)
        in.ReadCount();
      else
        in.ReadString();
      ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.cause(), CArchiveException::kEndOfFile);
    }
    // Any allocation from trusting the prefix would be far above 4096 bytes.
    EXPECT_LT(g_largestAllocation.load(), 4096u);
  }
}

TEST(ArchiveReader, TruncatedAndMalformedValuesThrow) {
  const struct Case {
    const char* name;
    std::string bytes;
    void (*read)(CArchive&);
    CArchiveException::Cause cause;
  } cases[] = {
      {"int of 3 bytes", Bytes({1, 2, 3}), [](CArchive& a) { a.ReadInt(); }, CArchiveException::kEndOfFile},
      {"empty text prefix", "", [](CArchive& a) { a.ReadString(); }, CArchiveException::kEndOfFile},
      {"text one short", Bytes({3}) + "ab", [](CArchive& a) { a.ReadString(); }, CArchiveException::kEndOfFile},
      {"word prefix cut", Bytes({0xFF, 0x01}), [](CArchive& a) { a.ReadString(); }, CArchiveException::kEndOfFile},
      {"wide-text marker", Bytes({0xFF, 0xFE, 0xFF, 0x01, 'a', 0}), [](CArchive& a) { a.ReadString(); },
       CArchiveException::kBadLength},
      {"long count cut", Bytes({0xFF, 0xFF, 0x01}), [](CArchive& a) { a.ReadCount(); }, CArchiveException::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArchive in{std::string_view(c.bytes)};
    try {
      c.read(in);
      ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.cause(), c.cause) << e.what();
    }
  }
}

// The expected agent class name must be matched, a known class index must be used, and schema must
// be 0, or the read is refused.
TEST(ArchiveReader, ObjectTagsOtherThanANewRecordOfTheExpectedClassAreRefused) {
  const std::string agentClass = Word(0xFFFF) + Word(0) + Word(10) + "CSNMPAgent";
  const std::string monitorClass = Word(0xFFFF) + Word(0) + Word(12) + "CMonitorData";
  const std::string agentFields = std::string(8, '\0') + std::string(8, '\0');
  const std::string monitorFields = Stored([](CArchive& ar) {
    CMonitorData m;
    m.Serialize(ar);
  });
  const struct Case {
    const char* name;
    std::string bytes;  // one agent record, then the tag under test
    CArchiveException::Cause cause;
  } cases[] = {
      {"null reference", agentClass + agentFields + Word(0x0000), CArchiveException::kBadIndex},
      {"reference to a record read before", agentClass + agentFields + Word(0x0002), CArchiveException::kBadIndex},
      {"class index never given", agentClass + agentFields + Word(0x8003), CArchiveException::kBadIndex},
      {"class index of a record", agentClass + agentFields + Word(0x8002), CArchiveException::kBadIndex},
      {"long tag without the class bit", agentClass + agentFields + Word(0x7FFF) + DWord(1),
       CArchiveException::kBadIndex},
      {"long tag of an unknown class", agentClass + agentFields + Word(0x7FFF) + DWord(0x80000009u),
       CArchiveException::kBadIndex},
      {"unknown class name", agentClass + agentFields + Word(0xFFFF) + Word(0) + Word(10) + "CSNMPAgenX",
       CArchiveException::kBadClass},
      {"schema 1", agentClass + agentFields + Word(0xFFFF) + Word(1) + Word(10) + "CSNMPAgent",
       CArchiveException::kBadSchema},
      {"class name cut", agentClass + agentFields + Word(0xFFFF) + Word(0) + Word(10) + "CSNMP",
       CArchiveException::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArchive in{std::string_view(c.bytes)};
    // The first, valid agent takes class index 1 and record index 2, so 0x0002 points at that
    // record and 0x8002 is a record's index, not a class's.
    EXPECT_NO_THROW(in.ReadObject<CSNMPAgent>());
    try {
      in.ReadObject<CSNMPAgent>();
      ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.cause(), c.cause) << e.what();
    }
  }

  // A monitor record where an agent belongs, by name and by class index.
  for (const std::string& bytes :
       {monitorClass + monitorFields, monitorClass + monitorFields + Word(0x8001)}) {
    CArchive in{std::string_view(bytes)};
    // The second input reads the monitor record first, so 0x8001 names the monitor class where an
    // agent belongs.
    if (bytes.size() > monitorClass.size() + monitorFields.size()) in.ReadObject<CMonitorData>();
    try {
      in.ReadObject<CSNMPAgent>();
      ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.cause(), CArchiveException::kBadClass) << e.what();
    }
  }
}

}  // namespace
