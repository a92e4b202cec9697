// The version-3 message: the header (msgGlobalData), the security
// parameters of the User-based Security Model, and the scoped PDU, in clear
// or encrypted. Only the layout lives here; what the security parameters
// mean (digests, ciphers, keys, clocks) is the business of mibdb/usm.
//
// A message is encoded in two steps, so that the scoped PDU can be encrypted
// between them: encodeScopedPdu, then encodeV3Message around the result (or
// around its cipher text). Decoding goes the other way: decodeV3Message hands
// out the scoped part as octets and where the authentication parameters lie,
// decodeScopedPdu reads the clear scoped PDU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mibdb/ber/asn_error.h"
#include "mibdb/ber/ber_reader.h"
#include "mibdb/ber/snmp_message.h"

namespace ber {

// msgSecurityModel of the User-based Security Model, the only one known.
inline constexpr int32_t kSecurityModelUsm = 3;

// Bits of msgFlags.
inline constexpr uint8_t kFlagAuth = 0x01;
inline constexpr uint8_t kFlagPriv = 0x02;
inline constexpr uint8_t kFlagReportable = 0x04;

// Limits of the fields of a version-3 message, each pinned by a case of
// tests/engine/v3_codec_test.cpp (V3CodecTest.HostileFields).
// An engine ID is 5 to 32 octets; empty only in a discovery request.
inline constexpr size_t kMaxEngineIdLength = 32;
// A user name or context name: an SnmpAdminString of at most 32 octets.
inline constexpr size_t kMaxAdminStringLength = 32;
// msgAuthenticationParameters: the longest truncated digest (HMAC-SHA-512, 48 octets).
inline constexpr size_t kMaxAuthParametersLength = 48;
// msgPrivacyParameters: the 8-octet salt of DES and AES, or nothing.
inline constexpr size_t kPrivParametersLength = 8;
// The smallest msgMaxSize an engine may announce.
inline constexpr int32_t kMinMaxMessageSize = 484;

struct UsmParameters {
  std::string engineId;
  int32_t engineBoots = 0;
  int32_t engineTime = 0;
  std::string userName;
  std::string authParameters;
  std::string privParameters;

  bool operator==(const UsmParameters&) const = default;
};

struct V3Header {
  int32_t msgId = 0;
  int32_t maxSize = 65507;
  uint8_t flags = 0;
  int32_t securityModel = kSecurityModelUsm;
  UsmParameters usm;

  bool operator==(const V3Header&) const = default;
};

// Encodes contextEngineID, contextName and the PDU (a version-3 PDU type)
// into the room; on success *out is the last octets of the room.
AsnError encodeScopedPdu(std::string_view contextEngineId, std::string_view contextName, const Message& pdu,
                         std::span<uint8_t> room, std::span<const uint8_t>* out);

// Encodes the whole message around `scoped`: the clear scoped PDU as it is
// when the header's flags ask no privacy, else the cipher text as an OCTET
// STRING. *authOffset (when given) is where the authentication parameters'
// octets lie in *out, to be filled in once the digest over the whole message
// is known.
AsnError encodeV3Message(const V3Header& header, std::span<const uint8_t> scoped, std::span<uint8_t> room,
                         std::span<const uint8_t>* out, size_t* authOffset = nullptr);

// Reads a whole version-3 message: its header into *header, the scoped part
// into *scoped (a view into `bytes`: the clear scoped PDU's SEQUENCE, or the
// cipher text when the flags say privacy), and in *authOffset where the
// authentication parameters' octets lie in `bytes`. The header is checked
// against the limits above; a security model other than the USM, privacy
// without authentication, and a version other than 3 are refused. Octets
// after the outer SEQUENCE are ignored.
AsnError decodeV3Message(std::span<const uint8_t> bytes, V3Header* header, std::span<const uint8_t>* scoped,
                         size_t* authOffset, DecodeOptions options = {});

// Reads a clear scoped PDU; octets after its SEQUENCE (the padding of a
// block cipher) are ignored. `out` comes out with version kVersion3.
AsnError decodeScopedPdu(std::span<const uint8_t> bytes, std::string* contextEngineId, std::string* contextName,
                         Message* out, DecodeOptions options = {});

// The version field of a message without decoding the rest: kVersion1,
// kVersion2c, kVersion3, or -1 when it cannot be read.
int32_t peekMessageVersion(std::span<const uint8_t> bytes);

}  // namespace ber
