// The User-based Security Model's cryptography against published vectors,
// and sealing and opening messages at each level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mibdb/usm/usm_crypto.h"
#include "mibdb/usm/usm_security.h"

namespace {

using usm::AuthProtocol;
using usm::Bytes;
using usm::PrivProtocol;

// Reads pairs of hex digits and skips a space between pairs: "9f af" gives 0x9f then 0xaf.
Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

// The string's octets as they are, with no terminator.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// RFC 3414 A.3: password "maplesyrup", engine ID 000000000000000000000002.
TEST(UsmCryptoTest, PasswordToKeyAndLocalisationVectors) {
  // ku is the key made from the password alone, and kul is that key localised to engineId.
  struct Case {
    AuthProtocol protocol;
    const char* ku;
    const char* kul;
  };
  const Case cases[] = {
      {AuthProtocol::Md5, "9f af 32 83 88 4e 92 83 4e bc 98 47 d8 ed d9 63",
       "52 6f 5e ed 9f cc e2 6f 89 64 c2 93 07 87 d8 2b"},
      {AuthProtocol::Sha1, "9f b5 cc 03 81 49 7b 37 93 52 89 39 ff 78 8d 5d 79 14 52 11",
       "66 95 fe bc 92 88 e3 62 82 23 5f c7 15 1f 12 84 97 b3 8f 3f"},
  };
  const Bytes engineId = fromHex("00 00 00 00 00 00 00 00 00 00 00 02");
  // Each protocol's key is derived and then localised, so a mistake in either step shows up in one
  // of the two checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(usm::authProtocolName(c.protocol));
    const Bytes ku = usm::passwordToKey(c.protocol, "maplesyrup");
    EXPECT_EQ(ku, fromHex(c.ku));
    EXPECT_EQ(usm::localizeKey(c.protocol, ku, engineId), fromHex(c.kul));
  }
}

// The HMACs under each protocol (RFC 2202 and RFC 4231, key "Jefe"), and the
// digest lengths a message carries (RFC 3414, RFC 7860).
TEST(UsmCryptoTest, HmacVectorsAndTruncation) {
  // mac is the full HMAC, and carried is how many of its leading octets a message's digest field
  // holds.
  struct Case {
    AuthProtocol protocol;
    const char* mac;
    size_t carried;
  };
  const Case cases[] = {
      {AuthProtocol::Md5, "750c783e6ab0b503eaa86e310a5db738", 12},
      {AuthProtocol::Sha1, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", 12},
      {AuthProtocol::Sha224, "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44", 16},
      {AuthProtocol::Sha256, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 24},
      {AuthProtocol::Sha384,
       "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649", 32},
      {AuthProtocol::Sha512,
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b"
       "636e070a38bce737",
       48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(usm::authProtocolName(c.protocol));
    // For SHA-256 the full HMAC is 32 octets, keyLength is 32 and macLength is 24, so messageMac
    // must equal its first 24 octets.
    const Bytes full = fromHex(c.mac);
    EXPECT_EQ(usm::hmac(c.protocol, text("Jefe"), text("what do ya want for nothing?")), full);
    EXPECT_EQ(usm::macLength(c.protocol), c.carried);
    EXPECT_EQ(usm::keyLength(c.protocol), full.size());
    const Bytes carried = usm::messageMac(c.protocol, text("Jefe"), text("what do ya want for nothing?"));
    EXPECT_EQ(carried, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.carried)));
    // Password to key then localisation, for every protocol: keys of the hash's length.
    const Bytes kul = usm::localizeKey(c.protocol, usm::passwordToKey(c.protocol, "maplesyrup"), text("engine"));
    // The length must hold for any engine ID, here six ASCII octets.
    EXPECT_EQ(kul.size(), full.size());
  }
}

TEST(UsmCryptoTest, ProtocolNamesAsTheToolsTakeThem) {
  // Each listed name parses and prints back exactly the same.
  for (const char* name : {"MD5", "SHA", "SHA-224", "SHA-256", "SHA-384", "SHA-512"}) {
    AuthProtocol p;
    ASSERT_TRUE(usm::parseAuthProtocol(name, &p)) << name;
    EXPECT_STREQ(usm::authProtocolName(p), name);
  }
  for (const char* name : {"DES", "AES", "AES-192", "AES-256"}) {
    PrivProtocol p;
    ASSERT_TRUE(usm::parsePrivProtocol(name, &p)) << name;
    EXPECT_STREQ(usm::privProtocolName(p), name);
  }
  AuthProtocol a;
  PrivProtocol p;
  // A lower-case "sha-256" is accepted, but only the listed spellings are: "SHA1" and "3DES" are
  // refused.
  EXPECT_TRUE(usm::parseAuthProtocol("sha-256", &a));
  EXPECT_FALSE(usm::parseAuthProtocol("SHA1", &a));
  EXPECT_FALSE(usm::parsePrivProtocol("3DES", &p));
}

// A localized key shorter than the cipher needs grows by the hash of what
// it is so far; a longer one is cut.
TEST(UsmCryptoTest, PrivacyKeyExtension) {
  // An MD5 localised key is 16 octets, less than the 32 that AES-256 needs.
  const Bytes kul = usm::localizeKey(AuthProtocol::Md5, usm::passwordToKey(AuthProtocol::Md5, "maplesyrup"),
                                     fromHex("00 00 00 00 00 00 00 00 00 00 00 02"));
  // 32 octets: the 16 of kul followed by 16 more derived from it.
  const Bytes aes256 = usm::privKeyFromLocalized(AuthProtocol::Md5, PrivProtocol::Aes256, kul);
  ASSERT_EQ(aes256.size(), 32u);
  EXPECT_EQ(Bytes(aes256.begin(), aes256.begin() + 16), kul);
  // AES-192 takes the first 24 octets of the same extension, not a separate one.
  EXPECT_EQ(usm::privKeyFromLocalized(AuthProtocol::Md5, PrivProtocol::Aes192, kul),
            Bytes(aes256.begin(), aes256.begin() + 24));
  // DES and AES-128 take the 16-octet key unchanged.
  EXPECT_EQ(usm::privKeyFromLocalized(AuthProtocol::Md5, PrivProtocol::Des, kul), kul);
  EXPECT_EQ(usm::privKeyFromLocalized(AuthProtocol::Md5, PrivProtocol::Aes128, kul), kul);
}

TEST(UsmCryptoTest, CiphersRoundTripAndDesPadsToBlocks) {
  const Bytes key = fromHex("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 01 23 45 67 89 ab cd ef 10 32 54 76 98 ba dc fe");
  // 41 octets, not a multiple of 8, so DES has to pad it.
  const Bytes clear = text("a scoped PDU of some length, 41 octets.!!");
  for (PrivProtocol p : {PrivProtocol::Des, PrivProtocol::Aes128, PrivProtocol::Aes192, PrivProtocol::Aes256}) {
    SCOPED_TRACE(usm::privProtocolName(p));
    Bytes cipher, salt, back;
    // Boots 7 and time 1000 go into the encryption; the salt must come back 8 octets long.
    ASSERT_TRUE(usm::encrypt(p, key, 7, 1000, 0x0102030405060708ull, clear, &cipher, &salt));
    ASSERT_EQ(salt.size(), 8u);
    // DES pads 41 octets up to 48, the next multiple of its 8-octet block; the AES output is as
    // long as the input.
    EXPECT_EQ(cipher.size(), p == PrivProtocol::Des ? 48u : clear.size());
    EXPECT_NE(Bytes(cipher.begin(), cipher.begin() + 16), Bytes(clear.begin(), clear.begin() + 16));
    ASSERT_TRUE(usm::decrypt(p, key, 7, 1000, salt, cipher, &back));
    // The DES output keeps its padding, so it is cut to 41 octets before comparing.
    back.resize(clear.size());
    EXPECT_EQ(back, clear);
    // Another engine time changes AES's IV (and so the text), not DES's.
    Bytes other;
    ASSERT_TRUE(usm::decrypt(p, key, 7, 1001, salt, cipher, &other));
    other.resize(clear.size());
    EXPECT_EQ(other == clear, p == PrivProtocol::Des);
  }
  Bytes out;
  // 12 octets are not a whole number of 8-octet DES blocks, and a 7-octet salt is one octet short
  // of 8.
  EXPECT_FALSE(usm::decrypt(PrivProtocol::Des, key, 1, 1, Bytes(8), Bytes(12), &out)) << "not whole blocks";
  EXPECT_FALSE(usm::decrypt(PrivProtocol::Aes128, key, 1, 1, Bytes(7), Bytes(12), &out)) << "short salt";
}

// Request ID 99 and one Null-valued binding; the opened PDU must equal this field by field.
ber::Message getRequest() {
  ber::Message m;
  m.version = ber::kVersion3;
  m.type = ber::PduType::Get;
  m.requestId = 99;
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, ber::Value::makeNull()});
  return m;
}

TEST(UsmSecurityTest, SealedMessagesOpenOnlyWithTheirKeys) {
  struct Case {
    AuthProtocol auth;
    PrivProtocol priv;
  };
  // Covers noAuthNoPriv, authNoPriv and authPriv, and every listed auth and priv protocol at least
  // once.
  const Case cases[] = {{AuthProtocol::None, PrivProtocol::None}, {AuthProtocol::Md5, PrivProtocol::None},
                        {AuthProtocol::Sha1, PrivProtocol::Des},   {AuthProtocol::Sha224, PrivProtocol::Aes128},
                        {AuthProtocol::Sha256, PrivProtocol::Aes192}, {AuthProtocol::Sha512, PrivProtocol::Aes256},
                        {AuthProtocol::Sha384, PrivProtocol::Aes256}};
  const std::string engine("\x80\x00\x1f\x88\x80test", 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(usm::authProtocolName(c.auth)) + "/" + usm::privProtocolName(c.priv));
    const usm::UsmUser user = usm::makeUser("carol", c.auth, "authpassword", c.priv, "privpassword");
    const usm::LocalKeys keys = usm::localizeUser(user, usm::asBytes(engine));
    ber::V3Header h;
    h.msgId = 5;
    // The flags follow the user's level, with reportable added.
    h.flags = usm::securityFlags(user.level()) | ber::kFlagReportable;
    h.usm.engineId = engine;
    h.usm.engineBoots = 2;
    h.usm.engineTime = 300;
    h.usm.userName = user.name;
    std::vector<uint8_t> scratch(3000), room(3500);
    std::span<const uint8_t> sealed;
    // Seals with the same engine ID as context engine ID and an empty context name.
    ASSERT_EQ(usm::sealMessage(h, keys, engine, "", getRequest(), 17, scratch, room, &sealed), ber::kAsnOk);
    const Bytes bytes(sealed.begin(), sealed.end());

    // Gives carol's keys and nullptr for any other user name.
    const usm::KeyLookup lookup = [&](const ber::UsmParameters& u) { return u.userName == "carol" ? &keys : nullptr; };
    ber::Message pdu;
    usm::OpenedMessage opened;
    ber::AsnError error = ber::kAsnOk;
    ASSERT_EQ(usm::openMessage(bytes, lookup, &pdu, &opened, &error), usm::OpenStatus::Opened) << error;
    EXPECT_EQ(pdu, getRequest());
    EXPECT_EQ(opened.contextEngineId, engine);
    // Without authentication there is no digest to break, so the tamper and wrong-key checks run
    // only for authenticated levels.
    if (c.auth == AuthProtocol::None) continue;

    // Any octet changed anywhere fails the digest.
    for (size_t at : {size_t{0} + 20, bytes.size() / 2, bytes.size() - 1}) {
      // A copy with one bit flipped at each of three places; any status but Opened passes.
      Bytes tampered = bytes;
      tampered[at] ^= 0x01;
      const auto status = usm::openMessage(tampered, lookup, &pdu, &opened, &error);
      EXPECT_NE(status, usm::OpenStatus::Opened) << "octet " << at;
    }
    // Keys from another password.
    const usm::UsmUser wrongAuth = usm::makeUser("carol", c.auth, "authpassworD", c.priv, "privpassword");
    // One letter's case changed in the auth password gives a different key, and the open must fail
    // as Unauthentic, not as a decryption failure.
    const usm::LocalKeys wrongAuthKeys = usm::localizeUser(wrongAuth, usm::asBytes(engine));
    EXPECT_EQ(usm::openMessage(bytes, [&](const ber::UsmParameters&) { return &wrongAuthKeys; }, &pdu, &opened, &error),
              usm::OpenStatus::Unauthentic);
    if (c.priv == PrivProtocol::None) continue;
    // The auth key is unchanged, so the digest still passes; the changed first octet of the priv
    // key must make the open fail as DecryptFailed.
    usm::LocalKeys wrongPriv = keys;
    wrongPriv.privKey[0] ^= 0xFF;
    EXPECT_EQ(usm::openMessage(bytes, [&](const ber::UsmParameters&) { return &wrongPriv; }, &pdu, &opened, &error),
              usm::OpenStatus::DecryptFailed);
  }
}

}  // namespace

namespace {

// Requests that net-snmp's snmpget sealed (kept in the fuzz corpus, made
// with -e 0x80001f880466757a7a and the passwords "fuzzpassword")
// open with our keys: localisation, digest and cipher agree with its own.
TEST(UsmSecurityTest, MessagesSealedByNetSnmpOpen) {
  struct Case {
    const char* file;
    usm::AuthProtocol auth;
    usm::PrivProtocol priv;
    const char* context;
  };
  const Case cases[] = {
      {"net_snmp_sha256_aes_0", AuthProtocol::Sha256, PrivProtocol::Aes128, ""},
      {"net_snmp_md5_des_0", AuthProtocol::Md5, PrivProtocol::Des, ""},
      {"net_snmp_sha256_auth_0", AuthProtocol::Sha256, PrivProtocol::None, ""},
      {"net_snmp_noauth_0", AuthProtocol::None, PrivProtocol::None, "ctxname"},
  };
  // The corpus files are read from the source tree, so the test needs this variable.
  const char* source = std::getenv("OIDSCOPE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(source) + "/tests/usm/corpus/v3_message/" + c.file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // Same user, passwords and engine ID as the fuzz target's keys, matching what the files were
    // sealed with.
    const usm::UsmUser user = usm::makeUser("fuzz", c.auth, "fuzzpassword", c.priv, "fuzzpassword");
    const usm::LocalKeys keys = usm::localizeUser(user, usm::asBytes(std::string_view("\x80\x00\x1f\x88\x04" "fuzz", 9)));
    ber::Message pdu;
    usm::OpenedMessage opened;
    ber::AsnError error = ber::kAsnOk;
    const usm::OpenStatus status =
        usm::openMessage(bytes, [&](const ber::UsmParameters&) { return &keys; }, &pdu, &opened, &error);
    EXPECT_EQ(status, usm::OpenStatus::Opened);
    if (status != usm::OpenStatus::Opened) continue;
    // Only the noauth file carries a context name.
    EXPECT_EQ(opened.contextName, c.context);
    // Each captured request asks for two objects, whose OIDs are checked below.
    ASSERT_EQ(pdu.bindings.size(), 2u);
    EXPECT_EQ(pdu.bindings[0].oid, (ber::Oid{1, 3, 6, 1, 2, 1, 1, 1, 0}));
    EXPECT_EQ(pdu.bindings[1].oid, (ber::Oid{1, 3, 6, 1, 2, 1, 2, 1, 0}));
  }
}

}  // namespace
