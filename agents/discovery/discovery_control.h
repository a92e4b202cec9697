// What the Agents page shares with its two worker threads.
//
// The threads never touch a widget. Whatever they read from or write to the
// page runs on the GUI thread: CallOnPage waits for the answer, PostToPage
// does not. Both go through the page pointer held here, which the page clears
// when it is destroyed; calls queued for a page that has gone are dropped
// (Qt discards the events of a deleted receiver) and CallOnPage then gives
// false, so a worker that outlives its page ends quietly.
//
// The control is held by the page and by every thread it starts (shared), so
// it outlives both.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "agents/discovery/discovery_timings.h"
#include "agents/discovery/lookup_wait.h"
#include "agents/discovery/worker_gate.h"
#include "platform/icmp/icmp_socket.h"

class CAutoDiscoveryPage;

class CDiscoveryControl {
 public:
  explicit CDiscoveryControl(CAutoDiscoveryPage* page) : page_(page) {}

  // The page is going away: no call reaches it from now on.
  void DetachPage();

  // Runs fn on the GUI thread with the page (directly when called there) and
  // waits until it ran. False when the page is gone.
  bool CallOnPage(const std::function<void(CAutoDiscoveryPage&)>& fn);
  // Queues fn for the GUI thread; dropped when the page has gone.
  void PostToPage(std::function<void(CAutoDiscoveryPage&)> fn);

  // Set once when the page shuts down.
  std::atomic<bool> shutdown{false};
  // Makes the status monitor abandon its current cycle.
  std::atomic<bool> restart{false};
  // Monitored agents found unreachable in the current status cycle; negative
  // right after a fresh cycle was asked for.
  std::atomic<int> offlineTally{0};

  // The status monitor's stop and pause.
  CWorkerGate statusGate;
  // The one lookup the sweep waits for.
  CLookupWait lookup;

  // Fixed before a thread starts, read-only afterwards.
  DiscoveryTimings timings;
  IcmpSocketFactory icmpSocketFactory;

 private:
  std::mutex pageMutex_;
  CAutoDiscoveryPage* page_;
};
