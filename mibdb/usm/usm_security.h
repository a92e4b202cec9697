// The User-based Security Model over one message: users and their keys, what
// is known of an engine's clock, sealing an outgoing message (encrypt, then
// sign) and opening an incoming one (check the digest, then decrypt). The
// exchange of requests and reports with an agent is usm_client.h.
//
// No password is kept: a user holds the keys derived from its passwords, and
// localized keys are derived from those per engine. Nothing here prints.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "mibdb/ber/snmp_message.h"
#include "mibdb/ber/snmp_v3_message.h"
#include "mibdb/usm/usm_crypto.h"

namespace usm {

enum class SecurityLevel : uint8_t { NoAuthNoPriv, AuthNoPriv, AuthPriv };
const char* securityLevelName(SecurityLevel level);  // "noAuthNoPriv", "authNoPriv", "authPriv"

// msgFlags of a level, without the reportable bit.
uint8_t securityFlags(SecurityLevel level);

// One user: its name, protocols and the keys derived from its passwords
// (empty for a protocol of None). `id` tells users apart in the key caches.
struct UsmUser {
  std::string name;
  AuthProtocol auth = AuthProtocol::None;
  PrivProtocol priv = PrivProtocol::None;
  Bytes authKey;  // password to key of the authentication password
  Bytes privKey;  // password to key of the privacy password (with the authentication hash)
  uint64_t id = 0;

  SecurityLevel level() const {
    return auth == AuthProtocol::None ? SecurityLevel::NoAuthNoPriv
           : priv == PrivProtocol::None ? SecurityLevel::AuthNoPriv
                                        : SecurityLevel::AuthPriv;
  }
};

// Derives the keys of a user from its passwords (a protocol of None takes
// no password). A fresh id each time.
UsmUser makeUser(std::string name, AuthProtocol auth, std::string_view authPassword, PrivProtocol priv,
                 std::string_view privPassword);

// A user's keys localized to one engine, ready for messages.
struct LocalKeys {
  AuthProtocol auth = AuthProtocol::None;
  PrivProtocol priv = PrivProtocol::None;
  Bytes authKey;
  Bytes privKey;  // already cut or extended to what the cipher takes
};
LocalKeys localizeUser(const UsmUser& user, std::span<const uint8_t> engineId);

// What is known of an authoritative engine: its ID and its clock, as last
// heard, with the local time it was heard at.
struct EngineClock {
  std::string engineId;
  int32_t boots = 0;
  int32_t time = 0;
  std::chrono::steady_clock::time_point heardAt{};

  // The engine's time now by our estimate.
  int32_t timeNow(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) const;
  // Takes the boots and time of an authenticated message when they are later
  // than what is known (RFC 3414's latestReceivedEngineTime).
  void advance(int32_t newBoots, int32_t newTime,
               std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
};

std::span<const uint8_t> asBytes(std::string_view text);

// Seals a message: the PDU in its scoped PDU, encrypted when the header's
// flags ask privacy (msgPrivacyParameters filled in from `saltCounter`),
// then the digest over the whole message when they ask authentication. The
// header's msgID, flags and USM engine, clock and user name are taken as
// given. `scratch` holds the clear scoped PDU on the way; *out is in `room`.
ber::AsnError sealMessage(ber::V3Header header, const LocalKeys& keys, std::string_view contextEngineId,
                          std::string_view contextName, const ber::Message& pdu, uint64_t saltCounter,
                          std::span<uint8_t> scratch, std::span<uint8_t> room, std::span<const uint8_t>* out);

enum class OpenStatus {
  Opened,
  Undecodable,     // *error says why
  Unauthentic,     // authentication asked but no key, or the digest does not match
  DecryptFailed,   // privacy asked but no key, or the text does not decrypt to a scoped PDU
};

struct OpenedMessage {
  ber::V3Header header;
  std::string contextEngineId;
  std::string contextName;
};

// The keys for the user and engine of an incoming message; nullptr when the
// user is not known there.
using KeyLookup = std::function<const LocalKeys*(const ber::UsmParameters& usm)>;

// Opens a message: decodes the header, verifies the digest when the flags say
// authentication (with the keys the lookup gives), decrypts when they say
// privacy, and decodes the PDU into *pdu. A message without authentication
// is opened without keys.
OpenStatus openMessage(std::span<const uint8_t> datagram, const KeyLookup& keys, ber::Message* pdu,
                       OpenedMessage* opened, ber::AsnError* error, ber::DecodeOptions options = {});

}  // namespace usm
