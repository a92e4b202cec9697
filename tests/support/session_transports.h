// The SNMP sessions of a test, handed a transport of the test's own: UDP as
// in the program, with every session opened recorded, every request
// datagram counted, the tries cut short and closes failed on demand.
//
//   testsupport::SessionTransports sessions;   // a fixture member
//   sessions.setDefaultPort(agent.port());
//   sessions.setTryTimeout(40);                // a silent agent costs 40 ms a try
//   ... requests ...
//   EXPECT_EQ(sessions.datagramsSent(), 4u);
//
// While one lives it is the process's session settings
// (SnmpMgrSetSessionSettings); at its end the settings it found come back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/snmpmgr/snmp_mgr.h"

namespace testsupport {

class SessionTransports {
 public:
  struct Open {
    std::string agent;
    std::string community;
    int timeoutMs = 0;  // as the opener asked, before setTryTimeout
    int retries = 0;
  };

  SessionTransports();
  ~SessionTransports();
  SessionTransports(const SessionTransports&) = delete;
  SessionTransports& operator=(const SessionTransports&) = delete;

  // The port of agent texts without one (161 at the start).
  void setDefaultPort(uint16_t port);
  // Each try of the sessions opened from now on waits at most ms; -1: the
  // timeouts their openers ask.
  void setTryTimeout(int ms);
  // The next n sessions closed release their transport and report failure.
  void failNextCloses(int n);
  // While on, every session opened is recorded.
  void setRecording(bool on);
  std::vector<Open> recordedOpens() const;
  // Request datagrams sent since the last reset (retries included).
  uint64_t datagramsSent() const;
  // Clears the records and the count, and restores the openers' timeouts,
  // clean closes and recording off; the default port stays.
  void reset();

  struct State;

 private:
  void install();

  std::shared_ptr<State> state_;
  SnmpSessionSettings found_;
  uint16_t defaultPort_ = 161;
  int tryTimeoutMs_ = -1;
};

}  // namespace testsupport
