/*
 * Helpers that the sending and receiving sides share. They cover security level names and flag
 * bits, users whose master keys come from passwords, localisation of those keys to an engine, and
 * a clock for a remote engine. sealMessage and openMessage turn a PDU into a version-3 datagram
 * and back. Sealing encrypts first, then encodes the message with a zeroed digest placeholder, and
 * finally writes the HMAC of the whole encoded message into that place. Opening checks that digest
 * over a copy whose digest place is zeroed, then decrypts, then decodes.
 */
#include "mibdb/usm/usm_security.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "mibdb/ber/ber_writer.h"

namespace usm {

const char* securityLevelName(SecurityLevel level) {
  switch (level) {
    case SecurityLevel::NoAuthNoPriv: return "noAuthNoPriv";
    case SecurityLevel::AuthNoPriv: return "authNoPriv";
    case SecurityLevel::AuthPriv: return "authPriv";
  }
  // Reached only for a value outside the enumeration.
  return "noAuthNoPriv";
}

uint8_t securityFlags(SecurityLevel level) {
  switch (level) {
    case SecurityLevel::NoAuthNoPriv: return 0;
    case SecurityLevel::AuthNoPriv: return ber::kFlagAuth;
    case SecurityLevel::AuthPriv: return ber::kFlagAuth | ber::kFlagPriv;
  }
  return 0;
}

UsmUser makeUser(std::string name, AuthProtocol auth, std::string_view authPassword, PrivProtocol priv,
                 std::string_view privPassword) {
  static std::atomic<uint64_t> nextId{1};
  UsmUser user;
  user.name = std::move(name);
  user.auth = auth;
  // Without authentication there is no privacy, so the privacy protocol is forced to None.
  user.priv = auth == AuthProtocol::None ? PrivProtocol::None : priv;
  user.authKey = passwordToKey(auth, authPassword);
  // The privacy password is hashed with the authentication protocol's hash.
  if (user.priv != PrivProtocol::None) user.privKey = passwordToKey(auth, privPassword);
  // The process-wide counter gives each user a distinct id, so cached keys never mix up users that
  // share a name.
  user.id = nextId++;
  return user;
}

LocalKeys localizeUser(const UsmUser& user, std::span<const uint8_t> engineId) {
  LocalKeys keys;
  keys.auth = user.auth;
  keys.priv = user.priv;
  keys.authKey = localizeKey(user.auth, user.authKey, engineId);
  if (user.priv != PrivProtocol::None) {
    Bytes localized = localizeKey(user.auth, user.privKey, engineId);
    keys.privKey = privKeyFromLocalized(user.auth, user.priv, localized);
    // The full localized key is wiped once the cipher's part has been cut from it.
    wipe(localized);
  }
  return keys;
}

// Last heard time plus the seconds since then, with a negative elapsed time counted as zero and
// the result capped at INT32_MAX. Heard at 100, 30 seconds ago, the estimate is 130.
int32_t EngineClock::timeNow(std::chrono::steady_clock::time_point now) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - heardAt).count();
  const int64_t t = int64_t{time} + std::max<int64_t>(0, elapsed);
  return static_cast<int32_t>(std::min<int64_t>(t, std::numeric_limits<int32_t>::max()));
}

void EngineClock::advance(int32_t newBoots, int32_t newTime, std::chrono::steady_clock::time_point now) {
  // Takes the new values only for greater boots, or for equal boots with a time later than the
  // current estimate, so stale or replayed values never move the clock back.
  if (newBoots > boots || (newBoots == boots && newTime > timeNow(now))) {
    boots = newBoots;
    time = newTime;
    heardAt = now;
  }
}

// Views the text's own bytes without copying, so the span must not outlive the text.
std::span<const uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

ber::AsnError sealMessage(ber::V3Header header, const LocalKeys& keys, std::string_view contextEngineId,
                          std::string_view contextName, const ber::Message& pdu, uint64_t saltCounter,
                          std::span<uint8_t> scratch, std::span<uint8_t> room, std::span<const uint8_t>* out) {
  std::span<const uint8_t> scoped;
  if (ber::AsnError e = ber::encodeScopedPdu(contextEngineId, contextName, pdu, scratch, &scoped)) return e;
  const bool auth = header.flags & ber::kFlagAuth;
  const bool priv = header.flags & ber::kFlagPriv;
  // A level flag without a matching protocol in the keys fails before anything is encrypted.
  if ((auth && keys.auth == AuthProtocol::None) || (priv && keys.priv == PrivProtocol::None))
    return ber::kAsnBadAuth;
  Bytes cipher;
  if (priv) {
    Bytes salt;
    if (!encrypt(keys.priv, keys.privKey, header.usm.engineBoots, header.usm.engineTime, saltCounter, scoped, &cipher,
                 &salt))
      return ber::kAsnBadAuth;
    header.usm.privParameters.assign(salt.begin(), salt.end());
    scoped = cipher;
  } else {
    header.usm.privParameters.clear();
  }
  // A zero-filled placeholder of the final length fixes the encoded layout; the digest is then
  // computed over those zeros.
  header.usm.authParameters.assign(auth ? macLength(keys.auth) : 0, '\0');
  size_t authOffset = 0;
  if (ber::AsnError e = ber::encodeV3Message(header, scoped, room, out, &authOffset)) return e;
  if (auth) {
    const Bytes mac = messageMac(keys.auth, keys.authKey, *out);
    if (mac.size() != macLength(keys.auth)) return ber::kAsnBadAuth;
    // A writable pointer is rebuilt from `room`, which relies on *out lying inside `room`.
    uint8_t* writable = room.data() + (out->data() - room.data());
    std::copy(mac.begin(), mac.end(), writable + authOffset);
  }
  return ber::kAsnOk;
}

OpenStatus openMessage(std::span<const uint8_t> datagram, const KeyLookup& lookup, ber::Message* pdu,
                       OpenedMessage* opened, ber::AsnError* error, ber::DecodeOptions options) {
  ber::V3Header& h = opened->header;
  std::span<const uint8_t> scoped;
  size_t authOffset = 0;
  if ((*error = ber::decodeV3Message(datagram, &h, &scoped, &authOffset, options)) != ber::kAsnOk)
    return OpenStatus::Undecodable;
  const LocalKeys* keys = nullptr;
  if (h.flags & ber::kFlagAuth) {
    // The lookup is consulted only for authenticated messages.
    keys = lookup ? lookup(h.usm) : nullptr;
    if (!keys || keys->auth == AuthProtocol::None || h.usm.authParameters.size() != macLength(keys->auth))
      return OpenStatus::Unauthentic;
    // The digest is over the whole message with its own place zeroed.
    thread_local Bytes copy;
    copy.assign(datagram.begin(), datagram.end());
    std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(authOffset), h.usm.authParameters.size(), 0);
    const Bytes mac = messageMac(keys->auth, keys->authKey, copy);
    if (!macMatches(mac, asBytes(h.usm.authParameters))) return OpenStatus::Unauthentic;
  }
  if (h.flags & ber::kFlagPriv) {
    // A user without a privacy protocol cannot open an encrypted message.
    if (keys->priv == PrivProtocol::None) return OpenStatus::DecryptFailed;
    thread_local Bytes clear;
    if (!decrypt(keys->priv, keys->privKey, h.usm.engineBoots, h.usm.engineTime, asBytes(h.usm.privParameters),
                 scoped, &clear))
      return OpenStatus::DecryptFailed;
    // Decrypting with the wrong key yields garbage that fails to decode, so a decode failure here
    // counts as a decryption failure.
    if ((*error = ber::decodeScopedPdu(clear, &opened->contextEngineId, &opened->contextName, pdu, options)) !=
        ber::kAsnOk)
      return OpenStatus::DecryptFailed;
    return OpenStatus::Opened;
  }
  if ((*error = ber::decodeScopedPdu(scoped, &opened->contextEngineId, &opened->contextName, pdu, options)) !=
      ber::kAsnOk)
    return OpenStatus::Undecodable;
  return OpenStatus::Opened;
}

}  // namespace usm
