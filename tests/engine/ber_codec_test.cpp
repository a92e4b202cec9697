// The BER codec: primitive encodings, round trips, refusal of bad input, and
// whole community messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_ber.h"

namespace {

using ber::Value;
using ber::ValueType;
using Bytes = std::vector<uint8_t>;

// Encodes one value into a 4096-octet room and returns a copy of what was written; a failure is
// reported with the encoder's error text.
Bytes encodeValue(const Value& v) {
  std::vector<uint8_t> room(4096);
  ber::BerWriter w(room);
  EXPECT_TRUE(w.putValue(v)) << ber::asnErrorText(w.error());
  return Bytes(w.bytes().begin(), w.bytes().end());
}

// finish() runs after the single value, so octets left over after it turn into an error rather
// than passing unseen.
ber::AsnError decodeValue(const Bytes& bytes, Value* out, bool strict = true) {
  ber::BerReader r(bytes, {strict});
  if (ber::AsnError e = r.readValue(out)) return e;
  return r.finish();
}

// Failures show octets in hex, which makes a wrong tag or length easy to spot.
std::string hex(const Bytes& b) {
  std::string s;
  char buf[4];
  for (uint8_t o : b) {
    std::snprintf(buf, sizeof buf, "%02X ", o);
    s += buf;
  }
  return s;
}

// roundTrip is false where decoding gives a different value, such as identifiers with fewer than
// two sub-identifiers, which come back as 0.0.
struct EncodeCase {
  const char* what;
  Value value;
  Bytes bytes;
  bool roundTrip = true;
};

TEST(BerCodec, PrimitiveEncodingsAndRoundTrips) {
  // Worked values: 128 needs a leading 0x00 because 0x80 alone reads as -128, and the same rule
  // gives 4294967295 five octets. 1.3 packs into 40 * 1 + 3 = 0x2B. 2021 = 15 * 128 + 101 gives
  // 0x8F 0x65. 2.100 packs into 180 = 1 * 128 + 52, giving 0x81 0x34.
  const std::vector<EncodeCase> cases = {
      {"integer 0", Value::makeInteger(0), {0x02, 0x01, 0x00}},
      {"integer 127", Value::makeInteger(127), {0x02, 0x01, 0x7F}},
      {"integer 128 needs a leading zero", Value::makeInteger(128), {0x02, 0x02, 0x00, 0x80}},
      {"integer -128", Value::makeInteger(-128), {0x02, 0x01, 0x80}},
      {"integer -129", Value::makeInteger(-129), {0x02, 0x02, 0xFF, 0x7F}},
      {"integer 32768", Value::makeInteger(32768), {0x02, 0x03, 0x00, 0x80, 0x00}},
      {"integer 8388608", Value::makeInteger(8388608), {0x02, 0x04, 0x00, 0x80, 0x00, 0x00}},
      {"integer min", Value::makeInteger(INT32_MIN), {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
      {"integer max", Value::makeInteger(INT32_MAX), {0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}},
      {"counter 4294967295", Value::makeUnsigned(ValueType::Counter, 4294967295u),
       {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"gauge 128", Value::makeUnsigned(ValueType::Gauge, 128), {0x42, 0x02, 0x00, 0x80}},
      {"time ticks 0", Value::makeUnsigned(ValueType::TimeTicks, 0), {0x43, 0x01, 0x00}},
      {"uinteger32 65535", Value::makeUnsigned(ValueType::UInteger32, 65535),
       {0x47, 0x03, 0x00, 0xFF, 0xFF}},
      {"counter64 low half only", Value::makeCounter64(5), {0x46, 0x01, 0x05}},
      {"counter64 low half with top bit", Value::makeCounter64(0x80000000u),
       {0x46, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}},
      {"counter64 high half 1", Value::makeCounter64(1ull << 32),
       {0x46, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"counter64 max", Value::makeCounter64(UINT64_MAX),
       {0x46, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"sysDescr.0", Value::makeOid({1, 3, 6, 1, 2, 1, 1, 1, 0}),
       {0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00}},
      {"multi-octet sub-identifier", Value::makeOid({1, 3, 6, 1, 4, 1, 2021}),
       {0x06, 0x07, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x8F, 0x65}},
      {"largest sub-identifier", Value::makeOid({1, 3, 4294967295u}),
       {0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"first arcs 2.100", Value::makeOid({2, 100, 3}), {0x06, 0x03, 0x81, 0x34, 0x03}},
      {"one sub-identifier is written as 0", Value::makeOid({1}), {0x06, 0x01, 0x00}, false},
      {"empty identifier is written as 0", Value::makeOid({}), {0x06, 0x01, 0x00}, false},
      {"octet string", Value::makeOctets(ValueType::OctetString, "abc"), {0x04, 0x03, 'a', 'b', 'c'}},
      {"empty octet string", Value::makeOctets(ValueType::OctetString, ""), {0x04, 0x00}},
      {"bit string as it stands", Value::makeOctets(ValueType::BitString, Bytes{0x80}), {0x03, 0x01, 0x80}},
      {"opaque", Value::makeOctets(ValueType::Opaque, Bytes{1, 2}), {0x44, 0x02, 0x01, 0x02}},
      {"NSAP address", Value::makeOctets(ValueType::NsapAddress, Bytes{0x47}), {0x45, 0x01, 0x47}},
      {"IP address", Value::makeIpAddress(127, 0, 0, 1), {0x40, 0x04, 0x7F, 0x00, 0x00, 0x01}},
      {"null", Value::makeNull(), {0x05, 0x00}},
      {"no such object", Value::makeNull(ValueType::NoSuchObject), {0x80, 0x00}},
      {"no such instance", Value::makeNull(ValueType::NoSuchInstance), {0x81, 0x00}},
      {"end of mib view", Value::makeNull(ValueType::EndOfMibView), {0x82, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hex(encodeValue(c.value)), hex(c.bytes));
    // One-way encodings are only checked on the way out.
    if (!c.roundTrip) continue;
    Value back;
    ASSERT_EQ(decodeValue(c.bytes, &back), ber::kAsnOk);
    EXPECT_EQ(back, c.value);
  }
}

TEST(BerCodec, LengthForms) {
  for (size_t n : {0u, 127u, 128u, 255u, 256u, 2900u}) {
    SCOPED_TRACE(n);
    const std::string text(n, 'x');
    Bytes enc = encodeValue(Value::makeOctets(ValueType::OctetString, text));
    // Under 128 the length is one octet; up to 255 it is 0x81 and one octet; beyond that it is
    // 0x82 and two octets, so 2900 has a four-octet header.
    const size_t headerSize = n < 128 ? 2 : n < 256 ? 3 : 4;
    ASSERT_EQ(enc.size(), n + headerSize);
    if (n >= 128) {
      EXPECT_EQ(enc[1], n < 256 ? 0x81 : 0x82);
    }
    Value back;
    ASSERT_EQ(decodeValue(enc, &back), ber::kAsnOk);
    EXPECT_EQ(back.octets.size(), n);
  }
  // Above the two-octet form the encoder refuses.
  std::vector<uint8_t> room(70000);
  ber::BerWriter w(room);
  // 65536 needs a third length octet. The 70000-octet room is big enough, so the refusal is about
  // the length form and not about space.
  EXPECT_FALSE(w.putOctets(0x04, std::string(65536, 'x')));
  EXPECT_EQ(w.error(), ber::kAsnBadLength);
}

TEST(BerCodec, IntegerRoundTripOverTheWholeRange) {
  // The int64_t counter cannot overflow at the loop's end, and the step of 65521 samples the whole
  // 32-bit range in about 65,000 values. The same bits are reused as an unsigned Gauge.
  for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 65521) {
    Value back;
    const Value in = Value::makeInteger(static_cast<int32_t>(v));
    ASSERT_EQ(decodeValue(encodeValue(in), &back), ber::kAsnOk) << v;
    ASSERT_EQ(back.integer, in.integer);
    const Value u = Value::makeUnsigned(ValueType::Gauge, static_cast<uint32_t>(v));
    ASSERT_EQ(decodeValue(encodeValue(u), &back), ber::kAsnOk) << v;
    ASSERT_EQ(back.unsigned32, u.unsigned32);
  }
  for (int shift = 0; shift < 64; ++shift) {
    // For each shift the test tries a power of two, one below it and all ones shifted right, which
    // covers each possible encoded length of a Counter64.
    for (uint64_t v : {1ull << shift, (1ull << shift) - 1, ~0ull >> shift}) {
      Value back;
      ASSERT_EQ(decodeValue(encodeValue(Value::makeCounter64(v)), &back), ber::kAsnOk) << v;
      ASSERT_EQ(back.counter64, v);
    }
  }
}

// Each bad input has one expected result for the strict decoder and one for the loose decoder.
struct DecodeCase {
  const char* what;
  Bytes bytes;
  ber::AsnError strict;
  ber::AsnError loose;
};

TEST(BerCodec, RefusesBadValues) {
  // Only a few errors depend on strictness. Loose reading accepts an empty integer and an unsigned
  // value whose top bit is set, such as 0x80 in one octet. Strict reading refuses both because BER
  // would read them as negative.
  const std::vector<DecodeCase> cases = {
      {"zero-length integer", {0x02, 0x00}, ber::kAsnBadLength, ber::kAsnOk},
      {"five-octet integer", {0x02, 0x05, 0, 0, 0, 0, 1}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"unsigned with five octets not led by zero", {0x41, 0x05, 1, 0, 0, 0, 0}, ber::kAsnBadValue,
       ber::kAsnBadValue},
      {"unsigned with six octets", {0x41, 0x06, 0, 0, 0, 0, 0, 1}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"unsigned with top bit set", {0x42, 0x01, 0x80}, ber::kAsnBadValue, ber::kAsnOk},
      {"counter64 of nine octets not led by zero", {0x46, 0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0},
       ber::kAsnBadValue, ber::kAsnBadValue},
      {"counter64 of ten octets", {0x46, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ber::kAsnBadLength,
       ber::kAsnBadLength},
      {"counter64 with top bit set", {0x46, 0x01, 0xFF}, ber::kAsnBadValue, ber::kAsnOk},
      {"IP address of 3 octets", {0x40, 0x03, 1, 2, 3}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"IP address of 5 octets", {0x40, 0x05, 1, 2, 3, 4, 5}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"identifier ending inside a sub-identifier", {0x06, 0x02, 0x2B, 0x86}, ber::kAsnBadValue,
       ber::kAsnBadValue},
      {"sub-identifier beyond 32 bits", {0x06, 0x06, 0x2B, 0x90, 0x80, 0x80, 0x80, 0x00},
       ber::kAsnBadValue, ber::kAsnBadValue},
      {"null with content", {0x05, 0x01, 0x00}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"length octet 0x83", {0x04, 0x83, 0x00, 0x00, 0x01, 'x'}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"indefinite length", {0x04, 0x80, 'x', 0x00, 0x00}, ber::kAsnBadLength, ber::kAsnBadLength},
      {"length beyond the message", {0x04, 0x05, 'a'}, ber::kAsnTooShort, ber::kAsnTooShort},
      {"two-octet length cut short", {0x04, 0x82, 0x01}, ber::kAsnTooShort, ber::kAsnTooShort},
      {"tag alone", {0x04}, ber::kAsnTooShort, ber::kAsnTooShort},
      {"unknown tag", {0x99, 0x01, 0x00}, ber::kAsnBadTag, ber::kAsnBadTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Value v;
    EXPECT_EQ(decodeValue(c.bytes, &v, true), c.strict);
    EXPECT_EQ(decodeValue(c.bytes, &v, false), c.loose);
  }
  Value v;
  // A zero-length identifier decodes as 0.0, which is also what the encoder writes for empty and
  // one-arc identifiers.
  ASSERT_EQ(decodeValue({0x06, 0x00}, &v), ber::kAsnOk);
  EXPECT_EQ(v.oid, (ber::Oid{0, 0})) << "a zero-length identifier reads as 0.0";
}

TEST(BerCodec, SubIdentifierLimit) {
  ber::Oid longest(ber::kMaxSubIds, 7);
  longest[0] = 1;
  longest[1] = 3;
  Value back;
  ASSERT_EQ(decodeValue(encodeValue(Value::makeOid(longest)), &back), ber::kAsnOk);
  EXPECT_EQ(back.oid, longest);
  // One more sub-identifier, written by hand since the encoder refuses it too.
  Bytes tooLong = {0x06, 0x81, static_cast<uint8_t>(ber::kMaxSubIds), 0x2B};
  tooLong.insert(tooLong.end(), ber::kMaxSubIds - 1, 7);
  EXPECT_EQ(decodeValue(tooLong, &back), ber::kAsnBadValue);
  std::array<uint8_t, 1024> room{};
  ber::BerWriter w(room);
  longest.push_back(1);
  EXPECT_FALSE(w.putOid(0x06, longest));
}

// Builds a response with community "public", request id 0x12345 and n bindings, each holding a
// Counter equal to 1000 times its position.
ber::Message sampleResponse(size_t bindings) {
  ber::Message m;
  m.community = "public";
  m.type = ber::PduType::Response;
  m.requestId = 0x12345;
  for (size_t i = 0; i < bindings; ++i)
    m.bindings.push_back({{1, 3, 6, 1, 2, 1, 2, 2, 1, 10, static_cast<uint32_t>(i + 1)},
                          Value::makeUnsigned(ValueType::Counter, 1000u * static_cast<uint32_t>(i))});
  return m;
}

// Encodes into a room of kPacketRoom octets, checks the expected result and returns whatever span
// the encoder reported.
Bytes encodeMessage(const ber::Message& m, ber::AsnError expect = ber::kAsnOk) {
  std::vector<uint8_t> room(ber::kPacketRoom);
  std::span<const uint8_t> out;
  EXPECT_EQ(ber::encodeMessage(m, room, &out), expect);
  return Bytes(out.begin(), out.end());
}

TEST(BerCodec, CommunityMessageLayout) {
  ber::Message get;
  get.community = "public";
  get.type = ber::PduType::Get;
  get.requestId = 1;
  get.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 0}, Value::makeNull()});
  // Reading the expected octets: an outer SEQUENCE of 0x26 octets, version 0 (which is SNMP
  // version 1), the community, then the GetRequest PDU tag 0xA0. Inside the PDU come request id,
  // error status, error index and a binding list that holds one binding with a NULL value.
  const Bytes expected = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',
                          'c',  0xA0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
                          0x30, 0x0E, 0x30, 0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01,
                          0x01, 0x00, 0x05, 0x00};
  EXPECT_EQ(hex(encodeMessage(get)), hex(expected));

  for (ber::PduType type : {ber::PduType::Get, ber::PduType::GetNext, ber::PduType::Response,
                            ber::PduType::Set}) {
    ber::Message m = sampleResponse(3);
    m.type = type;
    // Error status and error index must survive the round trip for each of these PDU types.
    m.errorStatus = 2;
    m.errorIndex = 3;
    ber::Message back;
    ASSERT_EQ(ber::decodeMessage(encodeMessage(m), &back), ber::kAsnOk);
    EXPECT_EQ(back, m);
  }

  ber::Message trap;
  trap.community = "public";
  trap.type = ber::PduType::Trap;
  trap.enterprise = {1, 3, 6, 1, 4, 1, 8072};
  trap.agentAddress = {127, 0, 0, 1};
  // Generic trap 6 is the enterprise-specific kind, so the specific number 17 is the one that
  // counts.
  trap.genericTrap = 6;
  trap.specificTrap = 17;
  trap.timeStamp = 4242;
  trap.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, Value::makeOctets(ValueType::OctetString, "x")});
  ber::Message back;
  ASSERT_EQ(ber::decodeMessage(encodeMessage(trap), &back), ber::kAsnOk);
  EXPECT_EQ(back, trap);

  // A getbulk goes out with its own tag and the two repetition fields.
  ber::Message bulk = sampleResponse(1);
  bulk.version = ber::kVersion2c;
  bulk.type = ber::PduType::GetBulk;
  bulk.errorStatus = 0;
  // A getbulk carries its two repetition fields in the error status and error index slots, here 0
  // and 50.
  bulk.errorIndex = 50;
  const Bytes enc = encodeMessage(bulk);
  // With the community "public", offset 4 holds the version and offset 13 holds the PDU tag.
  EXPECT_EQ(enc[4], 0x01);
  EXPECT_EQ(enc[13], 0xA5);
}

// Version-2c messages: every PDU of the version round-trips with its tag;
// a decoder takes only the versions it is told to; PDU types of the other
// version are refused both ways.
TEST(BerCodec, Version2cMessages) {
  const ber::DecodeOptions anyVersion{true, ber::kAnyVersion};
  const ber::DecodeOptions only2c{true, ber::kVersion2c};
  for (ber::PduType type : {ber::PduType::Get, ber::PduType::GetNext, ber::PduType::Response, ber::PduType::Set,
                            ber::PduType::GetBulk, ber::PduType::Inform, ber::PduType::TrapV2}) {
    SCOPED_TRACE(static_cast<int>(type));
    ber::Message m = sampleResponse(2);
    m.version = ber::kVersion2c;
    m.type = type;
    m.errorStatus = 1;
    m.errorIndex = 7;
    m.bindings.push_back({{1, 3, 6, 1, 2, 1, 31, 1, 1, 1, 6, 1}, Value::makeCounter64(UINT64_MAX - 1)});
    m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 1}, Value::makeNull(ValueType::NoSuchInstance)});
    m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 2, 0}, Value::makeNull(ValueType::NoSuchObject)});
    m.bindings.push_back({{1, 3, 6, 1, 6, 3, 1}, Value::makeNull(ValueType::EndOfMibView)});
    const Bytes bytes = encodeMessage(m);
    ASSERT_GT(bytes.size(), 13u);
    // The PDU tag is 0xA0 plus the type's number, which makes each PduType value the tag number of
    // its PDU.
    EXPECT_EQ(bytes[13], 0xA0 + static_cast<int>(type));
    for (const ber::DecodeOptions& options : {anyVersion, only2c}) {
      ber::Message back;
      ASSERT_EQ(ber::decodeMessage(bytes, &back, options), ber::kAsnOk);
      EXPECT_EQ(back, m);
    }
    ber::Message back;
    // With no options the decoder accepts version 1 only.
    EXPECT_EQ(ber::decodeMessage(bytes, &back), ber::kAsnBadVersion);  // version 1 only by default

    // The same type in a version-1 message: kept where version 1 has it.
    m.version = ber::kVersion1;
    const bool inV1 = type != ber::PduType::GetBulk && type != ber::PduType::Inform && type != ber::PduType::TrapV2;
    // Version 1 has no getbulk, inform or version-2 trap, so the encoder refuses those with a bad
    // tag.
    encodeMessage(m, inV1 ? ber::kAsnOk : ber::kAsnBadTag);
  }

  // A version-1 trap inside a version-2c message, and versions 2 and 3.
  const Bytes good = encodeMessage(sampleResponse(1));
  Bytes v1TrapIn2c = good;
  // A version-1 trap tag under version 2c is refused even when any version is accepted.
  v1TrapIn2c[4] = 0x01;
  v1TrapIn2c[13] = 0xA4;
  ber::Message out;
  EXPECT_EQ(ber::decodeMessage(v1TrapIn2c, &out, anyVersion), ber::kAsnBadTag);
  // Versions 2 and 3 are refused even when any version is accepted.
  for (uint8_t version : {0x02, 0x03}) {
    Bytes b = good;
    b[4] = version;
    EXPECT_EQ(ber::decodeMessage(b, &out, anyVersion), ber::kAsnBadVersion);
  }
  ber::Message v1Trap;
  v1Trap.version = ber::kVersion2c;
  v1Trap.type = ber::PduType::Trap;
  encodeMessage(v1Trap, ber::kAsnBadTag);
  // A version-1 answer is no answer to a version-2c request.
  EXPECT_EQ(ber::decodeMessage(good, &out, only2c), ber::kAsnBadVersion);
}

// Decoding 2 bindings into a message that held 10 leaves exactly the 2, with none of the old ones
// left over.
TEST(BerCodec, DecodeReusesAndResizesBindings) {
  ber::Message out;
  ASSERT_EQ(ber::decodeMessage(encodeMessage(sampleResponse(10)), &out), ber::kAsnOk);
  ASSERT_EQ(out.bindings.size(), 10u);
  ASSERT_EQ(ber::decodeMessage(encodeMessage(sampleResponse(2)), &out), ber::kAsnOk);
  EXPECT_EQ(out, sampleResponse(2));
}

// Replaces octets of an encoded message at the given offset.
Bytes patched(Bytes b, size_t at, std::initializer_list<uint8_t> with) {
  // The octets are overwritten in place and the length is unchanged.
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

TEST(BerCodec, RefusesBadMessages) {
  const Bytes good = encodeMessage(sampleResponse(1));
  // Offsets in `good`: 1 message length, 4 version, 13 PDU tag, 14 PDU length,
  // 27 binding list length, 29 binding length.
  struct Case {
    const char* what;
    Bytes bytes;
    ber::AsnError error;
  };
  // The NULL is appended at the end of the message. Raising only the message and PDU lengths puts
  // it inside the PDU after the binding list. The second copy also raises the list and binding
  // lengths, which puts it inside the binding after its value.
  Bytes trailingInPdu = good;
  trailingInPdu.push_back(0x05);
  trailingInPdu.push_back(0x00);
  trailingInPdu[1] += 2;
  trailingInPdu[14] += 2;
  Bytes trailingInBinding = good;
  trailingInBinding.insert(trailingInBinding.end(), {0x05, 0x00});
  trailingInBinding[1] += 2;   // message
  trailingInBinding[14] += 2;  // PDU
  trailingInBinding[27] += 2;  // binding list
  trailingInBinding[29] += 2;  // binding
  const std::vector<Case> cases = {
      {"empty datagram", {}, ber::kAsnTooShort},
      {"starts with an integer", patched(good, 0, {0x02}), ber::kAsnBadTag},
      {"party form", patched(good, 0, {0xA1}), ber::kAsnBadTag},
      {"version 2c", patched(good, 4, {0x01}), ber::kAsnBadVersion},
      {"getbulk PDU", patched(good, 13, {0xA5}), ber::kAsnBadTag},
      {"version-2 trap PDU", patched(good, 13, {0xA7}), ber::kAsnBadTag},
      {"length octet 0x83 on the message", patched(good, 1, {0x83}), ber::kAsnBadLength},
      {"message length beyond the datagram", patched(good, 1, {0x7F}), ber::kAsnTooShort},
      {"octets after the PDU", trailingInPdu, ber::kAsnBadLength},
      {"octets after a binding's value", trailingInBinding, ber::kAsnBadLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ber::Message out;
    EXPECT_EQ(ber::decodeMessage(c.bytes, &out), c.error);
  }
  // Every cut of a good message is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    ber::Message out;
    EXPECT_NE(ber::decodeMessage(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), &out),
              ber::kAsnOk)
        << "cut at " << n;
  }
  // Octets after the outer SEQUENCE do not belong to the message.
  Bytes padded = good;
  padded.push_back(0);
  ber::Message out;
  // An octet after the outer SEQUENCE does not cause an error; decoding stops where the message
  // ends.
  EXPECT_EQ(ber::decodeMessage(padded, &out), ber::kAsnOk);
}

TEST(BerCodec, BindingLimit) {
  // 256 short bindings fit the room; the 257th is refused both ways.
  ber::Message m;
  m.community = "c";
  m.type = ber::PduType::Response;
  // With one-octet lengths impossible here, the message, PDU and list lengths take the 0x82
  // two-octet form the patching below relies on.
  for (size_t i = 0; i < ber::kMaxBindings; ++i) m.bindings.push_back({{1, 3}, Value::makeNull()});
  Bytes enc = encodeMessage(m);
  ber::Message out;
  ASSERT_EQ(ber::decodeMessage(enc, &out), ber::kAsnOk);
  EXPECT_EQ(out.bindings.size(), ber::kMaxBindings);

  m.bindings.push_back({{1, 3}, Value::makeNull()});
  encodeMessage(m, ber::kAsnNoSpace);
  // Patch one more binding into the encoded message by hand.
  const Bytes extra = {0x30, 0x05, 0x06, 0x01, 0x2B, 0x05, 0x00};
  enc.insert(enc.end(), extra.begin(), extra.end());
  // Adds the seven octets of the extra binding to a two-octet length whose 0x82 marker sits at
  // offset at.
  auto grow = [&](size_t at) {  // two-octet lengths at these offsets
    const size_t len = (size_t{enc[at + 1]} << 8 | enc[at + 2]) + extra.size();
    enc[at + 1] = static_cast<uint8_t>(len >> 8);
    enc[at + 2] = static_cast<uint8_t>(len);
  };
  // The message length is at 1. The PDU tag is at 10 with its length at 11, after the version and
  // the one-octet community "c". The binding list tag is at 23 with its length at 24, after the
  // three integer fields.
  ASSERT_EQ(enc[1], 0x82);
  grow(1);                       // message
  ASSERT_EQ(enc[11], 0x82);
  grow(11);                      // PDU
  ASSERT_EQ(enc[24], 0x82);
  grow(24);                      // binding list
  // The decoder refuses a 257th binding with a bad-length error even though all the lengths are
  // consistent.
  EXPECT_EQ(ber::decodeMessage(enc, &out), ber::kAsnBadLength);
}

TEST(BerCodec, EncodeFailures) {
  ber::Message big = sampleResponse(1);
  big.bindings[0].value = Value::makeOctets(ValueType::OctetString, std::string(3000, 'x'));
  // A 3000-octet value does not fit the packet room.
  encodeMessage(big, ber::kAsnNoSpace);
  ber::Message odd = sampleResponse(1);
  odd.bindings[0].value.type = static_cast<ValueType>(99);
  encodeMessage(odd, ber::kAsnUnknownType);
  ber::PacketBuffer packet;
  EXPECT_EQ(packet.encode(big), ber::kAsnNoSpace);
  // A failed encode leaves the packet empty, and the same buffer then encodes the next message.
  EXPECT_EQ(packet.size(), 0u);
  EXPECT_EQ(packet.encode(sampleResponse(2)), ber::kAsnOk);
  ber::Message back;
  ASSERT_EQ(ber::decodeMessage(packet.message(), &back), ber::kAsnOk);
  EXPECT_EQ(back, sampleResponse(2));
}

TEST(BerCodec, Texts) {
  EXPECT_EQ(ber::asnErrorText(0), "no ASN.1 error");
  EXPECT_EQ(ber::asnErrorText(4), "bad length");
  EXPECT_EQ(ber::asnErrorText(10), "SNMP version not 1");
  EXPECT_EQ(ber::asnErrorText(15), "bad authorization");
  // Numbers with no text of their own get a generic text that includes the number.
  EXPECT_EQ(ber::asnErrorText(16), "unknown error 16");
  EXPECT_EQ(ber::errorStatusText(2), "no such variable");
  EXPECT_EQ(ber::errorStatusText(6), "no access, variable outside MIB view");
  EXPECT_EQ(ber::errorStatusText(18), "inconsistent name");
  EXPECT_EQ(ber::errorStatusText(19), "error 19");
  EXPECT_EQ(ber::errorStatusText(-1), "error -1");
  EXPECT_EQ(ber::valueTypeName(6), "IP address");
  EXPECT_EQ(ber::valueTypeName(16), "end of mib view");
  EXPECT_EQ(ber::valueTypeName(0), "unknown type");
  EXPECT_EQ(ber::valueTypeName(17), "unknown type");
}

TEST(BerCodec, OidText) {
  ber::Oid oid;
  ASSERT_TRUE(ber::oidFromText(".1.3.6.1.2.1.1.1.0", &oid));
  EXPECT_EQ(oid, (ber::Oid{1, 3, 6, 1, 2, 1, 1, 1, 0}));
  EXPECT_EQ(ber::oidToText(oid), ".1.3.6.1.2.1.1.1.0");
  ASSERT_TRUE(ber::oidFromText("1.3.4294967295", &oid));
  EXPECT_EQ(oid.back(), 4294967295u);
  // Text with nothing in it, an empty arc, a trailing dot, a value above 32 bits or a leading
  // blank is refused; a leading dot is optional, and oidToText always writes one.
  for (const char* bad : {"", ".", "1..3", "1.3.", "1.x", "1.3.4294967296", " 1.3"}) {
    EXPECT_FALSE(ber::oidFromText(bad, &oid)) << bad;
  }
}

}  // namespace
