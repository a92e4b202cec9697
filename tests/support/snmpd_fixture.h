// A private net-snmp agent for tests and benchmarks.
//
// SnmpdFixture starts `snmpd` on 127.0.0.1 on a free UDP port with a
// configuration of its own (read community and write community, both for
// 127.0.0.1 only; sysContact and sysLocation are left out of it so that they
// stay writable), its persistent state in a temporary folder, and stops it by
// its process id. It never binds anything but the loopback address.
//
//   auto& agent = SnmpdFixture::shared();     // one agent per test program
//   ASSERT_TRUE(agent.running()) << agent.error();
//   send to agent.host() : agent.port() with agent.readCommunity()
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class SnmpdFixture {
 public:
  struct Options {
    std::string readCommunity = "public";
    std::string writeCommunity = "private";
    // More lines for the configuration file (e.g. "sysName fixed" makes sysName read-only).
    std::vector<std::string> extraConfig;
    // On udp6:[::1]:PORT instead, the communities for ::1 only.
    bool ipv6 = false;
    // The agent's saved state (engine boots, users) in a folder of its own
    // rather than over the configuration file, so that restart() finds the
    // configuration as written and the state as the agent left it.
    bool separateState = false;
  };

  SnmpdFixture() = default;
  ~SnmpdFixture();
  SnmpdFixture(const SnmpdFixture&) = delete;
  SnmpdFixture& operator=(const SnmpdFixture&) = delete;

  // Starts the agent and waits until it answers a get; false with error() set
  // when snmpd is missing or does not come up within a few seconds.
  bool start(const Options& options);
  bool start() { return start(Options{}); }
  // Stops the agent (SIGTERM, then SIGKILL) and removes its folder.
  void stop();
  // Stops the agent and starts it again on the same port with the same
  // folder: an agent that rebooted (its engine boots one higher).
  bool restart();

  // The agent of this test program, started on first use and stopped at exit.
  static SnmpdFixture& shared();

  bool running() const { return pid_ > 0; }
  const char* host() const { return options_.ipv6 ? "::1" : "127.0.0.1"; }
  uint16_t port() const { return port_; }
  // "127.0.0.1:PORT" or "udp6:[::1]:PORT", the agent argument of the net-snmp tools.
  std::string peer() const;
  const std::string& readCommunity() const { return options_.readCommunity; }
  const std::string& writeCommunity() const { return options_.writeCommunity; }
  pid_t pid() const { return pid_; }
  const std::string& directory() const { return dir_; }
  const std::string& error() const { return error_; }
  // What snmpd has logged so far.
  std::string log() const;

 private:
  bool launch(uint16_t port);
  bool spawn();
  void terminate();
  bool waitUntilAnswering(int timeoutMs);

  Options options_;
  std::string dir_;
  std::string error_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

// A UDP port on 127.0.0.1 that is bound and never answers: requests sent to
// it simply go unanswered (no ICMP port-unreachable either).
class SilentUdpPort {
 public:
  SilentUdpPort();
  ~SilentUdpPort();
  SilentUdpPort(const SilentUdpPort&) = delete;
  SilentUdpPort& operator=(const SilentUdpPort&) = delete;
  uint16_t port() const { return port_; }
  int fd() const { return fd_; }
  // Datagrams that arrived so far (read and discarded).
  int drain();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A UDP port on 127.0.0.1 that was free a moment ago.
uint16_t freeUdpPort();
// The same on ::1.
uint16_t freeUdp6Port();

// Runs a program with an argument list (no shell), its standard output
// captured; extraEnv entries are "NAME=value". Returns the exit status, or
// -1 when the program could not be started.
int runProgram(const std::vector<std::string>& argv, std::string* output,
               const std::vector<std::string>& extraEnv = {});

}  // namespace testsupport
