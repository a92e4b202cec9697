// An SNMP agent of the tests' own on 127.0.0.1 that answers each request the
// way a case tells it: wrong ids, answers from another port, damaged
// messages, wrong PDU types, odd binding lists, walks that never advance.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mibdb/ber/snmp_ber.h"

class ScriptedAgent {
 public:
  struct Reply {
    std::vector<uint8_t> bytes;
    bool fromOtherPort = false;  // sent from a second socket of the agent
  };
  // Called for every decoded request (the count of earlier requests given);
  // returns what to send back, in order.
  using Behaviour = std::function<std::vector<Reply>(const ber::Message& request, int seen)>;

  // The agent reads requests of the given message version (ber::kVersion1,
  // ber::kVersion2c or ber::kAnyVersion); others go unanswered, unread.
  explicit ScriptedAgent(Behaviour behaviour, int32_t version = ber::kVersion1);
  ~ScriptedAgent();
  ScriptedAgent(const ScriptedAgent&) = delete;
  ScriptedAgent& operator=(const ScriptedAgent&) = delete;

  uint16_t port() const { return port_; }
  // The agent as the SNMP manager sessions take it.
  std::string agentText() const { return "127.0.0.1:" + std::to_string(port_); }
  // The requests received so far.
  std::vector<ber::Message> requests() const;
  int requestsSeen() const { return static_cast<int>(requests().size()); }

  // A response that echoes the request (its id and bindings).
  static ber::Message responseTo(const ber::Message& request);
  // The answer a sound agent gives: the request's id and bindings, each
  // binding's value replaced by `value`.
  static ber::Message answerTo(const ber::Message& request, const ber::Value& value, int32_t errorStatus = 0);
  static std::vector<uint8_t> encode(const ber::Message& message);

 private:
  void serve();

  Behaviour behaviour_;
  int32_t version_ = ber::kVersion1;
  int fd_ = -1;
  int otherFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<ber::Message> requests_;
  std::thread thread_;
};
