/*
 * Implements the receiving side of the User-based Security Model for traps and informs, together
 * with two ways of making an engine ID. take opens a datagram through openMessage, using a lookup
 * that finds the user by name and fetches that user's keys, localized to the message's engine,
 * from a bounded cache. Each failure is counted, and for a confirmed message the matching usmStats
 * report is built through report and sealed with sealMessage. A trap from a known user at the
 * right level is passed on; an inform is also answered with a Response at the inform's level. The
 * key cache, the salt counter and the counters are state shared by all calls.
 */
#include "mibdb/usm/usm_notification_receiver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "mibdb/ber/ber_limits.h"
#include "mibdb/ber/snmp_v3_message.h"

namespace usm {

namespace {

// How far a message's time may be from ours (RFC 3414 3.2, 150 seconds).
constexpr int32_t kTimeWindow = 150;

// Users' keys localized to the engines of senders, kept at most.
constexpr size_t kMaxCachedKeys = 4096;

// usmStats counters of RFC 3414 (1.3.6.1.6.3.15.1.1.N.0).
ber::Oid usmStat(uint32_t n) { return {1, 3, 6, 1, 6, 3, 15, 1, 1, n, 0}; }

}  // namespace

std::string stableEngineId(std::string_view tag) {
  // Format 4 (administratively assigned text) under no enterprise.
  std::string id("\x80\x00\x00\x00\x04", 5);
  char host[256] = {};
  // The buffer is zeroed and one byte shorter is passed, so the name always ends in a null; on
  // failure the ID is the tag alone.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  id += tag;
  if (host[0]) id += std::string("@") + host;
  // The tag and the host name can exceed what an engine ID may hold, so the end is cut off.
  if (id.size() > ber::kMaxEngineIdLength) id.resize(ber::kMaxEngineIdLength);
  return id;
}

std::string randomEngineId() {
  uint8_t octets[12] = {};
  if (!randomBytes(octets)) return {};
  // Five prefix octets plus 12 random ones make an ID of 17 octets.
  std::string id("\x80\x00\x00\x00\x05", 5);
  id.append(reinterpret_cast<const char*>(octets), sizeof octets);
  return id;
}

UsmNotificationReceiver::UsmNotificationReceiver(std::string engineId, int32_t boots)
    : engineId_(std::move(engineId)), boots_(boots), started_(std::chrono::steady_clock::now()) {
  uint8_t seed[8] = {};
  randomBytes(seed);
  // Eight random octets are folded big-endian into the starting salt counter, so that runs do not
  // begin their salts at the same value.
  for (uint8_t b : seed) saltCounter_ = (saltCounter_ << 8) | b;
}

// Cached keys belong to the old users, so they are overwritten and dropped.
void UsmNotificationReceiver::setUsers(std::vector<UsmUser> users) {
  users_ = std::move(users);
  for (auto& [key, k] : keys_) {
    wipe(k.authKey);
    wipe(k.privKey);
  }
  keys_.clear();
}

// The cache key pairs the user's id with the engine ID, so one user gets separate keys for each
// sender engine. Entries in a std::map stay in place when others are added, so a returned
// reference holds until the cache is cleared.
const LocalKeys& UsmNotificationReceiver::keysFor(const UsmUser& user, const std::string& engineId) {
  auto key = std::make_pair(user.id, engineId);
  auto it = keys_.find(key);
  if (it == keys_.end()) {
    // Anyone may send a trap naming any engine: the cache is bounded, and
    // starts again when full.
    if (keys_.size() >= kMaxCachedKeys) {
      for (auto& [k, cached] : keys_) {
        wipe(cached.authKey);
        wipe(cached.privKey);
      }
      keys_.clear();
    }
    it = keys_.emplace(std::move(key), localizeUser(user, asBytes(engineId))).first;
  }
  return it->second;
}

// Seconds since construction on the steady clock, so changes to the wall clock do not move it.
int32_t UsmNotificationReceiver::timeNow() const {
  return static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count());
}

std::vector<uint8_t> UsmNotificationReceiver::report(const OpenedMessage& request, const ber::Message& pdu,
                                                     const ber::Oid& counter, uint32_t count, const LocalKeys* keys) {
  // Only a message marked reportable gets a report; otherwise the caller receives an empty reply.
  if (!(request.header.flags & ber::kFlagReportable)) return {};
  ber::V3Header h;
  h.msgId = request.header.msgId;
  h.maxSize = 65507;
  // A report is authenticated only when keys are passed. The notInTimeWindow report does this, so
  // that the sender can trust the boots and time it carries.
  h.flags = keys ? ber::kFlagAuth : 0;
  h.usm.engineId = engineId_;
  h.usm.engineBoots = boots_;
  h.usm.engineTime = timeNow();
  h.usm.userName = request.header.usm.userName;
  ber::Message r;
  r.version = ber::kVersion3;
  r.type = ber::PduType::Report;
  r.requestId = pdu.requestId;
  // `count` is the counter value after its increment, so the first report of a kind carries 1.
  r.bindings.push_back({counter, ber::Value::makeUnsigned(ber::ValueType::Counter, count)});
  std::vector<uint8_t> scratch(ber::kPacketRoom), room(ber::kPacketRoom + 512);
  std::span<const uint8_t> out;
  if (sealMessage(h, keys ? *keys : LocalKeys{}, engineId_, request.contextName, r, saltCounter_++, scratch, room,
                  &out) != ber::kAsnOk)
    return {};
  return {out.begin(), out.end()};
}

UsmNotificationReceiver::Result UsmNotificationReceiver::take(std::span<const uint8_t> datagram,
                                                              ber::Message* notification) {
  Result result;
  const UsmUser* user = nullptr;
  // Searching from the back makes the last user of a name win.
  auto findUser = [this](const std::string& name) -> const UsmUser* {
    for (auto it = users_.rbegin(); it != users_.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  };
  // Besides returning keys, the lookup records the user it found in `user`, which the checks below
  // read.
  const KeyLookup lookup = [&](const ber::UsmParameters& usm) -> const LocalKeys* {
    user = findUser(usm.userName);
    return user ? &keysFor(*user, usm.engineId) : nullptr;
  };
  OpenedMessage opened;
  ber::AsnError error = ber::kAsnOk;
  // When the PDU cannot be decoded, as after a failed decryption, any report carries requestId 0.
  notification->requestId = 0;
  const OpenStatus status = openMessage(datagram, lookup, notification, &opened, &error, {false});
  if (status == OpenStatus::Undecodable) return result;
  const ber::V3Header& h = opened.header;
  // The lookup runs only for authenticated messages, so for the others the user is found by name
  // here.
  if (!user) user = findUser(h.usm.userName);
  auto answered = [&](std::vector<uint8_t> reply) {
    result.reply = std::move(reply);
    result.outcome = Outcome::Answered;
    return result;
  };
  if (status == OpenStatus::Unauthentic) {
    ++unauthentic_;
    if (!user) return answered(report(opened, *notification, usmStat(3), ++unknownUsers_, nullptr));
    // A message naming another engine is a trap, which nobody waits to see answered.
    if (h.usm.engineId != engineId_) return result;  // a trap: nobody waits for a report
    return answered(report(opened, *notification, usmStat(5), ++wrongDigests_, nullptr));
  }
  if (status == OpenStatus::DecryptFailed) {
    ++unauthentic_;
    if (h.usm.engineId != engineId_) return result;
    return answered(report(opened, *notification, usmStat(6), ++decryptionErrors_, nullptr));
  }
  const uint8_t level = h.flags & (ber::kFlagAuth | ber::kFlagPriv);
  // True when the message's flags differ from the user's level in either direction, not only when
  // they are lower.
  const bool levelTooLow = user && securityFlags(user->level()) != level;

  // A trap from a known user at exactly that user's level is accepted without any time window
  // check.
  if (notification->type == ber::PduType::TrapV2) {
    if (!user || levelTooLow) {
      ++unauthentic_;
      return result;
    }
    result.userName = user->name;
    result.outcome = Outcome::Notification;
    return result;
  }
  // A confirmed message: this engine is the authoritative one.
  if (h.usm.engineId != engineId_)
    return answered(report(opened, *notification, usmStat(4), ++unknownEngineIds_, nullptr));
  if (!user) {
    ++unauthentic_;
    return answered(report(opened, *notification, usmStat(3), ++unknownUsers_, nullptr));
  }
  if (levelTooLow) return answered(report(opened, *notification, usmStat(1), ++unsupportedLevels_, nullptr));
  const LocalKeys& keys = keysFor(*user, engineId_);
  // Only authenticated messages are time-checked. Boots must equal ours and times may differ by at
  // most 150 seconds: at our time 1000, a message time of 1200 differs by 200 and gets the report.
  if ((level & ber::kFlagAuth) &&
      (h.usm.engineBoots != boots_ || std::abs(int64_t{h.usm.engineTime} - timeNow()) > kTimeWindow))
    return answered(report(opened, *notification, usmStat(2), ++notInTimeWindows_, &keys));
  // Other confirmed PDU types are dropped without an answer.
  if (notification->type != ber::PduType::Inform) return result;

  ber::V3Header answer;
  answer.msgId = h.msgId;
  answer.maxSize = 65507;
  answer.flags = level;
  answer.usm.engineId = engineId_;
  answer.usm.engineBoots = boots_;
  answer.usm.engineTime = timeNow();
  answer.usm.userName = user->name;
  ber::Message response = *notification;
  response.type = ber::PduType::Response;
  response.errorStatus = response.errorIndex = 0;
  // The echo is as long as the inform, which may exceed a request's room.
  std::vector<uint8_t> scratch(65535), room(65535 + 512);
  std::span<const uint8_t> out;
  // If sealing fails, the inform is still shown, but no response goes back.
  if (sealMessage(answer, keys, opened.contextEngineId, opened.contextName, response, saltCounter_++, scratch, room,
                  &out) == ber::kAsnOk)
    result.reply.assign(out.begin(), out.end());
  result.userName = user->name;
  result.outcome = Outcome::Notification;
  return result;
}

}  // namespace usm
