// An SNMP agent of the tests' own on 127.0.0.1 that answers each request the
// way a case tells it: wrong ids, answers from another port, damaged
// messages, wrong PDU types, odd binding lists.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "mibdb/ber/snmp_ber.h"

class HostileAgent {
 public:
  struct Reply {
    std::vector<uint8_t> bytes;
    bool fromOtherPort = false;  // sent from a second socket of the agent
  };
  // Called for every decoded request (the count of earlier requests given);
  // returns what to send back, in order.
  using Behaviour = std::function<std::vector<Reply>(const ber::Message& request, int seen)>;

  explicit HostileAgent(Behaviour behaviour);
  ~HostileAgent();
  HostileAgent(const HostileAgent&) = delete;
  HostileAgent& operator=(const HostileAgent&) = delete;

  uint16_t port() const { return port_; }
  // The requests received so far.
  std::vector<ber::Message> requests() const;

  // A response that echoes the request (its id and bindings).
  static ber::Message responseTo(const ber::Message& request);
  static std::vector<uint8_t> encode(const ber::Message& message);

 private:
  void serve();

  Behaviour behaviour_;
  int fd_ = -1;
  int otherFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<ber::Message> requests_;
  std::thread thread_;
};
