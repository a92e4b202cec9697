/*
 * Checks value text conversion in both directions against a test MIB loaded once for the suite.
 * The first test builds an AsnAny for each case from a small Value description, resolves a dotted
 * OID to name the variable, and compares FormatSnmpValue's text with the expected string. This
 * shows that the same value type renders differently by the variable's syntax. The second test
 * feeds text to ParseSnmpValue for each settable type and, when it converts, formats the result to
 * see what was stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/snmp_test_mib.h"

namespace {

class ValueTextTest : public ::testing::Test {
 protected:
  // Loaded once before any test of the suite runs, since every case finds its variable's syntax
  // through that MIB.
  static void SetUpTestSuite() { loadSnmpTestMib(); }
};

// One value as a test writes it: the type byte and its content.
struct Value {
  uint8_t type;
  int64_t number = 0;            // INTEGER and the unsigned types (Counter64 as its bits)
  std::string bytes{};           // octet types
  std::vector<uint32_t> ids{};   // OBJECT IDENTIFIER

  // The AsnAny borrows this Value's storage: octet and OID cases point at bytes.data() and
  // ids.data(), so the result is valid only while this Value lives unchanged.
  AsnAny any() {
    AsnAny a{};
    a.asnType = type;
    if (type == ASN_INTEGER) {
      // Only the low 32 bits are kept, so an INTEGER case keeps its number within int32 range.
      a.asnValue.number = static_cast<int32_t>(number);
    } else if (type == ASN_OBJECTIDENTIFIER) {
      a.asnValue.object = {static_cast<uint32_t>(ids.size()), ids.data()};
    } else if (type == ASN_OCTETSTRING || type == ASN_IPADDRESS || type == ASN_OPAQUE || type == ASN_SEQUENCE) {
      a.asnValue.string = {reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    } else if (type == ASN_COUNTER64) {
      // Counter64 takes the number's bits as unsigned: -1 becomes 18446744073709551615, the
      // largest case below.
      a.asnValue.counter64.QuadPart = static_cast<uint64_t>(number);
    } else {
      // Every remaining type, including the exception types and NULL, lands here as a 32-bit
      // unsigned value; for counters, gauges and time ticks that is the value rendered.
      a.asnValue.unsigned32 = static_cast<uint32_t>(number);
    }
    return a;
  }
};

Value integer(int64_t n) { return {ASN_INTEGER, n}; }
Value octets(std::string b) { return {ASN_OCTETSTRING, 0, std::move(b)}; }
// n widens to int64 without change, so 4294967295 stays positive and any() narrows it back to the
// same 32 bits.
Value unsigned32(uint8_t type, uint32_t n) { return {type, n}; }

// A failed conversion fails the current test, naming the text. The caller owns the result and
// frees it with SnmpUtilOidFree.
AsnObjectIdentifier oidOf(const char* text) {
  AsnObjectIdentifier oid{0, nullptr};
  EXPECT_TRUE(SnmpMgrStrToOid(text, &oid)) << text;
  return oid;
}

const char* const kSysDescr = ".1.3.6.1.2.1.1.1.0";
const char* const kSysServices = ".1.3.6.1.2.1.1.7.0";
const char* const kIfPhysAddress = ".1.3.6.1.2.1.2.2.1.6.1";
const char* const kIfOperStatus = ".1.3.6.1.2.1.2.2.1.8.1";
const char* const kTestOdd = ".1.3.6.1.4.1.99998.1.3.0";
const char* const kTestOctets = ".1.3.6.1.4.1.99998.1.4.0";
const char* const kTestLower = ".1.3.6.1.4.1.99998.1.5.0";
const char* const kUnknown = ".1.3.6.1.4.1.99999.7.0";  // not in the database

// Time ticks count hundredths of a second. For example, 123456 is 1234.56 s, shown as 0:20:34.56.
// 4294967295 is 42949672.95 s, which is 497 days (42940800 s) plus 8872.95 s, that is 2:27:52.95.
// The kTestOdd cases check that a label is found by its value, not by its position in the list.
TEST_F(ValueTextTest, FormatsEveryTypeBySyntax) {
  struct Case {
    const char* what;
    const char* oid;
    Value value;
    std::string expected;
  } cases[] = {
      {"integer without enumeration", kSysServices, integer(5), "5"},
      {"negative integer", kSysServices, integer(-1), "-1"},
      {"enumeration label of the value", kIfOperStatus, integer(2), "down (2)"},
      {"value without a label", kIfOperStatus, integer(7), "7"},
      {"zero without a label", kIfOperStatus, integer(0), "0"},
      {"negative without a label", kIfOperStatus, integer(-3), "-3"},
      {"label of value 0", kTestOdd, integer(0), "zero (0)"},
      {"label of a negative value", kTestOdd, integer(-1), "minus (-1)"},
      {"label of value 5 in a list that does not run 1, 2, 3", kTestOdd, integer(5), "five (5)"},
      {"position 1 of such a list is not value 1", kTestOdd, integer(1), "1"},
      {"DisplayString ends at the first zero byte", kSysDescr, octets(std::string("abc\0def", 7)), "abc"},
      {"DisplayString named in lower case", kTestLower, octets("xyz"), "xyz"},
      {"PhysAddress in hexadecimal", kIfPhysAddress, octets(std::string("\x00\xa0\x24\x1b\x2c\x3d", 6)),
       "00 a0 24 1b 2c 3d "},
      {"plain octet string of text", kTestOctets, octets("hello world"), "hello world"},
      {"plain octet string with white space", kTestOctets, octets("two\tlines\r\n"), "two\tlines\r\n"},
      {"plain octet string of bytes", kTestOctets, octets(std::string("\x01\x02\xff", 3)), "01 02 ff "},
      {"empty octet string", kTestOctets, octets(""), ""},
      {"octet string of an unknown variable", kUnknown, octets("some text"), "some text"},
      {"bytes of an unknown variable", kUnknown, octets(std::string("\x00\xff", 2)), "00 ff "},
      {"integer of an unknown variable", kUnknown, integer(3), "3"},
      {"object identifier", kUnknown, {ASN_OBJECTIDENTIFIER, 0, "", {1, 3, 6, 1, 4, 1, 311}}, ".1.3.6.1.4.1.311"},
      {"large sub-identifier", kUnknown, {ASN_OBJECTIDENTIFIER, 0, "", {1, 3, 4294967295u}}, ".1.3.4294967295"},
      {"IP address", kUnknown, {ASN_IPADDRESS, 0, std::string("\x0a\x01\x02\xff", 4)}, "10.1.2.255"},
      {"counter is unsigned", kUnknown, unsigned32(ASN_COUNTER32, 4294967295u), "4294967295"},
      {"gauge", kUnknown, unsigned32(ASN_GAUGE32, 0), "0"},
      {"time ticks under a day", kUnknown, unsigned32(ASN_TIMETICKS, 123456), "(123456) 0:20:34.56"},
      {"time ticks of one day", kUnknown, unsigned32(ASN_TIMETICKS, 8640001), "(8640001) 1 day, 0:00:00.01"},
      {"time ticks zero", kUnknown, unsigned32(ASN_TIMETICKS, 0), "(0) 0:00:00.00"},
      {"time ticks of many days", kUnknown, unsigned32(ASN_TIMETICKS, 4294967295u),
       "(4294967295) 497 days, 2:27:52.95"},
      {"sequence", kUnknown, {ASN_SEQUENCE, 0, "xy"}, ""},
      {"opaque", kUnknown, {ASN_OPAQUE, 0, "xy"}, ""},
      {"null", kSysDescr, {ASN_NULL}, "NOT SUPPORTED"},
      {"counter64 small", kUnknown, {ASN_COUNTER64, 1}, "1"},
      {"counter64 past 32 bits", kUnknown, {ASN_COUNTER64, int64_t{1} << 32}, "4294967296"},
      {"counter64 largest", kUnknown, {ASN_COUNTER64, -1}, "18446744073709551615"},
      {"noSuchObject", kUnknown, {SNMP_EXCEPTION_NOSUCHOBJECT}, "No Such Object available on this agent at this OID"},
      {"noSuchInstance", kSysDescr, {SNMP_EXCEPTION_NOSUCHINSTANCE}, "No Such Instance currently exists at this OID"},
      {"endOfMibView", kUnknown, {SNMP_EXCEPTION_ENDOFMIBVIEW},
       "No more variables left in this MIB View (It is past the end of the MIB tree)"},
      {"uinteger32 has no rendering", kUnknown, unsigned32(ASN_UNSIGNED32, 1), "NOT SUPPORTED"},
  };
  // c is taken by reference, so the AsnAny from any() points into storage that outlives the call.
  // Each case converts its own OID and frees it before the next case.
  for (auto& c : cases) {
    AsnObjectIdentifier oid = oidOf(c.oid);
    AsnAny value = c.value.any();
    EXPECT_EQ(FormatSnmpValue(oid, value), c.expected) << c.what;
    SnmpUtilOidFree(&oid);
  }
}

TEST_F(ValueTextTest, ParsesTextForEachSettableType) {
  struct Case {
    uint8_t type;
    const char* text;
    bool converts;
    std::string rendered;  // FormatSnmpValue of the result (for an unknown variable)
  } cases[] = {
      {ASN_INTEGER, "42", true, "42"},
      {ASN_INTEGER, " -7 ", true, "-7"},
      {ASN_INTEGER, "-2147483648", true, "-2147483648"},
      {ASN_INTEGER, "2147483648", false, ""},
      {ASN_INTEGER, "12abc", false, ""},
      {ASN_INTEGER, "", false, ""},
      {ASN_INTEGER, "up", false, ""},
      {ASN_COUNTER32, "4294967295", true, "4294967295"},
      {ASN_COUNTER32, "4294967296", false, ""},
      {ASN_GAUGE32, "-1", false, ""},
      {ASN_TIMETICKS, "8640001", true, "(8640001) 1 day, 0:00:00.01"},
      {ASN_OCTETSTRING, "a contact", true, "a contact"},
      {ASN_OCTETSTRING, "", true, ""},
      {ASN_OBJECTIDENTIFIER, ".1.3.6.1.4.1.8072", true, ".1.3.6.1.4.1.8072"},
      {ASN_OBJECTIDENTIFIER, "1.3.6.1", true, ".1.3.6.1"},
      {ASN_OBJECTIDENTIFIER, "sysDescr", true, ".1.3.6.1.2.1.1.1"},
      {ASN_OBJECTIDENTIFIER, "ifDescr.3", true, ".1.3.6.1.2.1.2.2.1.2.3"},
      {ASN_OBJECTIDENTIFIER, "noSuchDescriptor", false, ""},
      {ASN_OBJECTIDENTIFIER, ".1..3", false, ""},
      {ASN_IPADDRESS, "10.1.2.3", true, "10.1.2.3"},
      {ASN_IPADDRESS, "10.1.2", false, ""},
      {ASN_IPADDRESS, "256.1.1.1", false, ""},
      {ASN_NULL, "anything", false, ""},
      {ASN_OPAQUE, "anything", false, ""},
  };
  // One OID with no database entry serves every case, so the rendered text depends on the stored
  // type rather than on a syntax from the MIB.
  AsnObjectIdentifier unknown = oidOf(kUnknown);
  for (const auto& c : cases) {
    AsnAny value{};
    // Only the type is set before parsing; it decides how ParseSnmpValue reads the text.
    value.asnType = c.type;
    bool converted = ParseSnmpValue(&value, c.text);
    // The cases show the rules. Spaces around an integer are accepted, and 2147483648, one past
    // the INTEGER range, fails. Counter32 stops at 4294967295. A descriptor with an index, such as
    // ifDescr.3, resolves through the MIB. NULL and Opaque never convert.
    EXPECT_EQ(converted, c.converts) << int(c.type) << " '" << c.text << "'";
    if (converted) {
      EXPECT_EQ(value.asnType, c.type);
      EXPECT_EQ(FormatSnmpValue(unknown, value), c.rendered) << c.text;
    } else {
      EXPECT_EQ(value.asnType, ASN_NULL) << "an unconverted value is left NULL: " << c.text;
    }
    // Called on both paths, so any content the parse stored is released before the next case.
    SnmpUtilAsnAnyFree(&value);
  }
  SnmpUtilOidFree(&unknown);
}

}  // namespace
