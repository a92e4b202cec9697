// WalkThread: one walk of the Browser page on a thread of its own.
//
// The walk starts at the identifier the page hands it (the tree's
// selection), reads the default agent when it starts, runs WalkAgent, and
// hands its rows (in blocks) and its end to the page through the page's
// mailbox; it never touches a widget or the page's state. It stops when a
// stop is requested on its token (Stop): each walk has its own, so stopping
// one walk never reaches another.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <string>

#include "browser/walk/walk_agent.h"
#include "browser/walk/walk_row.h"
#include "platform/worker/worker_mailbox.h"
#include "platform/worker/worker_thread.h"
#include "workspace/snmp_agent.h"

// How much one walk may list. An agent that keeps answering with ever larger
// identifiers (or ever larger values) would otherwise take all the memory:
// the walk stops at either bound and says so. The largest real agents serve
// a few hundred thousand variables, so the bounds leave ample room.
struct WalkLimits {
  static constexpr int64_t kMaxRows = 2'000'000;
  // The texts of the rows (identifier, names, value, access), counted in the
  // bytes their characters take on the GUI thread (two per character).
  static constexpr int64_t kMaxTextBytes = int64_t{1} << 30;
  int64_t maxRows = kMaxRows;
  int64_t maxTextBytes = kMaxTextBytes;
};

// How a walk ended.
struct WalkEnd {
  // Which bound of WalkLimits ended the walk.
  enum Limit : int { kNoLimit = 0, kRowLimit, kTextLimit };
  int result = 0;        // WalkResult
  bool noAgent = false;  // no default agent was selected; nothing was sent
  bool stopped = false;  // ended because a stop was seen
  int limit = kNoLimit;  // ended at a bound, the rows up to it listed
  int64_t rows = 0;      // rows handed to the page
  WalkFailure failure;   // why, when result is WALK_RESULT_NO_ANSWER
  std::string fromOid;   // the identifier the walk started at
  CSNMPAgent agent;      // the agent walked
};

// What the page does with a walk's hand-overs, on the GUI thread.
class WalkListener {
 public:
  virtual ~WalkListener() = default;
  virtual void OnWalkRows(uint64_t walkId, const WalkRowBlock& rows) = 0;
  virtual void OnWalkEnded(uint64_t walkId, const WalkEnd& end) = 0;
};

class WalkThread {
 public:
  // Rows are handed over when the oldest has waited this long, so a slow
  // agent's rows still show as they come, while a fast walk hands over a
  // few large blocks: each hand-over scrolls and repaints the grid, which
  // costs more than the rows themselves ...
  static constexpr std::chrono::milliseconds kHandOverAfter{100};
  // ... or when this many are waiting, which bounds the GUI thread's work
  // per hand-over. (The grid itself still grows 200 rows at a time.)
  static constexpr int kBlockRows = 2000;

  WalkThread(uint64_t walkId, std::shared_ptr<worker::WorkerMailbox> mailbox, WalkListener* listener,
             WalkLimits limits = {});
  // Stops the walk without waiting: a thread still running is left to end
  // on its own (it keeps what it uses and reaches the page only through the
  // mailbox). The page waits for its walks, within its bound, before.
  ~WalkThread();
  WalkThread(const WalkThread&) = delete;
  WalkThread& operator=(const WalkThread&) = delete;

  // Walks from the identifier text (the whole MIB when empty).
  void Start(std::string fromOid);
  // Asks this walk to stop; the pending request is abandoned.
  void Stop() { thread_.RequestStop(); }
  // Waits up to bound for the thread to end; true (and joined) when it did.
  bool Wait(std::chrono::milliseconds bound) { return thread_.Wait(bound); }
  // The thread has done its work (it may still be leaving).
  bool Finished() const { return thread_.Finished(); }
  uint64_t Id() const { return id_; }

 private:
  uint64_t id_;
  std::shared_ptr<worker::WorkerMailbox> mailbox_;
  WalkListener* listener_;
  WalkLimits limits_;
  worker::WorkerThread thread_;
};
