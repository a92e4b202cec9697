// Host names of trap senders, looked up on a thread of their own so that a
// slow or dead name server never holds up the receiving of traps.
//
// Find answers at once from what is known; an address not known yet is
// queued for lookup and answers empty. Names found later are handed out by
// TakeFound, so the window can fill in rows that came first. The lookup
// thread keeps its state alive by itself: Stop never waits for a pending
// lookup (it may take the name server's whole timeout).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/worker/worker_thread.h"

class CHostNameCache {
 public:
  // Addresses remembered before the cache starts over, and queued at most:
  // a flood from many senders must not grow either without end.
  static constexpr size_t kMaxNames = 1024;
  static constexpr size_t kMaxQueued = 256;
  // How long Stop waits for a thread that is between lookups to leave; one
  // in a lookup is left to end by itself.
  static constexpr std::chrono::milliseconds kStopWait{50};

  CHostNameCache();
  ~CHostNameCache();
  CHostNameCache(const CHostNameCache&) = delete;
  CHostNameCache& operator=(const CHostNameCache&) = delete;

  // The name of an address given as text (dotted IPv4 or IPv6); empty
  // while unknown or when it has none.
  std::string Find(const std::string& address);
  // Names found since the last call: address as given to Find, and name.
  std::vector<std::pair<std::string, std::string>> TakeFound();
  void Stop();

  // Shared with the lookup thread.
  struct State;

 private:
  std::shared_ptr<State> state_;
  worker::WorkerThread thread_;
};
