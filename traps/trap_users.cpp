#include "traps/trap_users.h"

#include <algorithm>
#include <sstream>

#include "mibdb/usm/usm_notification_receiver.h"
#include "snmp/request/usm_user_text.h"
#include "workspace/file_io.h"

namespace {

constexpr const char* kTrapUsersHeader = "Oidscope trap users 1";

void wipeUser(usm::UsmUser& user) {
  usm::wipe(user.authKey);
  usm::wipe(user.privKey);
}

}  // namespace

bool CTrapUsers::Put(usm::UsmUser user) {
  if (user.name.empty() || !usmtext::PrintableText(user.name, usmtext::kMaxNameText)) return false;
  for (usm::UsmUser& u : users)
    if (u.name == user.name) {
      wipeUser(u);
      u = std::move(user);
      return true;
    }
  if (users.size() >= kMaxUsers) return false;
  users.push_back(std::move(user));
  return true;
}

void CTrapUsers::Remove(const std::string& name) {
  for (auto it = users.begin(); it != users.end(); ++it)
    if (it->name == name) {
      wipeUser(*it);
      users.erase(it);
      return;
    }
}

std::string CTrapUsers::Serialize(const std::vector<usm::UsmUser>& users) {
  std::string text = std::string(kTrapUsersHeader) + "\n";
  for (const usm::UsmUser& u : users) text += usmtext::UserFields(u) + "\n";
  return text;
}

bool CTrapUsers::Parse(const std::string& text, std::vector<usm::UsmUser>* out) {
  if (text.size() > kMaxFileBytes) return false;
  CTrapUsers read;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kTrapUsersHeader) return false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::istringstream fields(line);
    usm::UsmUser user;
    std::string extra;
    if (!usmtext::ReadUserFields(fields, &user) || (fields >> extra)) return false;
    const bool twice =
        std::any_of(read.users.begin(), read.users.end(), [&](const usm::UsmUser& u) { return u.name == user.name; });
    if (twice || !read.Put(std::move(user))) return false;
  }
  *out = std::move(read.users);
  return true;
}

bool CTrapUsers::Load(const std::string& path) {
  for (usm::UsmUser& u : users) wipeUser(u);
  users.clear();
  std::string bytes, error;
  const FileReadStatus status = ReadWholeFile(path, bytes, error, kMaxFileBytes + 1);
  if (status == FileReadStatus::kMissing) return true;
  return status == FileReadStatus::kOk && Parse(bytes, &users);
}

bool CTrapUsers::Save(const std::string& path, std::string* error) const {
  return usmtext::ReplaceOwnerOnlyFile(path, Serialize(users), error);
}

std::string CTrapEngine::Serialize() const {
  return "engineID=" + usmtext::HexText(engineId) + "\nboots=" + std::to_string(boots) + "\n";
}

bool CTrapEngine::Parse(const std::string& text, CTrapEngine* out) {
  if (text.size() > kMaxFileBytes) return false;
  std::istringstream in(text);
  std::string idLine, bootsLine, extra;
  if (!std::getline(in, idLine) || !std::getline(in, bootsLine) || (in >> extra)) return false;
  const std::string idKey = "engineID=", bootsKey = "boots=";
  if (idLine.compare(0, idKey.size(), idKey) != 0 || bootsLine.compare(0, bootsKey.size(), bootsKey) != 0) return false;
  CTrapEngine engine;
  const std::string hex = idLine.substr(idKey.size());
  if (hex.size() > 64 || !usmtext::FromHexText(hex, &engine.engineId)) return false;
  if (engine.engineId.size() < 5 || engine.engineId.size() > 32) return false;
  const std::string digits = bootsLine.substr(bootsKey.size());
  if (digits.empty() || digits.size() > 10) return false;
  int64_t boots = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    boots = boots * 10 + (c - '0');
  }
  if (boots > kMaxBoots) return false;
  engine.boots = static_cast<int32_t>(boots);
  *out = std::move(engine);
  return true;
}

CTrapEngine CTrapEngine::Start(const std::string& path, std::string* error) {
  CTrapEngine engine;
  std::string bytes, readError;
  if (ReadWholeFile(path, bytes, readError, kMaxFileBytes + 1) != FileReadStatus::kOk || !Parse(bytes, &engine)) {
    engine.engineId = usm::randomEngineId();
    if (engine.engineId.empty()) engine.engineId = usm::stableEngineId("oidscope");
    engine.boots = 0;
  }
  if (engine.boots < kMaxBoots) ++engine.boots;
  std::string message;
  if (!ReplaceFile(path, engine.Serialize(), message) && error) *error = message;
  return engine;
}
