// The SNMPv3 users whose traps and informs the trap log takes, and the
// identity of the log's receiver as an SNMP engine.
//
// CTrapUsers is the trap log's users file, "TrapUsers.Dat" beside
// TrapLog.Dat: a header line, then per user its name, protocols and the keys
// derived from its passwords (usmtext's fields), never a password. Only its
// owner may read or write it: it is made so before anything is written. A
// missing file is no users; a damaged one is ignored (Load gives false and
// no users) and left as it is until the users are next saved.
//
// CTrapEngine is "TrapEngine.Dat" beside it: the engine ID the receiver
// answers informs with, made once and kept across runs, and the count of
// starts (snmpEngineBoots), one more at each start, so that a sender that
// remembers the receiver's clock learns that it restarted. The file is
// usm::EngineStartFile's, as zuzavi's traplisten keeps its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mibdb/usm/usm_security.h"

struct CTrapUsers {
  static constexpr const char* kFileName = "TrapUsers.Dat";
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxUsers = 1000;

  // One per name, in the order given.
  std::vector<usm::UsmUser> users;

  // Puts the user in place of one of the same name, else at the end; false
  // (nothing changed) for an unprintable name or when kMaxUsers are there.
  bool Put(usm::UsmUser user);
  void Remove(const std::string& name);

  bool Load(const std::string& path);
  bool Save(const std::string& path, std::string* error) const;

  static std::string Serialize(const std::vector<usm::UsmUser>& users);
  // False when the text is damaged: a wrong header, a damaged line, a name
  // given twice, more than kMaxUsers, more than kMaxFileBytes.
  static bool Parse(const std::string& text, std::vector<usm::UsmUser>* users);
};

struct CTrapEngine {
  static constexpr const char* kFileName = "TrapEngine.Dat";

  std::string engineId;
  int32_t boots = 0;

  // Reads the file (a missing or damaged one gives a new engine ID and no
  // starts yet), counts this start and writes it back. When it cannot be
  // written the identity still serves this run; *error then says why.
  static CTrapEngine Start(const std::string& path, std::string* error);

  std::string Serialize() const;
  // False for a damaged text (the engine ID must be 5 to 32 octets).
  static bool Parse(const std::string& text, CTrapEngine* engine);
};
