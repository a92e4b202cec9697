/*
 * Keeps the trap log's SNMPv3 users in a vector that Put and Remove edit by name, and turns them
 * into text as a header line followed by one usmtext field line per user. Parse builds its result
 * in a scratch CTrapUsers, so Put's name and count rules also apply to what is read from a file.
 * The caller's vector is replaced only when the whole text is good. CTrapEngine leaves its file to
 * usm::EngineStartFile and copies the engine ID and boot count across.
 */
#include "traps/trap_users.h"

#include <algorithm>
#include <sstream>

#include "mibdb/usm/usm_engine_file.h"
#include "snmp/request/usm_user_text.h"
#include "workspace/file_io.h"

namespace {

constexpr const char* kTrapUsersHeader = "Oidscope trap users 1";

// Put, Remove and Load all call this before a user is overwritten, erased or cleared, so each held
// key goes through usm::wipe first.
void wipeUser(usm::UsmUser& user) {
  usm::wipe(user.authKey);
  usm::wipe(user.privKey);
}

}  // namespace

bool CTrapUsers::Put(usm::UsmUser user) {
  // An empty or unprintable name is refused before the search, so the list never gains such an
  // entry.
  if (user.name.empty() || !usmtext::PrintableText(user.name, usmtext::kMaxNameText)) return false;
  for (usm::UsmUser& u : users)
    if (u.name == user.name) {
      // Replacing never counts against kMaxUsers, so a full list can still have a user changed.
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
  // The header's trailing CR is dropped so that a file with CRLF line endings still matches.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kTrapUsersHeader) return false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::istringstream fields(line);
    usm::UsmUser user;
    std::string extra;
    // A token left after the user fields makes the line damaged, so a line with an extra column is
    // refused, not half read.
    if (!usmtext::ReadUserFields(fields, &user) || (fields >> extra)) return false;
    // Put would quietly replace a second line of the same name, so a repeated name is caught here
    // first and the whole text is refused.
    const bool twice =
        std::any_of(read.users.begin(), read.users.end(), [&](const usm::UsmUser& u) { return u.name == user.name; });
    if (twice || !read.Put(std::move(user))) return false;
  }
  *out = std::move(read.users);
  return true;
}

bool CTrapUsers::Load(const std::string& path) {
  // The users are cleared before reading, so every failing path below leaves no users.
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

std::string CTrapEngine::Serialize() const { return usm::EngineStartFile{engineId, boots}.text(); }

bool CTrapEngine::Parse(const std::string& text, CTrapEngine* out) {
  usm::EngineStartFile read;
  if (!usm::EngineStartFile::parse(text, &read)) return false;
  out->engineId = std::move(read.engineId);
  out->boots = read.boots;
  return true;
}

CTrapEngine CTrapEngine::Start(const std::string& path, std::string* error) {
  // The file keeps whichever engine ID it holds; a new one is made at random.
  usm::EngineStartFile started = usm::EngineStartFile::countStart(path, std::string(), error);
  return {std::move(started.engineId), started.boots};
}
