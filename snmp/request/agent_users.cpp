/*
 * Keeps the SNMPv3 profile for each agent text in a mutex-guarded map. Load fills the map from a
 * file, and Set and Forget change it; each change rewrites the whole file through SaveLocked.
 * Parse refuses the whole text on any bad line, so a file is taken whole or not at all. Requests
 * reach a profile through SnmpUseAgentUser. Find hands out a shared_ptr copy made under the lock,
 * so a profile stays alive for its user even after another thread forgets or replaces the agent.
 */
#include "snmp/request/agent_users.h"

#include <sstream>

#include "snmp/request/usm_user_text.h"
#include "workspace/file_io.h"

namespace {

constexpr const char* kUsersHeader = "Oidscope agent users 1";

// Rejects empty or over-long text and any space, control or DEL byte, because Serialize joins a
// line's fields with spaces and Parse splits them on white space.
bool validUsersAgentText(const std::string& agent) {
  if (agent.empty() || agent.size() > CAgentUsers::kMaxAgentText) return false;
  for (unsigned char c : agent)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

CAgentUsers& CAgentUsers::Instance() {
  static CAgentUsers users;
  return users;
}

CAgentUsers::Profile CAgentUsers::MakeProfile(const std::string& user, usm::AuthProtocol auth,
                                              std::string_view authPassword, usm::PrivProtocol priv,
                                              std::string_view privPassword, const std::string& context) {
  auto profile = std::make_shared<SnmpMgrUsm>();
  profile->user = usm::makeUser(user, auth, authPassword, priv, privPassword);
  profile->context = context;
  return profile;
}

std::string CAgentUsers::Serialize(const std::map<std::string, Profile>& profiles) {
  std::string text = std::string(kUsersHeader) + "\n";
  for (const auto& [agent, p] : profiles)
    text += agent + " " + usmtext::UserFields(p->user) + " " + usmtext::HexText(p->context) + "\n";
  return text;
}

bool CAgentUsers::Parse(const std::string& text, std::map<std::string, Profile>* out) {
  if (text.size() > kMaxFileBytes) return false;
  std::map<std::string, Profile> profiles;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  // Only the header needs its '\r' stripped; on the other lines a trailing '\r' is white space to
  // the field reads.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kUsersHeader) return false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::istringstream fields(line);
    std::string agent, context, extra;
    auto p = std::make_shared<SnmpMgrUsm>();
    // A new line past the kMaxAgents-th distinct agent fails the whole parse rather than being
    // dropped.
    if (!(fields >> agent) || !validUsersAgentText(agent) || profiles.size() >= kMaxAgents) return false;
    if (!usmtext::ReadUserFields(fields, &p->user)) return false;
    // Exactly one field, the hex context, must follow the user fields; a missing or extra field
    // makes the file damaged.
    if (!(fields >> context) || (fields >> extra)) return false;
    if (!usmtext::FromHexText(context, &p->context) || !usmtext::PrintableText(p->context, kMaxNameText)) return false;
    // A repeated agent keeps its last line.
    profiles[agent] = std::move(p);
  }
  *out = std::move(profiles);
  return true;
}

bool CAgentUsers::Load(const std::string& path) {
  std::string bytes, error;
  std::map<std::string, Profile> profiles;
  bool sound = true;
  // Only a missing file leaves sound true with no profiles; an empty or unreadable file counts as
  // damaged.
  if (ReadWholeFile(path, bytes, error, kMaxFileBytes + 1) != FileReadStatus::kMissing)
    sound = !bytes.empty() && Parse(bytes, &profiles);
  std::lock_guard lock(mutex_);
  path_ = path;
  // The path is kept even after a damaged file, so the next Set or Forget replaces that file with
  // the memory's text.
  profiles_ = sound ? std::move(profiles) : std::map<std::string, Profile>{};
  return sound;
}

void CAgentUsers::Reset() {
  std::lock_guard lock(mutex_);
  profiles_.clear();
  path_.clear();
}

CAgentUsers::Profile CAgentUsers::Find(const std::string& agent) const {
  std::lock_guard lock(mutex_);
  auto it = profiles_.find(agent);
  return it == profiles_.end() ? nullptr : it->second;
}

void CAgentUsers::Set(const std::string& agent, Profile profile) {
  // The checks run before the lock is taken, so a rejected profile changes nothing and writes
  // nothing.
  if (!validUsersAgentText(agent) || !profile || profile->user.name.empty()) return;
  if (!usmtext::PrintableText(profile->user.name, kMaxNameText) ||
      !usmtext::PrintableText(profile->context, kMaxNameText))
    return;
  std::lock_guard lock(mutex_);
  // At the limit an existing agent may still be replaced; only a new agent is refused.
  if (profiles_.find(agent) == profiles_.end() && profiles_.size() >= kMaxAgents) return;
  profiles_[agent] = std::move(profile);
  // The file is written while the lock is still held, so two changes cannot write their texts in
  // the wrong order.
  SaveLocked();
}

void CAgentUsers::Forget(const std::string& agent) {
  std::lock_guard lock(mutex_);
  // erase gives the number of entries removed, so forgetting an unknown agent writes nothing.
  if (profiles_.erase(agent)) SaveLocked();
}

void CAgentUsers::SaveLocked() const {
  // Before Load, or after Reset, there is no path and changes stay in memory only.
  if (path_.empty()) return;
  // The file is made readable by its owner only before anything is written.
  // A file that cannot be written leaves the memory of this run as it is.
  std::string error;
  usmtext::ReplaceOwnerOnlyFile(path_, Serialize(profiles_), &error);
}

bool SnmpUseAgentUser(LPSNMP_MGR_SESSION session, const std::string& agent) {
  CAgentUsers::Profile profile = CAgentUsers::Instance().Find(agent);
  // False both when the agent has no profile and when SnmpMgrSetUsm refuses the profile.
  return profile && SnmpMgrSetUsm(session, std::move(profile));
}
