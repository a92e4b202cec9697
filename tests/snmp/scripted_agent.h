// A misbehaving SNMP agent on 127.0.0.1 for the session layer's tests: each
// request it receives is handed to a script, which answers through the
// agent's socket, through a second socket on another port, or not at all.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mibdb/ber/snmp_message.h"

class ScriptedAgent {
 public:
  struct Reply {
    std::vector<uint8_t> bytes;
    bool fromOtherPort = false;
  };
  // Gets the decoded request; gives the datagrams to send back, in order.
  using Script = std::function<std::vector<Reply>(const ber::Message& request)>;

  explicit ScriptedAgent(Script script);
  ~ScriptedAgent();

  uint16_t port() const { return port_; }
  std::string agentText() const { return "127.0.0.1:" + std::to_string(port_); }
  int requestsSeen() const { return seen_; }

  // The answer a sound agent gives: the request's id and bindings, each
  // binding's value replaced by `value`.
  static ber::Message answerTo(const ber::Message& request, const ber::Value& value, int32_t errorStatus = 0);
  static std::vector<uint8_t> encode(const ber::Message& message);

 private:
  void run();

  Script script_;
  int fd_ = -1;
  int otherFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  std::thread thread_;
};
