// Reads a whole MIB table from an agent, row by row: each request asks for
// the next value of every column that still has rows (getbulk with version
// 2c, getnext with version 1), so rows come complete and in index order and
// a sparse column just leaves its cells empty. A column ends when its answer
// leaves the column, is an exception, or does not increase.
//
// Runs on a worker thread of its own; rows go to the sink in blocks at most
// every kRowInterval ms, texts already rendered (values as the Browser page
// renders them, readable_text.h; the index decoded by the entry's INDEX
// clause).
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "mibdb/tables/table_index.h"
#include "platform/worker/worker_thread.h"

struct CTableRowData {
  std::vector<uint32_t> index;  // the index sub-identifiers
  std::string indexText;        // decoded, or dotted when they do not fit the clause
  std::vector<std::string> cells;
  // The tip of each cell (an identifier value's number); empty when no
  // cell of the row has one.
  std::vector<std::string> tips;
};

enum TableReadResult : int {
  kTableReadComplete = 0,
  kTableReadStopped = 1,
  kTableReadNoAnswer = 2,  // no answer within the retries
  kTableReadNoSession = 3, // the agent's address does not resolve
  kTableReadError = 4,     // an error status other than the end of the agent's view
  kTableReadTooLarge = 5,  // more rows than the request allows; those read are shown
};

struct CTableReadRequest {
  std::string agent;      // address or host name, optionally ":port"
  std::string community;
  std::vector<std::vector<uint32_t>> columns;  // identifiers of the column objects
  std::vector<CTableIndexPart> index;          // empty: show the index dotted
  int timeoutMs = 4000;
  int retries = 3;
  // An agent may answer a table without end; the read stops after this many rows.
  size_t maxRows = 200000;
};

class CTableReader {
 public:
  static constexpr int kRowInterval = 100;
  // Bindings asked in one getbulk (columns x repetitions), and the most
  // repetitions: enough to fill a large datagram without tripping tooBig.
  static constexpr int kBulkBindings = 200;
  static constexpr int kMaxRepetitions = 50;

  using RowsSink = std::function<void(std::vector<CTableRowData>)>;
  // agentProblem: why an SNMPv3 agent turned the read away (kTableReadNoAnswer
  // only; SnmpMgrLastProblem), empty otherwise.
  using EndSink = std::function<void(int result, std::string agentProblem)>;

  CTableReader() = default;
  ~CTableReader() { Stop(); }
  CTableReader(const CTableReader&) = delete;
  CTableReader& operator=(const CTableReader&) = delete;

  // Starts the thread; both sinks are called on it and own what they use.
  void Start(CTableReadRequest request, RowsSink rows, EndSink end);
  // Abandons the pending request at once and joins the thread (within the
  // toolkit's bound).
  void Stop() { thread_.Shutdown(); }
  // Asks the thread to end without waiting for it; the end sink follows.
  void RequestStop() { thread_.RequestStop(); }
  bool Running() const { return !thread_.Finished(); }

  // The whole read on the calling thread (the thread's body); it ends as
  // stopped once a stop is requested on the token. *agentProblem as for the
  // end sink.
  static int Read(const CTableReadRequest& request, std::stop_token stop, const RowsSink& rows,
                  std::string* agentProblem = nullptr);

 private:
  worker::WorkerThread thread_;
};
