// An ICMP socket for tests: the system's socket, with every destination
// recorded (or, without a system socket, none at all: the open fails as the
// system's does, with its reasons).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/icmp/icmp_socket.h"

class EchoRecord {
 public:
  void add(uint32_t address);
  // Dotted texts of the destinations so far, in order.
  std::vector<std::string> destinations() const;
  void clear();
  // A factory whose sockets record here.
  IcmpSocketFactory factory();

 private:
  mutable std::mutex mutex_;
  std::vector<uint32_t> sent_;
};
