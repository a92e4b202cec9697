// The SNMPv3 user each agent is asked as, chosen by the operator on the
// Agents page and kept while the program runs and in a file of the program
// directory ("AgentUsers.Dat", beside AgentVersions.Dat) that only its owner
// may read or write. Every request of the program to an agent with a user
// goes in version 3 as that user (SnmpAgentRequest).
//
// The file holds, per agent, the user's name, protocols and context and the
// keys derived from the passwords (RFC 3414's password to key): they are
// localized to the agent's engine when a request first meets it, and no
// password is kept anywhere. Agents are keyed as in CAgentVersions. Safe to
// use from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/snmpmgr/snmp_mgr.h"

class CAgentUsers {
 public:
  static constexpr const char* kFileName = "AgentUsers.Dat";
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxAgents = 10000;
  static constexpr size_t kMaxAgentText = 255;
  static constexpr size_t kMaxNameText = 255;  // user and context names

  using Profile = std::shared_ptr<const SnmpMgrUsm>;

  static CAgentUsers& Instance();

  // The profile of passwords as the operator gives them: the keys are derived
  // here (a protocol of None takes no password), the passwords are not kept.
  static Profile MakeProfile(const std::string& user, usm::AuthProtocol auth, std::string_view authPassword,
                             usm::PrivProtocol priv, std::string_view privPassword, const std::string& context);

  // Reads the file at path and writes every later change there. A missing
  // file is an empty memory; a damaged one is ignored (the memory starts
  // empty, the file is replaced at the next change) and Load gives false.
  bool Load(const std::string& path);
  // Memory empty, no file (tests).
  void Reset();

  Profile Find(const std::string& agent) const;
  void Set(const std::string& agent, Profile profile);
  void Forget(const std::string& agent);

  // The file's text for the profiles, and the profiles of a file's text
  // (false when it is damaged).
  static std::string Serialize(const std::map<std::string, Profile>& profiles);
  static bool Parse(const std::string& text, std::map<std::string, Profile>* profiles);

 private:
  void SaveLocked() const;

  mutable std::mutex mutex_;
  std::map<std::string, Profile> profiles_;
  std::string path_;
};

// Sets the session to version 3 as the agent's user; false when the agent
// has none (the session is then left as it is).
bool SnmpUseAgentUser(LPSNMP_MGR_SESSION session, const std::string& agent);
