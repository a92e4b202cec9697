// The status monitor: pings the monitored agents of the list, cycle after
// cycle, on a thread of its own from the page's set-up to its shutdown, and
// reports each answer and each cycle's tally of unreachable agents.
//
// The page publishes the rows' addresses and Monitor states (SetTargets)
// whenever they change; the thread takes its copy under a mutex at the start
// of each cycle and pings every monitored row of it at once, so a cycle
// lasts the pause before it and the tries of its slowest address, however
// many rows there are. Nothing of the thread waits for the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/discovery/discovery_timings.h"
#include "platform/icmp/icmp_socket.h"
#include "platform/worker/worker_thread.h"

struct CStatusTarget {
  std::string address;
  bool monitor = false;
  // Names the row to the page whatever happens to the list meanwhile
  // (rows sorted, added or removed before the answer arrives).
  uint64_t key = 0;
};

// Called on the monitor's thread; each passes its values on to the page's
// thread.
struct CStatusReport {
  // A cycle starts; the tally of the one before (negative: none to show).
  std::function<void(int tally)> cycleStarted;
  // The ping of the address of the target with this key answered or not.
  std::function<void(uint64_t key, std::string address, bool replied)> answered;
  // The monitor cannot run (the message for the operator); the thread ends.
  std::function<void(std::string message)> failed;
};

class CStatusMonitor {
 public:
  CStatusMonitor();
  // Shuts the thread down (bounded).
  ~CStatusMonitor();
  CStatusMonitor(const CStatusMonitor&) = delete;
  CStatusMonitor& operator=(const CStatusMonitor&) = delete;

  void Start(const DiscoveryTimings& timings, IcmpSocketFactory icmpSocketFactory, CStatusReport report);
  void SetTargets(std::vector<CStatusTarget> targets);

  // Holds the thread at its next wait (a cycle under way is given up);
  // works before Start too.
  void Pause();
  void Resume();
  bool IsPaused() const;
  // The OffLine tally is left out for one cycle and the current cycle ends
  // at its next monitored row.
  void StartFreshCycle();

  void RequestStop();
  // Stops the thread and waits up to bound; true when it has ended.
  bool Shutdown(std::chrono::milliseconds bound);
  bool Running() const { return thread_.Started() && !thread_.Finished(); }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  worker::WorkerThread thread_;
};
