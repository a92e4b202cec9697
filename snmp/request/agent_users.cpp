#include "snmp/request/agent_users.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <sstream>

#include "workspace/file_io.h"

namespace {

constexpr const char* kUsersHeader = "Oidscope agent users 1";

// Users read from the file get ids of their own, apart from those of
// usm::makeUser, so that the key caches never mix two users.
uint64_t freshUserId() {
  static std::atomic<uint64_t> next{uint64_t{1} << 48};
  return next++;
}

bool printable(const std::string& text, size_t longest) {
  if (text.size() > longest) return false;
  for (unsigned char c : text)
    if (c < ' ' || c == 0x7F) return false;
  return true;
}

bool validUsersAgentText(const std::string& agent) {
  if (agent.empty() || agent.size() > CAgentUsers::kMaxAgentText) return false;
  for (unsigned char c : agent)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// Names and keys are written in hexadecimal, so that a name with spaces
// stays one field; "-" is an empty one.
std::string hexOf(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  if (size == 0) return "-";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

bool fromHex(const std::string& hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.empty() || hex.size() % 2) return false;
  auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi << 4 | lo);
  }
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
  for (const auto& [agent, p] : profiles) {
    const usm::UsmUser& u = p->user;
    text += agent + " " + hexOf(u.name.data(), u.name.size()) + " " + usm::authProtocolName(u.auth) + " " +
            hexOf(u.authKey.data(), u.authKey.size()) + " " + usm::privProtocolName(u.priv) + " " +
            hexOf(u.privKey.data(), u.privKey.size()) + " " + hexOf(p->context.data(), p->context.size()) + "\n";
  }
  return text;
}

bool CAgentUsers::Parse(const std::string& text, std::map<std::string, Profile>* out) {
  if (text.size() > kMaxFileBytes) return false;
  std::map<std::string, Profile> profiles;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kUsersHeader) return false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::istringstream fields(line);
    std::string agent, name, auth, authKey, priv, privKey, context, extra;
    if (!(fields >> agent >> name >> auth >> authKey >> priv >> privKey >> context) || (fields >> extra)) return false;
    auto p = std::make_shared<SnmpMgrUsm>();
    usm::UsmUser& u = p->user;
    std::string keyBytes;
    if (!validUsersAgentText(agent) || profiles.size() >= kMaxAgents) return false;
    if (!fromHex(name, &u.name) || u.name.empty() || !printable(u.name, kMaxNameText)) return false;
    if (!fromHex(context, &p->context) || !printable(p->context, kMaxNameText)) return false;
    if (auth == "none") {
      u.auth = usm::AuthProtocol::None;
    } else if (!usm::parseAuthProtocol(auth, &u.auth)) {
      return false;
    }
    if (priv == "none") {
      u.priv = usm::PrivProtocol::None;
    } else if (!usm::parsePrivProtocol(priv, &u.priv)) {
      return false;
    }
    if (u.auth == usm::AuthProtocol::None && u.priv != usm::PrivProtocol::None) return false;
    const size_t length = usm::keyLength(u.auth);
    if (!fromHex(authKey, &keyBytes) || keyBytes.size() != length) return false;
    u.authKey.assign(keyBytes.begin(), keyBytes.end());
    if (!fromHex(privKey, &keyBytes) || keyBytes.size() != (u.priv == usm::PrivProtocol::None ? 0 : length))
      return false;
    u.privKey.assign(keyBytes.begin(), keyBytes.end());
    u.id = freshUserId();
    profiles[agent] = std::move(p);
  }
  *out = std::move(profiles);
  return true;
}

bool CAgentUsers::Load(const std::string& path) {
  std::string bytes, error;
  std::map<std::string, Profile> profiles;
  bool sound = true;
  if (ReadWholeFile(path, bytes, error, kMaxFileBytes + 1) != FileReadStatus::kMissing)
    sound = !bytes.empty() && Parse(bytes, &profiles);
  std::lock_guard lock(mutex_);
  path_ = path;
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
  if (!validUsersAgentText(agent) || !profile || profile->user.name.empty()) return;
  if (!printable(profile->user.name, kMaxNameText) || !printable(profile->context, kMaxNameText)) return;
  std::lock_guard lock(mutex_);
  if (profiles_.find(agent) == profiles_.end() && profiles_.size() >= kMaxAgents) return;
  profiles_[agent] = std::move(profile);
  SaveLocked();
}

void CAgentUsers::Forget(const std::string& agent) {
  std::lock_guard lock(mutex_);
  if (profiles_.erase(agent)) SaveLocked();
}

void CAgentUsers::SaveLocked() const {
  if (path_.empty()) return;
  // The file is made readable by its owner only before anything is written:
  // the replacement keeps the permissions of the file it replaces.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return;
  const bool ownerOnly = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  ::close(fd);
  if (!ownerOnly) return;
  // A file that cannot be written leaves the memory of this run as it is.
  std::string error;
  ReplaceFile(path_, Serialize(profiles_), error);
}

bool SnmpUseAgentUser(LPSNMP_MGR_SESSION session, const std::string& agent) {
  CAgentUsers::Profile profile = CAgentUsers::Instance().Find(agent);
  return profile && SnmpMgrSetUsm(session, std::move(profile));
}
