/*
 * Keeps the version each agent text was found to speak or forced to, in a mutex-guarded map. Load
 * fills the map from a file and turns finding on; Remember, Force and Forget change it, and each
 * change rewrites the whole file through SaveLocked. The file is a header line followed by one
 * "agent version how" line per agent, as Serialize writes it and Parse reads it back; any bad line
 * makes Parse refuse the whole text.
 */
#include "snmp/request/agent_versions.h"

#include <sstream>

#include "platform/snmpmgr/snmp_types.h"
#include "workspace/file_io.h"

namespace {

constexpr const char* kHeader = "Oidscope agent versions 1";

// Any version other than SNMP_VERSION_2C is written as "1".
const char* versionWord(int version) { return version == SNMP_VERSION_2C ? "2c" : "1"; }

bool validAgentText(const std::string& agent) {
  if (agent.empty() || agent.size() > CAgentVersions::kMaxAgentText) return false;
  for (unsigned char c : agent)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

CAgentVersions& CAgentVersions::Instance() {
  static CAgentVersions versions;
  return versions;
}

std::string CAgentVersions::Serialize(const std::map<std::string, Entry>& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [agent, entry] : entries)
    text += agent + " " + versionWord(entry.version) + " " + (entry.forced ? "forced" : "found") + "\n";
  return text;
}

bool CAgentVersions::Parse(const std::string& text, std::map<std::string, Entry>* out) {
  if (text.size() > kMaxFileBytes) return false;
  std::map<std::string, Entry> entries;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kHeader) return false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::istringstream fields(line);
    std::string agent, version, how, extra;
    // Exactly three fields per line; a missing or extra field makes the file damaged.
    if (!(fields >> agent >> version >> how) || (fields >> extra)) return false;
    Entry e;
    if (version == "1") {
      e.version = SNMP_VERSION_1;
    } else if (version == "2c") {
      e.version = SNMP_VERSION_2C;
    } else {
      return false;
    }
    if (how == "forced") {
      e.forced = true;
    } else if (how != "found") {
      return false;
    }
    // A new line past the kMaxAgents-th distinct agent fails the whole parse; a repeated agent
    // keeps its last line.
    if (!validAgentText(agent) || entries.size() >= kMaxAgents) return false;
    entries[agent] = e;
  }
  *out = std::move(entries);
  return true;
}

bool CAgentVersions::Load(const std::string& path) {
  std::string bytes, error;
  std::map<std::string, Entry> entries;
  bool sound = true;
  // Unlike CAgentUsers::Load, any read status but kOk leaves sound true with an empty memory. An
  // empty file that was read counts as damaged, because it has no header line.
  if (ReadWholeFile(path, bytes, error) == FileReadStatus::kOk) sound = Parse(bytes, &entries);
  std::lock_guard lock(mutex_);
  path_ = path;
  // Finding is turned on even when the file was damaged.
  enabled_ = true;
  entries_ = sound ? std::move(entries) : std::map<std::string, Entry>{};
  return sound;
}

void CAgentVersions::Reset() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  path_.clear();
  enabled_ = false;
}

bool CAgentVersions::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

std::optional<CAgentVersions::Entry> CAgentVersions::Find(const std::string& agent) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(agent);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void CAgentVersions::Remember(const std::string& agent, int version) {
  if (!validAgentText(agent)) return;
  std::lock_guard lock(mutex_);
  auto it = entries_.find(agent);
  // A forced entry is never overwritten by finding. For example, "host 1 forced" stays as it is
  // when a 2c answer is remembered. A version equal to the stored one writes nothing.
  if (it != entries_.end() && (it->second.forced || it->second.version == version)) return;
  // At the limit an existing agent may still change; only a new agent is refused.
  if (it == entries_.end() && entries_.size() >= kMaxAgents) return;
  entries_[agent] = Entry{version, false};
  SaveLocked();
}

void CAgentVersions::Force(const std::string& agent, int version) {
  if (!validAgentText(agent)) return;
  std::lock_guard lock(mutex_);
  if (entries_.find(agent) == entries_.end() && entries_.size() >= kMaxAgents) return;
  // Any version other than SNMP_VERSION_2C is stored as version 1.
  entries_[agent] = Entry{version == SNMP_VERSION_2C ? SNMP_VERSION_2C : SNMP_VERSION_1, true};
  SaveLocked();
}

void CAgentVersions::Forget(const std::string& agent) {
  std::lock_guard lock(mutex_);
  // The file is rewritten only when an entry was actually removed.
  if (entries_.erase(agent)) SaveLocked();
}

void CAgentVersions::SaveLocked() const {
  if (path_.empty()) return;
  // A file that cannot be written leaves the memory of this run as it is;
  // the versions are found again at the next start.
  std::string error;
  // The file is written while the lock is held, so two changes cannot write their texts in the
  // wrong order.
  ReplaceFile(path_, Serialize(entries_), error);
}
