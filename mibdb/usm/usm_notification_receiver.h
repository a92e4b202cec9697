// Version-3 traps and informs for a set of users: the receiving side of
// the User-based Security Model.
//
// A trap is sent by its authoritative engine: it is opened with the user's
// keys localized to the sender's engine ID (derived once per engine and
// cached), as snmptrapd's createUser lets it. For an inform the receiver is
// the authoritative engine, with an engine ID of its own: it answers a
// sender's discovery with its engine ID, boots and time, a message outside
// its time window with a notInTimeWindow report, an unknown user, a wrong
// digest or a text that does not decrypt with the report of that cause, and
// a good inform with its response at the inform's level. A message that
// fails authentication is never shown, only counted.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mibdb/ber/snmp_message.h"
#include "mibdb/usm/usm_security.h"

namespace usm {

// An engine ID of format 4 (text) that stays the same across runs: the tag
// and the host's name.
std::string stableEngineId(std::string_view tag);
// An engine ID of format 5 (octets) under no enterprise with random octets,
// for an engine that keeps it somewhere of its own; empty when the system
// gives no random bytes.
std::string randomEngineId();

class UsmNotificationReceiver {
 public:
  // `boots`: snmpEngineBoots, which an engine that keeps its ID counts up at
  // each start (its time starts at 0 with the receiver).
  explicit UsmNotificationReceiver(std::string engineId, int32_t boots = 1);

  // The users whose notifications are taken (the last of each name counts).
  void setUsers(std::vector<UsmUser> users);
  const std::string& engineId() const { return engineId_; }

  enum class Outcome {
    Notification,  // *notification holds a trap or an inform (already answered through reply)
    Answered,      // a discovery or a report went back through reply; nothing to show
    Dropped,       // undecodable, unauthentic, or not a notification; counted
  };
  struct Result {
    Outcome outcome = Outcome::Dropped;
    std::vector<uint8_t> reply;  // a datagram to send back to the sender, when not empty
    std::string userName;        // of a notification
  };
  Result take(std::span<const uint8_t> datagram, ber::Message* notification);

  // Messages dropped because they failed authentication or decryption, or
  // came from a user not known here.
  int unauthentic() const { return unauthentic_; }

 private:
  const LocalKeys& keysFor(const UsmUser& user, const std::string& engineId);
  int32_t timeNow() const;
  std::vector<uint8_t> report(const OpenedMessage& request, const ber::Message& pdu, const ber::Oid& counter,
                              uint32_t count, const LocalKeys* keys);

  std::string engineId_;
  int32_t boots_ = 1;
  std::chrono::steady_clock::time_point started_;
  std::vector<UsmUser> users_;
  std::map<std::pair<uint64_t, std::string>, LocalKeys> keys_;
  uint64_t saltCounter_ = 0;
  int unauthentic_ = 0;
  uint32_t unknownEngineIds_ = 0, unknownUsers_ = 0, wrongDigests_ = 0, decryptionErrors_ = 0,
           notInTimeWindows_ = 0, unsupportedLevels_ = 0;
};

}  // namespace usm
