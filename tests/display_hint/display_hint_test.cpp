/*
 * Tests DISPLAY-HINT formatting of octet strings and integers directly, then through a MIB
 * database in which conventions carry hints, then through the zuzavi program and against a real
 * snmpd. HintedValueTest writes its database once per suite and opens it. The text helper's
 * objects and the zuzavi run both use that file. The agent test opens the program's rfc.bin
 * instead, so it needs OIDSCOPE_PROGRAM_DIR, as the zuzavi test also does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_writer.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/display_hint.h"
#include "snmp/render/snmp_value_text.h"
#include "support/mib_fixture.h"
#include "support/scripted_agent.h"
#include "support/snmpd_fixture.h"

namespace {

// Each int becomes one char, so octet values from 128 to 255 can be written as plain numbers.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// Passes the string's bytes as unsigned octets with their exact length, so embedded zero bytes
// count.
std::optional<std::string> octets(const char* hint, const std::string& value) {
  return FormatOctetsByHint(hint, reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

// Octet-string hints: the conventions of the SMIv2 modules and the
// repetition forms, with what a hint-aware manager prints for them.
TEST(DisplayHintTest, OctetStringHints) {
  // Worked values: "2d" reads 0x07 0xea as one number, 2026. "1o" prints 8 and 64 as 10 and 100
  // with no separator, "10100". "4d" reads 0,1,0,0 as 65536. In "*1d./" the count 2 gives "5.6",
  // '/' ends the group, and the spec starts again with count 1 and then 9. In "1d:1x" the last
  // part repeats over ab and cd without a separator.
  struct Case {
    const char* hint;
    std::string value;
    std::optional<std::string> text;
  } cases[] = {
      // DateAndTime, with and without the zone.
      {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", bytes({0x07, 0xea, 12, 13, 10, 20, 30, 0, '+', 1, 0}),
       "2026-12-13,10:20:30.0,+1:0"},
      {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", bytes({0x07, 0xd2, 1, 2, 3, 4, 5, 6}), "2002-1-2,3:4:5.6"},
      // MacAddress, PhysAddress.
      {"1x:", bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}), "00:1a:2b:3c:4d:5e"},
      {"1x:", "", ""},
      // InetAddressIPv4, InetAddressIPv6, InetAddressIPv4z, TransportAddressIPv4.
      {"1d.1d.1d.1d", bytes({10, 1, 2, 3}), "10.1.2.3"},
      {"2x:2x:2x:2x:2x:2x:2x:2x", bytes({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
       "2001:0db8:0000:0000:0000:0000:0000:0001"},
      {"1d.1d.1d.1d%4d", bytes({10, 0, 0, 1, 0, 0, 0, 3}), "10.0.0.1%3"},
      {"1d.1d.1d.1d:2d", bytes({192, 168, 1, 1, 0, 161}), "192.168.1.1:161"},
      // DisplayString and SnmpAdminString.
      {"255a", "hello world", "hello world"},
      {"255t", "gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
      // Octal, and a decimal number wider than one octet.
      {"1o", bytes({8, 64}), "10100"},
      {"4d", bytes({0, 1, 0, 0}), "65536"},
      // Repeat counts: '*' takes the count from the first octet; the
      // terminator ends each repeated group; the last part repeats.
      {"*1d.", bytes({3, 1, 2, 3}), "1.2.3"},
      {"*1d./", bytes({2, 5, 6, 1, 9}), "5.6/9"},
      {"1d:1x", bytes({1, 0xab, 0xcd}), "1:abcd"},
      // A value shorter than its hint ends where it ends.
      {"1d.1d.1d.1d", bytes({10, 1}), "10.1"},
      // Values that do not fit: control bytes in text, broken UTF-8.
      {"255a", bytes({'a', 0, 'b'}), std::nullopt},
      {"255t", bytes({'a', 0xc3}), std::nullopt},
      {"9d", bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), std::nullopt},
      // Hints that do not parse.
      {"", "x", std::nullopt},
      {"x", "x", std::nullopt},
      {"1q", "x", std::nullopt},
      {"*x", "x", std::nullopt},
      {"0x", "x", std::nullopt},
      {"1x:2", "xx", std::nullopt},
  };
  // The hint is streamed with a failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(octets(c.hint, c.value), c.text) << c.hint;
}

// "d-2" puts the point two digits from the right and pads with zeros: 5 becomes "0.05" and -5
// becomes "-0.05". Hex of a negative value, a dash with no digits, a digit with no dash and
// trailing text are all refused.
TEST(DisplayHintTest, IntegerHints) {
  struct Case {
    const char* hint;
    int64_t value;
    std::optional<std::string> text;
  } cases[] = {
      {"d-2", 1234, "12.34"}, {"d-2", 5, "0.05"},   {"d-2", -5, "-0.05"}, {"d-3", -1234, "-1.234"},
      {"d-1", 0, "0.0"},      {"d", 42, "42"},      {"d", -42, "-42"},    {"x", 255, "ff"},
      {"o", 8, "10"},         {"b", 5, "101"},      {"b", 0, "0"},        {"x", -1, std::nullopt},
      {"d-", 1, std::nullopt}, {"d2", 1, std::nullopt}, {"y", 1, std::nullopt}, {"", 1, std::nullopt},
      {"d-2x", 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIntegerByHint(c.hint, c.value), c.text) << c.hint << " " << c.value;
}

// Value texts of objects whose syntax is a convention with a hint, through
// the database as the program reads it.
class HintedValueTest : public ::testing::Test {
 protected:
  // Adds the fixture records and four conventions whose hint is stored in the record's units
  // field. It then adds five read-only objects, each typed by one convention.
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() / ("display_hint_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    MibDatabaseWriter w;
    addMibFixture(w);
    auto tc = [&](const char* name, uint32_t kind, const char* hint) {
      MibWriterRecord r;
      r.kind = kind;
      r.units = hint;
      w.addTextualConvention(name, r);
    };
    tc("DateAndTime", MIB_KIND_OCTET_STRING, "2d-1d-1d,1d:1d:1d.1d,1a1d:1d");
    tc("MacAddress", MIB_KIND_OCTET_STRING, "1x:");
    tc("Hundredths", MIB_KIND_INTEGER, "d-2");
    tc("Unparsable", MIB_KIND_OCTET_STRING, "1q");
    // A convention over another convention takes the nearer hint.
    MibWriterRecord over;
    // BridgeAddress has no hint of its own and names MacAddress as its base, so its object must
    // show MacAddress's hint.
    over.kind = MIB_KIND_TC;
    over.detail = "MacAddress";
    w.addTextualConvention("BridgeAddress", over);
    const char* objects[] = {"DateAndTime", "MacAddress", "Hundredths", "Unparsable", "BridgeAddress"};
    // Object i + 1 under .99998.7 takes the i-th convention: 1 DateAndTime, 2 MacAddress, 3
    // Hundredths, 4 Unparsable, 5 BridgeAddress.
    for (uint32_t i = 0; i < 5; ++i) {
      MibWriterRecord r;
      r.kind = MIB_KIND_TC;
      r.detail = objects[i];
      r.access = MIB_ACCESS_READ_ONLY;
      w.setRecord(w.addPath({1, 3, 6, 1, 4, 1, 99998, 7, i + 1}, std::string("hinted") + objects[i]), r);
    }
    std::string path = (dir_ / "hints.bin").string();
    ASSERT_TRUE(w.writeFile(path));
    MibLockGuard guard(mib_lock());
    // The database is left open for all tests of the suite.
    ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  // Builds the instance OID object.0 and a value of the given type. An integer takes number, and
  // any other type points at value's bytes, which stay alive because value is a parameter held for
  // the whole call.
  static std::string text(uint32_t object, uint8_t type, std::string value, int32_t number = 0) {
    std::vector<uint32_t> ids = {1, 3, 6, 1, 4, 1, 99998, 7, object, 0};
    AsnObjectIdentifier oid{static_cast<uint32_t>(ids.size()), ids.data()};
    AsnAny any{};
    any.asnType = type;
    if (type == ASN_INTEGER)
      any.asnValue.number = number;
    else
      any.asnValue.string = {reinterpret_cast<uint8_t*>(value.data()), static_cast<uint32_t>(value.size()), false};
    return FormatSnmpValue(oid, any);
  }

  static std::filesystem::path dir_;
};
std::filesystem::path HintedValueTest::dir_;

TEST_F(HintedValueTest, ValuesRenderByTheirConventionsHint) {
  EXPECT_EQ(text(1, ASN_OCTETSTRING, bytes({0x07, 0xea, 12, 13, 10, 20, 30, 0, '+', 1, 0})),
            "2026-12-13,10:20:30.0,+1:0");
  EXPECT_EQ(text(2, ASN_OCTETSTRING, bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e})), "00:1a:2b:3c:4d:5e");
  EXPECT_EQ(text(3, ASN_INTEGER, "", 1234), "12.34");
  // The BridgeAddress object prints as a MAC address through its base convention's "1x:".
  EXPECT_EQ(text(5, ASN_OCTETSTRING, bytes({0xaa, 0xbb})), "aa:bb");
  // A hint that does not parse, or a value that does not fit, renders as without a hint.
  EXPECT_EQ(text(4, ASN_OCTETSTRING, "plain"), "plain");
  // Unprintable octets under the unparsable hint fall back to hex pairs, each followed by a blank.
  EXPECT_EQ(text(4, ASN_OCTETSTRING, bytes({1, 2})), "01 02 ");
  // DisplayString and PhysAddress keep their own forms.
  std::vector<uint32_t> phys = {1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 1};
  std::string mac = bytes({0, 0xa0, 0x24, 0x1b, 0x2c, 0x3d});
  AsnAny any{};
  any.asnType = ASN_OCTETSTRING;
  any.asnValue.string = {reinterpret_cast<uint8_t*>(mac.data()), 6, false};
  // The hex form with blanks, not "1x:"-style colons, is what the interface address instance
  // prints here.
  EXPECT_EQ(FormatSnmpValue({uint32_t(phys.size()), phys.data()}, any), "00 a0 24 1b 2c 3d ");
}

// zuzavi prints values by their hints only after "hints on"; by default its
// output stays as it always was.
TEST_F(HintedValueTest, ZuzaviPrintsByHintsOnlyWhenAsked) {
  const char* programDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  ASSERT_NE(programDir, nullptr);
  const std::string date = bytes({0x07, 0xea, 12, 13, 10, 20, 30, 0, '+', 1, 0});
  // The agent answers every request: a binding whose OID ends in 1.0 gets the DateAndTime octets
  // and any other gets 1234, so objects 1 and 3 get values their hints change.
  ScriptedAgent agent(
      [&](const ber::Message& request, int) {
        ber::Message answer = ScriptedAgent::responseTo(request);
        for (auto& b : answer.bindings) {
          if (b.oid.back() == 0 && b.oid[b.oid.size() - 2] == 1)
            b.value = ber::Value::makeOctets(ber::ValueType::OctetString, date);
          else
            b.value = ber::Value::makeInteger(1234);
        }
        return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
      },
      ber::kAnyVersion);
  const std::string database = (dir_ / "hints.bin").string();
  // Runs zuzavi on the suite's database with one command line and expects it to exit with 0.
  auto zuzavi = [&](const std::string& line) {
    std::string output;
    EXPECT_EQ(testsupport::runProgram({std::string(programDir) + "/zuzavi", "-f", database, line}, &output), 0);
    return output;
  };
  const std::string setup =
      "agent 127.0.0.1; port " + std::to_string(agent.port()) + "; community public; timeout 2; retry 0; ";
  const std::string get = "get .1.3.6.1.4.1.99998.7.1.0 .1.3.6.1.4.1.99998.7.3.0";
  const std::string plain = zuzavi(setup + get);
  // Turning hints on and then off again must give output identical to never touching them.
  const std::string off = zuzavi(setup + "hints on; hints off; " + get);
  const std::string on = zuzavi(setup + "hints on; " + get);
  EXPECT_EQ(off, plain);
  EXPECT_EQ(plain.find("2026-12-13,10:20:30.0,+1:0"), std::string::npos) << plain;
  EXPECT_NE(on.find("hintedDateAndTime.0 \t2026-12-13,10:20:30.0,+1:0"), std::string::npos) << on;
  EXPECT_NE(on.find("hintedHundredths.0 \t12.34"), std::string::npos) << on;
  // Without hints the Hundredths value prints as the raw 1234.
  EXPECT_NE(plain.find("hintedHundredths.0 \t1234"), std::string::npos) << plain;
}

// Real values of snmpd whose objects have hinted conventions in the
// program's MIB database, against snmpwalk with the same MIB modules loaded.
TEST(DisplayHintAgentTest, HintedValuesOfSnmpdMatchSnmpwalk) {
  const char* programDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  ASSERT_NE(programDir, nullptr);
  {
    MibLockGuard guard(mib_lock());
    // This replaces whichever database is open, so hint lookups below use the program's own
    // modules.
    ASSERT_EQ(mib_open_file((std::string(programDir) + "/rfc.bin").c_str()), MIB_OK);
  }
  auto& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  int compared = 0;
  // vacm tables (SnmpAdminString), ifTable (InterfaceIndex), sysORTable (DisplayString).
  for (const char* subtree : {".1.3.6.1.6.3.16.1", ".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.1.9.1.3"}) {
    std::string output;
    // -On and -Oq make each line a numeric OID, one blank and the value; SNMPCONFPATH points
    // nowhere so no local snmp configuration changes the printed values.
    ASSERT_EQ(testsupport::runProgram({"snmpwalk", "-v2c", "-c", agent.readCommunity(), "-m", "ALL", "-M",
                                       std::string(programDir) + "/Mib Files", "-On", "-Oq", agent.peer(), subtree},
                                      &output, {"SNMPCONFPATH=/nonexistent"}),
              0);
    std::istringstream lines(output);
    std::string line;
    LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.peer().c_str(), agent.readCommunity().c_str(), 2000, 1);
    ASSERT_NE(session, nullptr);
    SnmpMgrSetVersion(session, SNMP_VERSION_2C);
    while (std::getline(lines, line)) {
      size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      std::string oidText = line.substr(0, blank);
      std::string reference = line.substr(blank + 1);
      AsnObjectIdentifier oid{};
      ASSERT_TRUE(SnmpMgrStrToOid(oidText.c_str(), &oid));
      // Only objects with a hint in the database are compared; the parsed OID of any other is
      // freed here because no binding list takes it.
      std::string hint = LookUpDisplayHint(oid.ids, oid.idLength);
      if (hint.empty()) {
        SnmpUtilOidFree(&oid);
        continue;
      }
      // The list is allocated with SnmpUtilMemAlloc and takes the parsed OID as its name, so
      // SnmpUtilVarBindListFree later releases both.
      SnmpVarBindList list{static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind))), 1};
      list.list[0].name = oid;
      list.list[0].value.asnType = ASN_NULL;
      AsnInteger32 status = 0, index = 0;
      ASSERT_TRUE(SnmpMgrRequest(session, SNMP_PDU_GET, &list, &status, &index));
      if (list.list[0].value.asnType == ASN_INTEGER || list.list[0].value.asnType == ASN_OCTETSTRING) {
        // Enumerations print as "label(n)" there and "label (n)" here.
        if (reference.find('(') == std::string::npos) {
          EXPECT_EQ(FormatSnmpValue(list.list[0].name, list.list[0].value), reference) << oidText << " " << hint;
          ++compared;
        }
      }
      SnmpUtilVarBindListFree(&list);
    }
    SnmpMgrClose(session);
  }
  // Requiring more than three comparisons keeps the test from passing when nearly every line was
  // skipped.
  EXPECT_GT(compared, 3);
}

}  // namespace
