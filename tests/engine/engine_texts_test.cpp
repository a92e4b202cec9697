// Texts of the engine that need no agent: value texts by print format, time
// ticks, packet dumps, trap lines, set value syntax and the type-check table.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <regex>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/engine/mib_types.h"
#include "mibdb/engine/packet_dump.h"
#include "mibdb/engine/set_value_parser.h"
#include "mibdb/engine/trap_listener.h"
#include "mibdb/engine/value_text.h"
#include "mibdb/interp/interp_settings.h"

namespace {

using ber::Value;
using ber::ValueType;

// Ticks are hundredths of a second, so 12345 gives 123 s and 45 hundredths, printed as 0:02:03.45.
// A day is 8640000 ticks, and the day count is written only from there on, in the plural above
// one. The largest 32-bit count, 4294967295, comes to 497 days and 2:27:52.95. Hours are not
// zero-padded.
TEST(EngineTexts, TimeTicks) {
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {0, "0:00:00.00"},
      {12345, "0:02:03.45"},
      {8639999, "23:59:59.99"},
      {8640000, "1 day, 0:00:00.00"},
      {17280000, "2 days, 0:00:00.00"},
      {4294967295u, "497 days, 2:27:52.95"},
  };
  // Each case is labelled with its tick count, so a failure names the input that produced it.
  for (const auto& [ticks, text] : cases) EXPECT_EQ(zuzavi_time_ticks_text(ticks), text) << ticks;
}

TEST(EngineTexts, ValueTextsByPrintFormat) {
  // Print formats are bit flags and combine with |. When several are set, the type in parentheses
  // comes first, then decimal, then hex.
  constexpr int D = 1, H = 2, T = 4;
  struct Case {
    Value value;
    int format;
    std::string text;
  };
  // Decimal numbers alone end in a space, as in "-5 ", while hex alone does not. Time ticks add
  // the clock text in parentheses after the number. Printable octets are quoted, with quote,
  // backslash and newline escaped but tab left raw. Octets that are not printable, and all
  // BitString and NsapAddress values, appear as hex bytes each followed by a space, so "AB"
  // becomes "41 42 ". A type number with no name prints that number.
  const std::vector<Case> cases = {
      {Value::makeInteger(-5), D, "-5 "},
      {Value::makeInteger(255), H, "0xff"},
      {Value::makeInteger(255), D | H | T, "(integer) 255 0xff"},
      {Value::makeUnsigned(ValueType::Counter, 4294967295u), D, "4294967295 "},
      {Value::makeUnsigned(ValueType::Gauge, 16), D | H, "16 0x10"},
      {Value::makeUnsigned(ValueType::UInteger32, 7), T | D, "(uinteger32) 7 "},
      {Value::makeUnsigned(ValueType::TimeTicks, 12345), D, "12345 (0:02:03.45)"},
      {Value::makeUnsigned(ValueType::TimeTicks, 12345), H, "0x3039 (0:02:03.45)"},
      {Value::makeCounter64(5), D | H, "5 0x5"},
      {Value::makeCounter64((1ull << 32) + 5), H, "0x100000005"},
      {Value::makeCounter64(18446744073709551615ull), D, "18446744073709551615 "},
      {Value::makeOid({1, 3, 6, 1}), D, ".1.3.6.1"},
      {Value::makeIpAddress(10, 0, 0, 254), D, "10.0.0.254"},
      {Value::makeNull(), D, "NULL-type"},
      {Value::makeNull(), T, "(null) NULL-type"},
      {Value::makeOctets(ValueType::OctetString, "Linux box"), D, "\"Linux box\""},
      {Value::makeOctets(ValueType::OctetString, "a\"b\\c\nd\te"), D, "\"a\\\"b\\\\c\\nd\te\""},
      {Value::makeOctets(ValueType::OctetString, ""), D, "\"\""},
      {Value::makeOctets(ValueType::OctetString, std::vector<uint8_t>{0x00, 0x1a, 0xff}), D, "00 1a ff "},
      {Value::makeOctets(ValueType::Opaque, "op"), D, "\"op\""},
      {Value::makeOctets(ValueType::BitString, "AB"), D, "41 42 "},
      {Value::makeOctets(ValueType::NsapAddress, std::vector<uint8_t>{0x47}), D, "47 "},
      {Value::makeNull(ValueType::NoSuchObject), D, "SNMP error value -- no such object"},
      {Value::makeNull(ValueType::NoSuchInstance), D, "SNMP error value -- no such instance"},
      {Value::makeNull(ValueType::EndOfMibView), T, "(end of mib view) SNMP error value -- end of MIB view"},
      {Value::makeNull(static_cast<ValueType>(42)), D, "UNKNOWN-type (42)"},
  };
  // The expected text labels the case, because several cases share one value.
  for (const auto& c : cases) EXPECT_EQ(zuzavi_value_text(c.value, c.format), c.text) << c.text;
}

TEST(EngineTexts, PacketDump) {
  std::vector<uint8_t> packet;
  // This builds 20 bytes: 'A' to 'P' for i below 16, then the raw bytes 0x10 to 0x13. The result
  // is one full dump row and one short row.
  for (int i = 0; i < 20; ++i) packet.push_back(static_cast<uint8_t>(i < 16 ? 'A' + i : i));
  // At level 0 only the header line is written.
  EXPECT_EQ(zuzavi_packet_dump_text(true, packet, "127.0.0.1", 0), "Sent 20 byte packet to 127.0.0.1\n");
  // Level 1 adds rows of 16 uppercase hex bytes followed by their characters, with '.' for
  // unprintable bytes. The short last row is padded so its character column lines up with the full
  // row.
  EXPECT_EQ(zuzavi_packet_dump_text(false, packet, "10.1.2.3", 1),
            "Received 20 byte packet from 10.1.2.3\n"
            "    41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
            "    10 11 12 13                                      ....\n");
  // Level 2 prints the header, then a fixed line instead of a dump.
  EXPECT_EQ(zuzavi_packet_dump_text(true, packet, "127.0.0.1", 2),
            "Sent 20 byte packet to 127.0.0.1\nPretty dump not implemented yet.\n");
}

TEST(EngineTexts, TrapTextAndLine) {
  // Generic numbers 0 to 5 map to fixed texts, and 6 prints the specific number. Any other generic
  // number, negative ones included, is reported with the generic number and the specific number
  // ignored.
  const std::vector<std::pair<std::pair<int, int>, std::string>> texts = {
      {{0, 0}, "Cold start"},         {{1, 0}, "Warm start"},
      {{2, 0}, "Link down"},          {{3, 0}, "Link up"},
      {{4, 0}, "Authenication failure"}, {{5, 0}, "EGP neighbour lost"},
      {{6, 17}, "Vendor specific #17"}, {{7, 3}, "Unknown trap number #7"},
      {{-1, 0}, "Unknown trap number #-1"},
  };
  for (const auto& [nums, text] : texts) EXPECT_EQ(zuzavi_trap_text(nums.first, nums.second), text);

  // This is a version-1 trap. Its enterprise, generic and specific numbers and timestamp feed the
  // fields of the trap line.
  ber::Message trap;
  trap.type = ber::PduType::Trap;
  trap.enterprise = {1, 3, 6, 1, 4, 1, 8072};
  trap.genericTrap = 6;
  trap.specificTrap = 17;
  trap.timeStamp = 4242;
  // The trap line converts the receive time to local time, so TZ is pinned to UTC to make the
  // stamp fixed. The variable stays set for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2024-03-05 07:08:09 UTC
  EXPECT_EQ(zuzavi_trap_line(trap, 1709622489L, "127.0.0.1", "localhost"),
            "24/03/05  7:08:09 Vendor specific #17   4242            127.0.0.1  localhost .1.3.6.1.4.1.8072");
}

// A version-2c notification names itself by snmpTrapOID.0 and its time by
// sysUpTime.0; its enterprise is snmpTrapEnterprise.0, else what a
// version-1 trap of it would carry.
TEST(EngineTexts, Version2cNotificationSummary) {
  zuzavi_settings().useNames = false;  // names as numeric text, whatever database is near
  // These are the three well-known instances that a version-2c notification is read from: uptime,
  // trap identifier and enterprise.
  const ber::Oid sysUpTime0 = {1, 3, 6, 1, 2, 1, 1, 3, 0}, trapOid0 = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0},
                 enterprise0 = {1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};
  // The lambda builds a TrapV2 message with sysUpTime.0 = 77 first and snmpTrapOID.0 second. Any
  // extra bindings are appended after them.
  auto notification = [&](ber::Oid trapOid, std::vector<ber::VarBind> more = {}) {
    ber::Message m;
    m.version = ber::kVersion2c;
    m.type = ber::PduType::TrapV2;
    m.bindings = {{sysUpTime0, Value::makeUnsigned(ValueType::TimeTicks, 77)}, {trapOid0, Value::makeOid(trapOid)}};
    m.bindings.insert(m.bindings.end(), more.begin(), more.end());
    return m;
  };
  struct Case {
    const char* what;
    ber::Message message;
    std::string text;
    uint32_t stamp;
    std::string enterprise;
  };
  // The inform carries snmpTrapEnterprise.0, which is expected to override the enterprise derived
  // from its trap identifier.
  ber::Message inform = notification({1, 3, 6, 1, 4, 1, 8072, 2, 3, 0, 1},
                                     {{enterprise0, Value::makeOid({1, 3, 6, 1, 4, 1, 99})}});
  inform.type = ber::PduType::Inform;
  // This message has only a sysName.0 binding, so the summary falls back to a fixed text, stamp 0
  // and an empty enterprise.
  ber::Message bare;
  bare.version = ber::kVersion2c;
  bare.type = ber::PduType::TrapV2;
  bare.bindings = {{{1, 3, 6, 1, 2, 1, 1, 5, 0}, Value::makeOctets(ValueType::OctetString, "x")}};
  // When no enterprise binding is present, the last arc is dropped from the trap identifier, and
  // so is a 0 left in front of it. So .8072.2.3.0.1 gives .8072.2.3, .8072.4.5 gives .8072.4, and
  // .5.3 gives .5.
  const std::vector<Case> cases = {
      {"standard trap", notification({1, 3, 6, 1, 6, 3, 1, 1, 5, 3}), ".1.3.6.1.6.3.1.1.5.3", 77,
       ".1.3.6.1.6.3.1.1.5"},
      {"vendor trap with a 0 before its number", notification({1, 3, 6, 1, 4, 1, 8072, 2, 3, 0, 1}),
       ".1.3.6.1.4.1.8072.2.3.0.1", 77, ".1.3.6.1.4.1.8072.2.3"},
      {"vendor trap without", notification({1, 3, 6, 1, 4, 1, 8072, 4, 5}), ".1.3.6.1.4.1.8072.4.5", 77,
       ".1.3.6.1.4.1.8072.4"},
      {"inform with its enterprise", inform, ".1.3.6.1.4.1.8072.2.3.0.1", 77, ".1.3.6.1.4.1.99"},
      {"neither sysUpTime.0 nor snmpTrapOID.0", bare, "SNMP version 2 trap", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZuzaviTrapSummary s = zuzavi_trap_summary(c.message);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.timeStamp, c.stamp);
    EXPECT_EQ(ber::oidToText(s.enterprise), c.enterprise);
  }
  // This restores the name setting for later tests. The loop above uses only EXPECT checks, so it
  // always reaches this line.
  zuzavi_settings().useNames = true;
}

TEST(EngineTexts, SetValueSyntax) {
  SetValueResolvers resolvers;
  resolvers.oid = [](const std::string& text, ber::Oid* oid) { return ber::oidFromText(text, oid); };
  resolvers.host = [](const std::string& text, uint32_t* address) {
    in_addr a{};
    if (inet_aton(text.c_str(), &a) == 0) return false;
    *address = a.s_addr;
    return true;
  };
  struct Case {
    ValueType type;
    const char* line;
    bool ok;
    Value value;
  };
  // Trailing newlines and surrounding spaces are dropped. Integer holds signed 32-bit values, so
  // 2147483648 fails, while the unsigned types top out at 4294967295. "$x" introduces hex, "$d"
  // decimal, and "$$" a literal dollar. In octet types these give space-separated bytes, each at
  // most 255, so "$d256" fails. Opaque and Counter64 are expected to be refused.
  const std::vector<Case> cases = {
      {ValueType::Integer, "42\n", true, Value::makeInteger(42)},
      {ValueType::Integer, "-2147483648", true, Value::makeInteger(INT32_MIN)},
      {ValueType::Integer, "2147483648", false, {}},
      {ValueType::Integer, "$x1f  \n", true, Value::makeInteger(31)},
      {ValueType::Integer, "$d12", true, Value::makeInteger(12)},
      {ValueType::Integer, "12abc", false, {}},
      {ValueType::Integer, "", false, {}},
      {ValueType::Integer, "$x", false, {}},
      {ValueType::Counter, "4294967295", true, Value::makeUnsigned(ValueType::Counter, 4294967295u)},
      {ValueType::Counter, "4294967296", false, {}},
      {ValueType::Gauge, "-1", false, {}},
      {ValueType::TimeTicks, "$xFF", true, Value::makeUnsigned(ValueType::TimeTicks, 255)},
      {ValueType::UInteger32, " 7 ", true, Value::makeUnsigned(ValueType::UInteger32, 7)},
      {ValueType::OctetString, "hello world\n", true, Value::makeOctets(ValueType::OctetString, "hello world")},
      {ValueType::OctetString, "$$x", true, Value::makeOctets(ValueType::OctetString, "$x")},
      {ValueType::OctetString, "$x41 42 ff", true,
       Value::makeOctets(ValueType::OctetString, std::vector<uint8_t>{0x41, 0x42, 0xff})},
      {ValueType::OctetString, "$d65 66", true, Value::makeOctets(ValueType::OctetString, "AB")},
      {ValueType::OctetString, "$d256", false, {}},
      {ValueType::OctetString, "$x4g", false, {}},
      {ValueType::OctetString, "\n", true, Value::makeOctets(ValueType::OctetString, "")},
      {ValueType::BitString, "$x80", true, Value::makeOctets(ValueType::BitString, std::vector<uint8_t>{0x80})},
      {ValueType::NsapAddress, "$x47 00", true,
       Value::makeOctets(ValueType::NsapAddress, std::vector<uint8_t>{0x47, 0x00})},
      {ValueType::ObjectIdentifier, ".1.3.6.1.4\n", true, Value::makeOid({1, 3, 6, 1, 4})},
      {ValueType::ObjectIdentifier, "not an oid", false, {}},
      {ValueType::IpAddress, "192.168.7.9", true, Value::makeIpAddress(192, 168, 7, 9)},
      {ValueType::IpAddress, "300.1.1.1", false, {}},
      {ValueType::Opaque, "x", false, {}},
      {ValueType::Counter64, "1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ber::valueTypeName(static_cast<int>(c.type))) + " '" + c.line + "'");
    Value v;
    // ASSERT stops the test at the first accept/reject mismatch. The value is compared only for
    // accepted lines.
    ASSERT_EQ(zuzavi_parse_set_value(c.type, c.line, resolvers, &v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Variable kinds return true and report the value type they expect. The other kinds return false
// with a code: 2 for sequences and plain identifier values, 4 for module identities and
// notifications, and 5 for an unknown kind such as 57.
TEST(EngineTexts, TypeCheckByKind) {
  struct Case {
    unsigned kind;
    bool variable;
    ValueType type;
    int result;
  };
  const std::vector<Case> cases = {
      {MIB_KIND_INTEGER, true, ValueType::Integer, 0},      {MIB_KIND_INTEGER32, true, ValueType::Integer, 0},
      {MIB_KIND_ENUM, true, ValueType::Integer, 0},         {MIB_KIND_OCTET_STRING, true, ValueType::OctetString, 0},
      {MIB_KIND_OBJECT_IDENTIFIER, true, ValueType::ObjectIdentifier, 0},
      {MIB_KIND_BIT_STRING, true, ValueType::BitString, 0}, {MIB_KIND_BITS, true, ValueType::BitString, 0},
      {MIB_KIND_IPADDRESS, true, ValueType::IpAddress, 0},  {MIB_KIND_NSAPADDRESS, true, ValueType::NsapAddress, 0},
      {MIB_KIND_COUNTER, true, ValueType::Counter, 0},      {MIB_KIND_COUNTER32, true, ValueType::Counter, 0},
      {MIB_KIND_COUNTER64, true, ValueType::Counter64, 0},  {MIB_KIND_GAUGE, true, ValueType::Gauge, 0},
      {MIB_KIND_GAUGE32, true, ValueType::Gauge, 0},        {MIB_KIND_TIMETICKS, true, ValueType::TimeTicks, 0},
      {MIB_KIND_OPAQUE, true, ValueType::Opaque, 0},        {MIB_KIND_UINTEGER32, true, ValueType::UInteger32, 0},
      {MIB_KIND_NULL, true, ValueType::Null, 0},            {MIB_KIND_SEQUENCE, false, ValueType::Null, 2},
      {MIB_KIND_SEQUENCE_OF, false, ValueType::Null, 2},    {MIB_KIND_OID_VALUE, false, ValueType::Null, 2},
      {MIB_KIND_MODULE_IDENTITY, false, ValueType::Null, 4}, {MIB_KIND_NOTIFICATION, false, ValueType::Null, 4},
      {57, false, ValueType::Null, 5},
  };
  for (const auto& c : cases) {
    ValueType t = ValueType::Null;
    // Starting at -1 makes a case where the code is never written show up as a mismatch.
    int result = -1;
    ASSERT_EQ(zuzavi_expected_type_of_kind(c.kind, &t, &result), c.variable) << c.kind;
    if (c.variable) {
      EXPECT_EQ(t, c.type) << c.kind;
    } else {
      EXPECT_EQ(result, c.result) << c.kind;
    }
  }
  // Codes 1 and 4 have texts; these two are checked here.
  EXPECT_STREQ(zuzavi_type_check_text(1), "variable type doesn't match MIB database type");
  EXPECT_STREQ(zuzavi_type_check_text(4), "not a variable, is a trap or module oid");
}

}  // namespace
