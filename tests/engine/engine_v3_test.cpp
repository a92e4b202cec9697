// The zuzavi tool speaking version 3 as a whole process against net-snmp's
// agent, with one user for every pair of authentication and privacy
// protocol the agent knows: walks list what snmpbulkwalk -v3 lists with the
// same user, set works, wrong passwords and unknown users are told apart,
// and an agent that restarted is resynchronised.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/engine_fixture.h"
#include "engine/tool_process.h"
#include "engine/variable_listing.h"
#include "mibdb/usm/usm_security.h"
#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::SnmpdFixture;

// status stays -1 when the child did not exit normally; out and err hold the whole captured
// standard output and standard error.
struct ToolResult {
  int status = -1;
  std::string out, err;
};

// One USM account; the same fields build zuzavi's usm arguments, net-snmp's options and the
// agent's createUser line, so all three agree. The passwords come from the name, so tests can
// rebuild them for any user.
struct User {
  std::string name, auth, priv;  // auth and priv as the tools name them; empty for none
  std::string authPassword() const { return "authpw-" + name; }
  std::string privPassword() const { return "privpw-" + name; }
  // No auth gives noAuthNoPriv; auth without priv gives authNoPriv; both give authPriv. allUsers
  // never builds a user with priv but no auth.
  const char* level() const { return auth.empty() ? "noAuthNoPriv" : priv.empty() ? "authNoPriv" : "authPriv"; }
  // The arguments of zuzavi's usm command.
  std::string usm() const {
    // For {"sha_aes", "SHA", "AES"} this gives "sha_aes SHA authpw-sha_aes AES privpw-sha_aes";
    // the noauth user gives just its name.
    std::string s = name;
    if (!auth.empty()) s += " " + auth + " " + authPassword();
    if (!priv.empty()) s += " " + priv + " " + privPassword();
    return s;
  }
  // The security options of net-snmp's tools.
  std::vector<std::string> netsnmp() const {
    // For sha_aes: -v3 -l authPriv -u sha_aes -a SHA -A authpw-sha_aes -x AES -X privpw-sha_aes.
    std::vector<std::string> a = {"-v3", "-l", level(), "-u", name};
    if (!auth.empty()) a.insert(a.end(), {"-a", auth, "-A", authPassword()});
    if (!priv.empty()) a.insert(a.end(), {"-x", priv, "-X", privPassword()});
    return a;
  }
};

// Drops hyphens and lowercases, so "SHA-256" becomes "sha256" and "AES-192" becomes "aes192"; used
// only to build user names.
std::string plain(std::string s) {
  std::erase(s, '-');
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// noAuthNoPriv, then every authentication protocol with no privacy and
// with each privacy protocol.
std::vector<User> allUsers() {
  // 1 + 6 × 5 = 31 users: noauth, then names such as md5_none, sha_des or sha512_aes256.
  std::vector<User> users = {{"noauth", "", ""}};
  // An empty priv gives the "none" suffix and an empty priv field, so that user is authNoPriv.
  for (const char* auth : {"MD5", "SHA", "SHA-224", "SHA-256", "SHA-384", "SHA-512"})
    for (const char* priv : {"", "DES", "AES", "AES-192", "AES-256"})
      users.push_back({plain(auth) + "_" + (*priv ? plain(priv) : "none"), auth, priv});
  return users;
}

const User& userNamed(const std::string& name) {
  // Built once on first call from the same list allUsers returns.
  static const std::vector<User> users = allUsers();
  return *std::find_if(users.begin(), users.end(), [&](const User& u) { return u.name == name; });
}

// Starts one snmpd on first call and hands the same instance to every later caller, both
// V3ToolTest and V3EngineTest, so all users are created once and share one agent for the whole
// test program.
SnmpdFixture& v3Agent() {
  static SnmpdFixture fixture;
  static bool started = false;
  if (!started) {
    // Set before start() runs, so a failed start is not retried by later tests; each test's
    // running() check reports the fixture's error() instead.
    started = true;
    SnmpdFixture::Options options;
    options.separateState = true;
    options.extraConfig.push_back("engineID oidscope-v3-test");
    // Every user from allUsers gets a createUser line built the same way as User::usm, so the
    // agent holds exactly the credentials the clients send.
    for (const User& u : allUsers()) {
      std::string create = "createUser " + u.name;
      if (!u.auth.empty()) create += " " + u.auth + " " + u.authPassword();
      if (!u.priv.empty()) create += " " + u.priv + " " + u.privPassword();
      options.extraConfig.push_back(create);
      // The level word follows the same chain as User::level (noauth, auth, priv), so each user
      // may write at the level it uses, which SetInEveryLevel relies on.
      options.extraConfig.push_back("rwuser " + u.name + (u.auth.empty() ? " noauth" : u.priv.empty() ? " auth" : " priv"));
    }
    fixture.start(options);
  }
  return fixture;
}

// Space-separated lowercase hex of each byte: "ab" gives "61 62". SetInEveryLevel compares it with
// the value parsed from snmpget's listing.
std::string hexOf(const std::string& text) {
  std::string hex;
  // Room for a separating space, two hex digits and the terminating NUL.
  char b[4];
  for (unsigned char c : text) {
    std::snprintf(b, sizeof b, "%s%02x", hex.empty() ? "" : " ", c);
    hex += b;
  }
  return hex;
}

// Tables whose rows depend on the client asking (its UDP socket, its
// process), and the line snmpbulkwalk adds for the end of the view.
std::vector<ListedVariable> withoutClientRows(std::vector<ListedVariable> vars) {
  // Each prefix ends in '.', so only rows below those columns match, not the column identifier
  // itself; rfind(prefix, 0) == 0 is a starts-with test.
  std::erase_if(vars, [](const ListedVariable& v) {
    for (const char* prefix : {".1.3.6.1.2.1.7.5.", ".1.3.6.1.2.1.7.7.", ".1.3.6.1.2.1.25.4.", ".1.3.6.1.2.1.25.5."})
      if (v.oid.rfind(prefix, 0) == 0) return true;
    // The text the listing parser puts in the type field for snmpbulkwalk's end-of-view line;
    // zuzavi's listing has no such entry.
    return v.type == "No more variables left in this MIB View (It is past the end of the MIB tree)";
  });
  return vars;
}

// Each test gets a fresh temporary folder holding the tool's input and output files and an empty
// conf folder that the net-snmp tools are pointed at.
class V3ToolTest : public ::testing::Test {
 protected:
  static SnmpdFixture& agent() { return v3Agent(); }

  void SetUp() override {
    // An ASSERT in SetUp stops the test body from running when the shared agent did not start.
    ASSERT_TRUE(agent().running()) << agent().error();
    std::string pattern = (fs::temp_directory_path() / "zuzavi-v3-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the created folder's name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ + "/conf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string agentLine() const {
    // Ends with "; " so a caller can append the next command directly.
    return "agent 127.0.0.1; port " + std::to_string(agent().port()) + "; timeout 2; retry 1; version 3; ";
  }
  // The tool with numeric identifiers; `input` as its standard input.
  ToolResult zuzavi(const std::string& line, const std::string& input = "") const {
    // Redirects the child's streams to files rather than pipes; the parent waits for the child
    // before reading them, so no pipe can fill up and block the child.
    ToolResult r;
    const std::string in = dir_ + "/in.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
    std::ofstream(in) << input;
    const pid_t pid = fork();
    if (pid == 0) {
      const int fdIn = open(in.c_str(), O_RDONLY);
      const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fdIn, STDIN_FILENO);
      dup2(fdOut, STDOUT_FILENO);
      dup2(fdErr, STDERR_FILENO);
      // The whole command line goes as one argument after -n. _exit(127) is reached only if exec
      // fails, and skips the destructors and gtest state of the copied parent process.
      execl(ZUZAVI_PROGRAM, ZUZAVI_PROGRAM, "-n", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal yields -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.out = o.str();
    r.err = e.str();
    return r;
  }
  // A net-snmp tool as the user, with no MIBs and no configuration of the machine's.
  std::string netsnmp(const std::string& tool, const User& user, const std::vector<std::string>& args) const {
    // -m "" loads no MIB modules and -M points at the empty conf folder; -On prints numeric
    // identifiers so the listings compare with zuzavi's numeric output.
    std::vector<std::string> argv = {tool, "-On", "-m", "", "-M", dir_ + "/conf"};
    const auto security = user.netsnmp();
    argv.insert(argv.end(), security.begin(), security.end());
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    // EXPECT rather than ASSERT: a failing tool still returns its output, and the message names
    // the tool and the user.
    EXPECT_EQ(runProgram(argv, &out, {"SNMPCONFPATH=" + dir_ + "/conf"}), 0) << tool << " as " << user.name;
    return out;
  }
  std::string dir_;
};

TEST_F(V3ToolTest, EveryProtocolPairWalksWhatSnmpbulkwalkWalks) {
  const std::string system = ".1.3.6.1.2.1.1";
  // All 31 users walk the system group with both tools; SCOPED_TRACE names the user in any
  // failure.
  for (const User& u : allUsers()) {
    SCOPED_TRACE(u.name);
    const auto theirs = parseNetSnmpListing(netsnmp("snmpbulkwalk", u, {"-Cr50", agent().peer(), system}));
    const ToolResult ours = zuzavi(agentLine() + "usm " + u.usm() + "; print decimal type; bulk " + system);
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.err, "");
    // Guards against both listings being empty and so matching trivially.
    ASSERT_GT(theirs.size(), 10u);
    expectSameVariables(theirs, parseZuzaviListing(ours.out));
  }
}

TEST_F(V3ToolTest, WholeAgentInAuthPrivAndEveryRequestKind) {
  const User& u = userNamed("sha256_aes");
  // Both walks are filtered by withoutClientRows, since those rows differ between two clients.
  const auto theirs = withoutClientRows(parseNetSnmpListing(netsnmp("snmpbulkwalk", u, {"-Cr50", agent().peer(), ".1"})));
  const ToolResult ours = zuzavi(agentLine() + "usm " + u.usm() + "; print decimal type; bulk .1");
  ASSERT_EQ(ours.status, 0) << ours.err;
  const auto listed = withoutClientRows(parseZuzaviListing(ours.out));
  ASSERT_GT(listed.size(), 1000u);
  // Only identifiers are compared, one by one; values of a whole agent, such as time counters, can
  // move between the two walks.
  ASSERT_EQ(listed.size(), theirs.size());
  for (size_t i = 0; i < listed.size(); ++i) ASSERT_EQ(listed[i].oid, theirs[i].oid) << i;

  // get, getnext, getbulk and the getnext walk in one process: one discovery.
  const std::string line = agentLine() + "usm " + u.usm() +
                           "; print decimal type; get .1.3.6.1.2.1.1.7.0; getnext .1.3.6.1.2.1.1.7.0; walk "
                           ".1.3.6.1.2.1.1.9.1.2; getbulk .1.3.6.1.2.1.1.9.1.2.1";
  // Four commands in one process share one discovery of the agent's engine.
  const ToolResult r = zuzavi(line);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto got = parseZuzaviListing(r.out);
  const auto walked = parseNetSnmpListing(netsnmp("snmpwalk", u, {agent().peer(), ".1.3.6.1.2.1.1.9.1.2"}));
  const auto bulked =
      parseNetSnmpListing(netsnmp("snmpbulkget", u, {"-Cn0", "-Cr50", agent().peer(), ".1.3.6.1.2.1.1.9.1.2.1"}));
  // The get and the getnext give one binding each; the walk and the getbulk must give as many as
  // snmpwalk and snmpbulkget.
  ASSERT_EQ(got.size(), 2 + walked.size() + bulked.size());
  EXPECT_EQ(got[0].oid, ".1.3.6.1.2.1.1.7.0");
  // The getnext of .1.3.6.1.2.1.1.7.0 must return the next object, .1.3.6.1.2.1.1.8.0.
  EXPECT_EQ(got[1].oid, ".1.3.6.1.2.1.1.8.0");
  for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(got[2 + i].oid, walked[i].oid);
  for (size_t i = 0; i < bulked.size(); ++i) EXPECT_EQ(got[2 + walked.size() + i].oid, bulked[i].oid);
}

TEST_F(V3ToolTest, SetInEveryLevel) {
  // Covers noAuthNoPriv, authNoPriv with MD5, authPriv with SHA-512 and AES-256, and authPriv with
  // SHA and DES.
  for (const char* name : {"noauth", "md5_none", "sha512_aes256", "sha_des"}) {
    SCOPED_TRACE(name);
    const User& u = userNamed(name);
    const std::string contact = std::string("v3 contact of ") + name;
    // set -string takes its value from standard input, so the contact goes in as one line.
    const ToolResult r = zuzavi(agentLine() + "usm " + u.usm() + "; set -string .1.3.6.1.2.1.1.4.0", contact + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Read back by one fixed authPriv user, not the writer, so the check does not depend on the
    // writer's credentials.
    const auto back = parseNetSnmpListing(netsnmp("snmpget", userNamed("sha256_aes"), {agent().peer(), ".1.3.6.1.2.1.1.4.0"}));
    ASSERT_EQ(back.size(), 1u);
    // Each user writes a different text, so a set that failed silently would leave the previous
    // user's text and not match.
    EXPECT_EQ(back[0].value, hexOf(contact));
  }
}

TEST_F(V3ToolTest, WrongCredentialsAreToldApartAndShowNoData) {
  const User& u = userNamed("sha256_aes");
  struct Case {
    std::string usm, err;
  };
  // One case per error the tool tells apart: unknown user, wrong authentication password, wrong
  // privacy password, and a level the agent does not grant that user.
  const std::vector<Case> cases = {
      {"nosuchuser SHA-256 authpw-nosuchuser AES privpw-nosuchuser",
       "zuzavi: Unknown user name: the agent has no user \"nosuchuser\".\n"},
      {"sha256_aes SHA-256 wrong-auth-password AES " + u.privPassword(),
       "zuzavi: Wrong digest: check the authentication password.\n"},
      {"sha256_aes SHA-256 " + u.authPassword() + " AES wrong-priv-password",
       "zuzavi: Decryption error: check the privacy password.\n"},
      {"sha256_none SHA-256 authpw-sha256_none AES privpw-whatever",
       "zuzavi: Unsupported security level: the agent does not take user \"sha256_none\" at this level.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usm);
    // retry 0 gives each failing case a single attempt.
    const ToolResult r = zuzavi(agentLine() + "retry 0; usm " + c.usm + "; get .1.3.6.1.2.1.1.5.0");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    // The passwords given appear nowhere.
    for (const char* secret : {"wrong-auth-password", "wrong-priv-password", "authpw-", "privpw-"})
      EXPECT_EQ((r.out + r.err).find(secret), std::string::npos) << secret;
  }
  // No agent line: status only shows the configured settings.
  const ToolResult status = zuzavi("version 3; usm " + u.usm() + "; context ctx1; status");
  EXPECT_NE(status.out.find("     SNMP version            3\n"
                            "     SNMPv3 user             sha256_aes (authPriv, SHA-256, AES)\n"
                            "     SNMPv3 context          ctx1\n"),
            std::string::npos)
      << status.out;
  // Not even a password prefix may appear in the status output.
  EXPECT_EQ(status.out.find("pw-"), std::string::npos);
  // Every refused usm command fails on its own arguments, with no agent line given; "short" is
  // under the 8-character minimum, and "u SHA" lacks its password.
  const std::vector<Case> refused = {
      {"u MD4 password1", "zuzavi: Unknown authentication protocol 'MD4' (MD5, SHA, SHA-224, SHA-256, SHA-384, SHA-512)\n"},
      {"u SHA password1 3DES password2", "zuzavi: Unknown privacy protocol '3DES' (DES, AES, AES-192, AES-256)\n"},
      {"u SHA short", "zuzavi: The authentication password must be at least 8 characters long.\n"},
      {"u SHA", "zuzavi: Syntax error, syntax is: USM <user> [<auth> <auth password> [<priv> <priv password>]] \n"},
  };
  for (const Case& c : refused) EXPECT_EQ(zuzavi("usm " + c.usm).err, c.err) << c.usm;
  // Version 3 with no usm command fails before any request is sent.
  EXPECT_EQ(zuzavi(agentLine() + "get .1.3.6.1.2.1.1.5.0").err,
            "zuzavi: No SNMPv3 user has been given (see the usm command).\n");
}

// traplisten takes version-3 traps and informs of the users given with usm;
// a trap with a wrong password and an inform of an unknown user show nothing.
TEST_F(V3ToolTest, TrapsAndInformsOfTheUsersGiven) {
  using namespace std::chrono_literals;
  const uint16_t port = testsupport::freeUdpPort();
  const User& priv = userNamed("sha256_aes");
  const User& auth = userNamed("md5_none");
  // zuzavi runs in the background with two users given and its output going to traps.txt.
  enginetest::ToolProcess tool(
      {ZUZAVI_PROGRAM, "-n", "usm " + priv.usm() + "; usm " + auth.usm() + "; traplisten " + std::to_string(port)},
      dir_ + "/traps.txt");
  const std::string to = "127.0.0.1:" + std::to_string(port);
  // Keeps net-snmp's configuration and persistent files in the test's own folder.
  const std::vector<std::string> env = {"SNMPCONFPATH=" + dir_ + "/conf", "SNMP_PERSISTENT_DIR=" + dir_ + "/conf"};
  auto send = [&](const std::string& tool, const User& u, const std::vector<std::string>& extra,
                  const std::string& trapOid, const std::string& text) {
    // -r 0 -t 1: no retries and a one-second time-out, so a refused inform fails quickly.
    std::vector<std::string> argv = {tool, "-On", "-m", "", "-M", dir_ + "/conf", "-r", "0", "-t", "1"};
    const auto security = u.netsnmp();
    argv.insert(argv.end(), security.begin(), security.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Address, uptime 4242, trap identifier, then one sysName.0 string binding carrying the text.
    argv.insert(argv.end(), {to, "4242", trapOid, ".1.3.6.1.2.1.1.5.0", "s", text});
    std::string out;
    return runProgram(argv, &out, env);
  };
  // The listener may still be binding: the trap goes again until it is seen.
  for (int i = 0; i < 50 && !tool.waitForLines(1, 100ms); ++i)
    ASSERT_EQ(send("snmptrap", priv, {}, ".1.3.6.1.6.3.1.1.5.1", "authPriv trap"), 0);
  ASSERT_TRUE(tool.waitForLines(4, 5000ms)) << tool.output();
  // Lets lines of repeated traps still in flight be printed before counting, so later checks look
  // only at what follows.
  std::this_thread::sleep_for(200ms);
  const std::string before = tool.output();
  const auto lines = static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  // md5_none's name with SHA in place of MD5 makes a digest the listener must reject; snmptrap
  // gets no answer, so it succeeds either way.
  ASSERT_EQ(send("snmptrap", {"md5_none", "SHA", ""}, {}, ".1.3.6.1.6.3.1.1.5.2", "wrong protocol"), 0);
  // An inform succeeds only when answered, so status 0 shows the listener accepted it.
  EXPECT_EQ(send("snmpinform", priv, {}, ".1.3.6.1.6.3.1.1.5.3", "authPriv inform"), 0);
  EXPECT_EQ(send("snmpinform", auth, {}, ".1.3.6.1.6.3.1.1.5.4", "authNoPriv inform"), 0);
  // The listener does not answer an unknown user, so snmpinform must fail.
  EXPECT_NE(send("snmpinform", {"stranger", "MD5", ""}, {}, ".1.3.6.1.6.3.1.1.5.5", "unknown user"), 0);
  // The two accepted informs add eight lines; the rejected trap and inform add none, which the
  // exact count below checks.
  ASSERT_TRUE(tool.waitForLines(lines + 8, 5000ms)) << tool.output();
  std::this_thread::sleep_for(200ms);
  const std::string all = tool.output();
  // The first trap's identifier followed by two spaces and the uptime 4242.
  EXPECT_NE(all.find(".1.3.6.1.6.3.1.1.5.1  4242"), std::string::npos) << all;
  EXPECT_NE(all.find("\"authPriv inform\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"authNoPriv inform\""), std::string::npos) << all;
  EXPECT_EQ(all.find("wrong protocol"), std::string::npos) << all;
  EXPECT_EQ(all.find("unknown user"), std::string::npos) << all;
  EXPECT_EQ(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')), lines + 8) << all;
}

// A discovery as an inform's sender makes it, sent to the listener at the
// port until it answers (it may still be binding): the engine ID and boots
// of its report; false when no answer came.
bool discoverListener(uint16_t port, std::string* engineId, int32_t* boots) {
  // Sends an unauthenticated Get with the reportable flag and no user, up to 50 times at 200 ms
  // intervals, and takes the engine ID and boots from the first Report that opens.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ber::V3Header header;
  // The answer's ids are not checked against these; only a Report type is accepted.
  header.msgId = 4711;
  header.flags = ber::kFlagReportable;
  ber::Message get;
  get.version = ber::kVersion3;
  get.type = ber::PduType::Get;
  get.requestId = 17;
  std::vector<uint8_t> scratch(2048), room(4096), answer(65536);
  std::span<const uint8_t> out;
  bool answered = false;
  // If sealing fails nothing is sent and the function returns false.
  if (usm::sealMessage(header, {}, "", "", get, 0, scratch, room, &out) == ber::kAsnOk) {
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
      ::sendto(fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      pollfd p{fd, POLLIN, 0};
      // A time-out or poll error leads to the next attempt.
      if (::poll(&p, 1, 200) != 1) continue;
      const ssize_t n = ::recv(fd, answer.data(), answer.size(), 0);
      ber::Message report;
      usm::OpenedMessage opened;
      ber::AsnError error = ber::kAsnOk;
      if (n > 0 &&
          usm::openMessage({answer.data(), size_t(n)}, [](const ber::UsmParameters&) { return nullptr; }, &report,
                           &opened, &error) == usm::OpenStatus::Opened &&
          report.type == ber::PduType::Report) {
        *engineId = opened.header.usm.engineId;
        *boots = opened.header.usm.engineBoots;
        answered = true;
      }
    }
  }
  ::close(fd);
  return answered;
}

// traplisten answers informs as an engine of its own: the same engine ID at
// every start, its boots one more at each (kept in zuzavi's state folder),
// so that a sender that remembers them gets back into the time window after
// a restart. A damaged state file starts the count again; at the highest
// boots the count stays.
TEST_F(V3ToolTest, InformBootsCountTheListenersStarts) {
  // The listener's state lives under the XDG_STATE_HOME given to the tool at each start.
  const std::string state = dir_ + "/state";
  const std::string file = state + "/zuzavi/trap-engine";
  const User& u = userNamed("sha_aes");
  const std::vector<std::string> env = {"SNMPCONFPATH=" + dir_ + "/conf", "SNMP_PERSISTENT_DIR=" + dir_ + "/conf"};
  // Empty until the first start; later starts must report the same ID.
  std::string engineId;  // of the first start
  // Order matters: each start depends on the file the previous left. Boots go 1, 2, 3, back to 1
  // after a damaged file, 2, back to 1 after an oversized file, and stay at 2147483647 at the
  // limit.
  struct Start {
    const char* what;
    int damage;  // 0: the file as the last start left it; 1: damaged text; 2: too long; 3: at the highest boots
    int32_t boots;
  } starts[] = {
      {"first start, no state folder", 0, 1},
      {"second start", 0, 2},
      {"third start", 0, 3},
      {"damaged file", 1, 1},
      {"after a damaged file", 0, 2},
      {"too long file", 2, 1},
      {"at the highest boots", 3, 2147483647},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    if (s.damage == 1) std::ofstream(file, std::ios::trunc) << "engineID=80zz\nboots=x\n";
    // 1 << 20 newlines: a file of one mebibyte.
    if (s.damage == 2) std::ofstream(file, std::ios::trunc) << std::string(1 << 20, '\n');
    if (s.damage == 3) {
      std::string hex;
      // Lowercase hex without separators, unlike hexOf, holding the first start's engine ID so the
      // file is accepted and only boots is at the limit.
      for (unsigned char c : engineId) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
      }
      std::ofstream(file, std::ios::trunc) << "engineID=" << hex << "\nboots=2147483647\n";
    }
    const uint16_t port = testsupport::freeUdpPort();
    // env gives the tool XDG_STATE_HOME and HOME inside the test folder, so its state file is the
    // one at file.
    enginetest::ToolProcess tool({"env", "XDG_STATE_HOME=" + state, "HOME=" + dir_, ZUZAVI_PROGRAM, "-n",
                                  "usm " + u.usm() + "; traplisten " + std::to_string(port)},
                                 dir_ + "/traps.txt");
    std::string id;
    int32_t boots = 0;
    // Discovered before the inform so the test sees the boots the listener reports.
    ASSERT_TRUE(discoverListener(port, &id, &boots)) << tool.output();
    if (engineId.empty()) engineId = id;
    EXPECT_EQ(id, engineId);
    EXPECT_EQ(boots, s.boots);
    // net-snmp's sender takes that clock and has its inform answered.
    std::vector<std::string> argv = {"snmpinform", "-On", "-m", "", "-M", dir_ + "/conf", "-r", "1", "-t", "2"};
    const auto security = u.netsnmp();
    argv.insert(argv.end(), security.begin(), security.end());
    argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port), "4242", ".1.3.6.1.6.3.1.1.5.3",
                             ".1.3.6.1.2.1.1.5.0", "s", s.what});
    std::string out;
    EXPECT_EQ(runProgram(argv, &out, env), 0) << out;
    ASSERT_TRUE(tool.waitForLines(2, std::chrono::milliseconds(5000))) << tool.output();
    EXPECT_NE(tool.output().find(s.what), std::string::npos) << tool.output();
    // Interrupting must end the tool with status 0.
    EXPECT_EQ(tool.interrupt(std::chrono::milliseconds(5000)), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // After each start the state file must be readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // The folders it made are its owner's only.
  for (const std::string& folder : {state, state + "/zuzavi"}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
}

// The agent restarts between two requests of one engine: its boots go up,
// the first request after it draws a notInTimeWindow report, and the engine
// resynchronises and asks again without a word.
class V3EngineTest : public EngineTest {};

TEST_F(V3EngineTest, RestartedAgentIsResynchronised) {
  SnmpdFixture& snmpd = v3Agent();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  const User& u = userNamed("sha_aes");
  const std::string get = "get .1.3.6.1.2.1.1.5.0";
  // Sets agent, version and user; the second run gives only the get, so it relies on these
  // settings lasting between run calls.
  const std::string first = run("agent 127.0.0.1; port " + std::to_string(snmpd.port()) +
                                "; timeout 2; retry 1; version 3; usm " + u.usm() + "; " + get);
  ASSERT_NE(first.find("sysName.0"), std::string::npos) << first;
  ASSERT_TRUE(snmpd.restart()) << snmpd.error();
  const std::string second = run(get);
  EXPECT_NE(second.find("sysName.0"), std::string::npos) << second;
  // The resynchronisation after the restart must leave no warning.
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
