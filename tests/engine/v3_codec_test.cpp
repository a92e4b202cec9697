// The version-3 message layout: round trips, where the digest goes, and the
// refusal of hostile headers and security parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_ber.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A version-3 Get of sysDescr.0 with a null value, request ID 4242; each test starts from it and
// changes only what it checks.
ber::Message getSysDescr() {
  ber::Message m;
  m.version = ber::kVersion3;
  m.type = ber::PduType::Get;
  m.requestId = 4242;
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 0}, ber::Value::makeNull()});
  return m;
}

// USM header for the given flags. authParameters is 12 zero octets, the room a digest later fills.
// The 8-octet privParameters is set only when the privacy flag is on, so the header matches what
// decoding gives back.
ber::V3Header header(uint8_t flags) {
  ber::V3Header h;
  h.msgId = 77;
  h.maxSize = 65507;
  h.flags = flags;
  // The explicit length of 13 keeps the zero octets inside the engine ID, which a plain C string
  // would cut short.
  h.usm.engineId = std::string("\x80\x00\x1f\x88\x04oidscope", 13);
  h.usm.engineBoots = 3;
  h.usm.engineTime = 1234567;
  h.usm.userName = "alice";
  h.usm.authParameters = std::string(12, '\0');
  if (flags & ber::kFlagPriv) h.usm.privParameters = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  return h;
}

// Two steps: the scoped PDU is encoded with the header's engine ID as context engine ID and "ctx"
// as context name, then wrapped in the version-3 message. When authOffset is given it receives
// where, in the output, the authParameters octets start. EXPECT is used because a helper that
// returns a value cannot use ASSERT.
Bytes encodeWhole(const ber::V3Header& h, const ber::Message& pdu, size_t* authOffset = nullptr) {
  std::vector<uint8_t> scopedRoom(3000), room(4000);
  std::span<const uint8_t> scoped, out;
  EXPECT_EQ(ber::encodeScopedPdu(h.usm.engineId, "ctx", pdu, scopedRoom, &scoped), ber::kAsnOk);
  EXPECT_EQ(ber::encodeV3Message(h, scoped, room, &out, authOffset), ber::kAsnOk);
  return Bytes(out.begin(), out.end());
}

TEST(V3CodecTest, ClearMessageRoundTripsAndTellsWhereTheDigestGoes) {
  for (const ber::PduType type : {ber::PduType::Get, ber::PduType::Response, ber::PduType::Report,
                                  ber::PduType::GetBulk, ber::PduType::Inform, ber::PduType::TrapV2}) {
    ber::Message pdu = getSysDescr();
    pdu.type = type;
    const ber::V3Header h = header(ber::kFlagAuth | ber::kFlagReportable);
    size_t authAt = 0;
    Bytes bytes = encodeWhole(h, pdu, &authAt);
    // Writes 0xA0 to 0xAB into the 12 octets at the reported offset. The decoded header must carry
    // exactly these octets, which proves the offset points at the authParameters contents.
    for (size_t i = 0; i < 12; ++i) bytes[authAt + i] = static_cast<uint8_t>(0xA0 + i);

    ber::V3Header back;
    std::span<const uint8_t> scoped;
    size_t authBack = 0;
    ASSERT_EQ(ber::decodeV3Message(bytes, &back, &scoped, &authBack), ber::kAsnOk);
    EXPECT_EQ(authBack, authAt);
    // The expected header differs from the encoded one only in the octets written at the offset.
    ber::V3Header expected = h;
    expected.usm.authParameters = "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB";
    EXPECT_EQ(back, expected);

    std::string contextEngineId, contextName;
    ber::Message out;
    ASSERT_EQ(ber::decodeScopedPdu(scoped, &contextEngineId, &contextName, &out), ber::kAsnOk);
    EXPECT_EQ(contextEngineId, h.usm.engineId);
    EXPECT_EQ(contextName, "ctx");
    EXPECT_EQ(out, pdu);
    EXPECT_EQ(ber::peekMessageVersion(bytes), ber::kVersion3);
  }
}

TEST(V3CodecTest, EncryptedPartIsHandedOutAsItsOctets) {
  ber::V3Header h = header(ber::kFlagAuth | ber::kFlagPriv);
  const Bytes cipher = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  std::vector<uint8_t> room(500);
  std::span<const uint8_t> out, scoped;
  // With the privacy flag set, the part after the header is taken as opaque octets (here 9 of
  // them) and is not parsed as a scoped PDU. Decoding hands the same octets back as `scoped`.
  ASSERT_EQ(ber::encodeV3Message(h, cipher, room, &out), ber::kAsnOk);
  ber::V3Header back;
  size_t authAt = 0;
  ASSERT_EQ(ber::decodeV3Message(out, &back, &scoped, &authAt), ber::kAsnOk);
  EXPECT_EQ(Bytes(scoped.begin(), scoped.end()), cipher);
  EXPECT_EQ(back, h);
}

TEST(V3CodecTest, ReportsExistOnlyInVersion3AndVersion3IsNotACommunityMessage) {
  ber::Message report = getSysDescr();
  report.type = ber::PduType::Report;
  report.version = ber::kVersion2c;
  std::vector<uint8_t> room(500);
  std::span<const uint8_t> out;
  // A Report PDU in a version-2c message is refused at encoding with kAsnBadTag.
  EXPECT_EQ(ber::encodeMessage(report, room, &out), ber::kAsnBadTag);
  const Bytes v3 = encodeWhole(header(0), getSysDescr());
  ber::Message m;
  // The community-message decoder refuses version 3 with kAsnBadVersion even when it is told to
  // accept any version.
  EXPECT_EQ(ber::decodeMessage(v3, &m, {true, ber::kAnyVersion}), ber::kAsnBadVersion);
}

// A message written field by field, so that each field can be made hostile.
struct Fields {
  // The defaults form a message that decodes cleanly; each case changes one field to probe a
  // single check.
  int32_t version = 3;
  int32_t msgId = 1;
  int32_t maxSize = 1500;
  // One octet 0x04 sets only the reportable bit, with neither authentication (0x01) nor privacy
  // (0x02).
  std::string flags = std::string(1, '\x04');
  // 3 is the user-based security model; the case that sets 2 must be refused.
  int32_t model = 3;
  std::string engineId = std::string("\x80\x00\x00\x01\x02", 5);
  int32_t boots = 1;
  int32_t time = 2;
  std::string user = "bob";
  std::string auth;
  std::string priv;
};

// Every put call writes in front of what is already there, and putHeader wraps everything written
// since its mark. So the message is built from its end backwards, and the calls run in the reverse
// of the wire order: priv comes first here, while the engine ID comes first in the message.
Bytes handMade(const Fields& f) {
  std::vector<uint8_t> room(2000);
  ber::BerWriter w(room);
  const ber::Message pdu = getSysDescr();
  const size_t scopedMark = w.written();
  ber::encodePdu(w, pdu, ber::kVersion3);
  // The two empty octet strings are the context name and then the context engine ID, again in
  // reverse order.
  w.putOctets(ber::tag::kOctetString, "");
  w.putOctets(ber::tag::kOctetString, "");
  w.putHeader(ber::tag::kSequence, w.written() - scopedMark);
  const size_t securityMark = w.written();
  w.putOctets(ber::tag::kOctetString, f.priv);
  w.putOctets(ber::tag::kOctetString, f.auth);
  w.putOctets(ber::tag::kOctetString, f.user);
  w.putInteger(ber::tag::kInteger, f.time);
  w.putInteger(ber::tag::kInteger, f.boots);
  w.putOctets(ber::tag::kOctetString, f.engineId);
  w.putHeader(ber::tag::kSequence, w.written() - securityMark);
  // The USM SEQUENCE gets a second wrapper, an OCTET STRING whose length includes the SEQUENCE
  // header just written, because version 3 carries the security parameters as an octet string
  // holding their encoding.
  w.putHeader(ber::tag::kOctetString, w.written() - securityMark);
  const size_t globalMark = w.written();
  w.putInteger(ber::tag::kInteger, f.model);
  w.putOctets(ber::tag::kOctetString, f.flags);
  w.putInteger(ber::tag::kInteger, f.maxSize);
  w.putInteger(ber::tag::kInteger, f.msgId);
  w.putHeader(ber::tag::kSequence, w.written() - globalMark);
  w.putInteger(ber::tag::kInteger, f.version);
  // Nothing comes before the message in the buffer, so the outer SEQUENCE length is everything
  // written so far.
  w.putHeader(ber::tag::kSequence, w.written());
  EXPECT_TRUE(w.ok());
  return Bytes(w.bytes().begin(), w.bytes().end());
}

TEST(V3CodecTest, HostileFields) {
  struct Case {
    const char* what;
    Fields fields;
    ber::AsnError expected;
  };
  // Copies the default Fields and applies one change, so each case differs from the well-formed
  // message in a single field.
  auto with = [](auto change) {
    Fields f;
    change(f);
    return f;
  };
  // The paired cases (483/484 for msgMaxSize, 32/33 for the engine ID, 48/49 for the digest) pin
  // each limit from both sides. The salt, when present, must be 8 octets, while an empty salt
  // passes in the default case.
  const std::vector<Case> cases = {
      {"well formed", Fields{}, ber::kAsnOk},
      {"version 2c", with([](Fields& f) { f.version = 1; }), ber::kAsnBadVersion},
      {"negative msgID", with([](Fields& f) { f.msgId = -1; }), ber::kAsnBadValue},
      {"msgMaxSize below 484", with([](Fields& f) { f.maxSize = 483; }), ber::kAsnBadValue},
      {"msgMaxSize 484", with([](Fields& f) { f.maxSize = 484; }), ber::kAsnOk},
      {"two flag octets", with([](Fields& f) { f.flags = std::string("\x04\x00", 2); }), ber::kAsnBadLength},
      {"no flag octet", with([](Fields& f) { f.flags = ""; }), ber::kAsnBadLength},
      {"privacy without authentication", with([](Fields& f) { f.flags = "\x02"; }), ber::kAsnBadValue},
      {"community-based security model", with([](Fields& f) { f.model = 2; }), ber::kAsnBadValue},
      {"engine ID of 32 octets", with([](Fields& f) { f.engineId.assign(32, 'e'); }), ber::kAsnOk},
      {"engine ID of 33 octets", with([](Fields& f) { f.engineId.assign(33, 'e'); }), ber::kAsnBadLength},
      {"negative boots", with([](Fields& f) { f.boots = -5; }), ber::kAsnBadValue},
      {"negative time", with([](Fields& f) { f.time = INT32_MIN; }), ber::kAsnBadValue},
      {"user name of 33 octets", with([](Fields& f) { f.user.assign(33, 'u'); }), ber::kAsnBadLength},
      {"digest of 48 octets", with([](Fields& f) { f.auth.assign(48, 'a'); }), ber::kAsnOk},
      {"digest of 49 octets", with([](Fields& f) { f.auth.assign(49, 'a'); }), ber::kAsnBadLength},
      {"salt of 7 octets", with([](Fields& f) { f.priv.assign(7, 's'); }), ber::kAsnBadLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = handMade(c.fields);
    ber::V3Header h;
    std::span<const uint8_t> scoped;
    size_t authAt = 0;
    // Only the returned error code is compared; the header and offset outputs are not looked at.
    EXPECT_EQ(ber::decodeV3Message(bytes, &h, &scoped, &authAt), c.expected);
  }
}

TEST(V3CodecTest, EveryTruncationAndTrailingOctetIsRefused) {
  const Bytes good = encodeWhole(header(ber::kFlagAuth), getSysDescr());
  ber::V3Header h;
  std::span<const uint8_t> scoped;
  size_t authAt = 0;
  // Every proper prefix, starting with the empty one, must be refused, wherever the cut falls:
  // inside a tag, a length or a value.
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(ber::decodeV3Message(cut, &h, &scoped, &authAt), ber::kAsnOk) << "cut at " << n;
  }
  // An octet inside the outer SEQUENCE after the scoped PDU.
  Bytes longer = good;
  longer.push_back(0);
  // The outer length is at octet 1 in short form, or at octet 2 when octet 1 is 0x81, the long
  // form with one length octet. For example, 200 octets of content start 30 81 C8, and C8 becomes
  // C9.
  const size_t lengthAt = good[1] == 0x81 ? 2 : 1;
  // Raising a single length octet of 0xFF would wrap it to zero.
  ASSERT_LT(good[lengthAt], 0xFF);
  longer[lengthAt] = static_cast<uint8_t>(longer[lengthAt] + 1);
  // The outer length now covers the appended zero octet. The message is consistent on the outside,
  // but it holds a trailing octet after the scoped PDU, and that octet must be refused with
  // kAsnBadLength.
  EXPECT_EQ(ber::decodeV3Message(longer, &h, &scoped, &authAt), ber::kAsnBadLength);
}

}  // namespace
