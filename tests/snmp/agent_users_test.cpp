// AgentUsers.Dat, the agents' SNMPv3 profiles: profiles written read back
// equal in a memory of their own; a damaged file is refused (what start-up
// reports), nothing of it is used, and the file stays as it was.
#include "snmp/request/agent_users.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A folder of the test's own, removed at its end.
class UsersFolder {
 public:
  // mkdtemp fills in the XXXXXX in place and returns null on failure. path_ then stays empty, so
  // isValid reports false and the destructor removes nothing.
  UsersFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "agent-users-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~UsersFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool isValid() const { return !path_.empty(); }
  std::string filePath(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads the whole file as raw bytes so comparisons see it exactly; a missing file gives an empty
// string.
std::string usersFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProfileCase {
  const char* agent;
  const char* user;
  usm::AuthProtocol auth;
  const char* authPassword;
  usm::PrivProtocol priv;
  const char* privPassword;
  const char* context;
};

// Covers no security, several authentication protocols with and without privacy, a user name with
// spaces and contexts with and without spaces. The agents are given as IPv4, as bracketed IPv6
// with a port and as a host name.
const ProfileCase kProfiles[] = {
    {"192.0.2.1", "plain", usm::AuthProtocol::None, "", usm::PrivProtocol::None, "", ""},
    {"192.0.2.2", "md5 user with spaces", usm::AuthProtocol::Md5, "md5-password", usm::PrivProtocol::None, "", "ctx"},
    {"192.0.2.3", "sha-aes", usm::AuthProtocol::Sha1, "sha-password", usm::PrivProtocol::Aes128, "aes-password", ""},
    {"[2001:db8::7]:1161", "sha224-des", usm::AuthProtocol::Sha224, "sha224-password", usm::PrivProtocol::Des,
     "des-password", "a context"},
    {"router.example", "sha512-aes256", usm::AuthProtocol::Sha512, "sha512-password", usm::PrivProtocol::Aes256,
     "aes256-password", ""},
};

TEST(AgentUsersFileTest, WrittenProfilesReadBackEqual) {
  UsersFolder dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(CAgentUsers::kFileName);
  CAgentUsers written;
  // Load on a missing file succeeds with no profiles; the stat below then shows that Set itself
  // writes the file.
  ASSERT_TRUE(written.Load(path));  // missing: empty
  for (const ProfileCase& c : kProfiles)
    written.Set(c.agent, CAgentUsers::MakeProfile(c.user, c.auth, c.authPassword, c.priv, c.privPassword, c.context));
  // Forgetting the first agent and setting it again must leave the same profile for it, both in
  // memory and in the file.
  written.Forget("192.0.2.1");
  written.Set("192.0.2.1",
              CAgentUsers::MakeProfile("plain", usm::AuthProtocol::None, "", usm::PrivProtocol::None, "", ""));

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The file must be readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string bytes = usersFileBytes(path);
  // No password may appear in the file; only keys are stored, with the length usm::keyLength gives
  // for the protocol.
  for (const ProfileCase& c : kProfiles)
    for (const std::string secret : {c.authPassword, c.privPassword})
      if (!secret.empty()) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
      }

  CAgentUsers read;
  ASSERT_TRUE(read.Load(path)) << bytes;
  for (const ProfileCase& c : kProfiles) {
    SCOPED_TRACE(c.agent);
    const CAgentUsers::Profile a = written.Find(c.agent), b = read.Find(c.agent);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->user.name, c.user);
    EXPECT_EQ(b->user.auth, a->user.auth);
    EXPECT_EQ(b->user.priv, a->user.priv);
    EXPECT_EQ(b->user.authKey, a->user.authKey);
    EXPECT_EQ(b->user.privKey, a->user.privKey);
    EXPECT_EQ(b->context, c.context);
    EXPECT_EQ(b->user.authKey.size(), usm::keyLength(c.auth));
  }
  EXPECT_FALSE(read.Find("192.0.2.99"));
  // Writing what was read gives the same file.
  std::map<std::string, CAgentUsers::Profile> all;
  // Serializing the map, ordered by agent string, must reproduce the bytes Set wrote. So reading
  // loses nothing, and writing the same profiles always gives the same file.
  for (const ProfileCase& c : kProfiles) all[c.agent] = read.Find(c.agent);
  EXPECT_EQ(CAgentUsers::Serialize(all), bytes);
}

TEST(AgentUsersFileTest, ADamagedFileIsRefusedAndKept) {
  std::map<std::string, CAgentUsers::Profile> one;
  one["192.0.2.3"] = CAgentUsers::MakeProfile("sha-aes", usm::AuthProtocol::Sha1, "sha-password",
                                              usm::PrivProtocol::Aes128, "aes-password", "");
  const std::string good = CAgentUsers::Serialize(one);
  // The header is the first line with its newline; with one profile, the rest is that profile's
  // single line.
  const std::string header = good.substr(0, good.find('\n') + 1);
  const std::string line = good.substr(header.size());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated in a key", good.substr(0, good.size() - 7)},
      {"truncated in the header", header.substr(0, 10)},
      {"wrong header", "Oidscope agent users 2\n" + line},
      {"the trap users' header", "Oidscope trap users 1\n" + line},
      {"huge key field", header + "192.0.2.4 7531 SHA " + std::string(200000, 'a') + " none - -\n"},
      {"huge agent field", header + std::string(100000, 'x') + " " + line.substr(line.find(' ') + 1)},
      {"huge file", good + std::string(CAgentUsers::kMaxFileBytes, '\n')},
      {"key of the wrong length", header + "192.0.2.5 7531 SHA 00112233 none - -\n"},
      {"privacy without authentication", header + "192.0.2.6 7531 none - AES 00 -\n"},
      {"unknown protocol", header + "192.0.2.7 7531 MD4 00112233445566778899aabbccddeeff none - -\n"},
      {"a field too many", good.substr(0, good.size() - 1) + " extra\n"},
      {"a control character in the name", header + "192.0.2.8 07 none - none - -\n"},
  };
  UsersFolder dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(CAgentUsers::kFileName);
  // Each damaged text is written fresh. Load must fail and expose no profile, and the file's bytes
  // must stay exactly as written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    CAgentUsers users;
    EXPECT_FALSE(users.Load(path));
    EXPECT_FALSE(users.Find("192.0.2.3"));
    EXPECT_EQ(usersFileBytes(path), c.bytes);
  }
  // The good text itself is taken.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
  CAgentUsers users;
  EXPECT_TRUE(users.Load(path));
  ASSERT_TRUE(users.Find("192.0.2.3"));
  EXPECT_EQ(users.Find("192.0.2.3")->user.authKey, one["192.0.2.3"]->user.authKey);
}

}  // namespace
