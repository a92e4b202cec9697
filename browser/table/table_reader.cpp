/*
 * Walks a table's columns with get-next or get-bulk requests and hands finished rows to a sink.
 * Each column keeps a cursor. Every request asks for the cursors of unfinished columns, and the
 * answers move those cursors and fill cells of rows keyed by index. A column ends on an exception
 * value, on leaving its prefix, or on an identifier that does not increase. Rows at or below the
 * lowest open cursor are complete and are handed over at most once per kRowInterval. The read ends
 * complete, stopped, unanswered, in error, or too large.
 */
#include "browser/table/table_reader.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/readable_text.h"
#include "snmp/request/agent_request.h"

namespace {

using Ids = std::vector<uint32_t>;

struct Column {
  Ids prefix;
  // Starts equal to the prefix, so the first get-next returns the column's first instance.
  Ids cursor;     // the last identifier answered for it
  bool done = false;
};

// A binding list of NULL values for the identifiers, released on scope exit.
struct VarList {
  SnmpVarBindList list{nullptr, 0};
  ~VarList() { SnmpUtilVarBindListFree(&list); }
  // Frees the previous list first, so one VarList serves every request; at least one binding is
  // allocated even when len is zero.
  void set(const std::vector<const Ids*>& oids) {
    SnmpUtilVarBindListFree(&list);
    list.list = static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind) * std::max<size_t>(1, oids.size())));
    list.len = static_cast<uint32_t>(oids.size());
    for (size_t i = 0; i < oids.size(); ++i) {
      AsnObjectIdentifier source{static_cast<uint32_t>(oids[i]->size()), const_cast<uint32_t*>(oids[i]->data())};
      list.list[i].name = {0, nullptr};
      SnmpUtilOidCpy(&list.list[i].name, &source);
      list.list[i].value = {};
      list.list[i].value.asnType = ASN_NULL;
    }
  }
};

bool startsWith(const AsnObjectIdentifier& oid, const Ids& prefix) {
  // The identifier must be strictly longer than the prefix, so the column object itself, with no
  // index, does not count.
  if (oid.idLength <= prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), oid.ids);
}

bool isException(uint8_t type) {
  return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
         type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

struct SessionCloser {
  void operator()(SnmpMgrSession* s) const { SnmpMgrClose(s); }
};

}  // namespace

int CTableReader::Read(const CTableReadRequest& request, std::stop_token stop, const RowsSink& sink,
                       std::string* agentProblem) {
  std::unique_ptr<SnmpMgrSession, SessionCloser> session(
      SnmpMgrOpen(request.agent.c_str(), request.community.c_str(), request.timeoutMs, request.retries));
  if (!session) return kTableReadNoSession;
  // The stop token becomes the session's abandon check.
  SnmpMgrSetAbandonCheck(session.get(), [&stop] { return stop.stop_requested(); });

  std::vector<Column> columns;
  for (const auto& c : request.columns) columns.push_back({c, c, false});
  std::map<Ids, CTableRowData> rows;
  std::vector<CTableRowData> ready;
  size_t rowsDone = 0;
  auto lastHandOver = std::chrono::steady_clock::now();
  // The bulk repetition cap; each tooBig answer halves it.
  int repetitions = kMaxRepetitions;
  bool firstRequest = true;
  VarList vars;

  // Creates each row once, with one empty cell per column, and decodes its index text with the
  // request's index description, or with none when the request has none.
  auto newRow = [&](const Ids& index) -> CTableRowData& {
    auto [it, added] = rows.try_emplace(index);
    if (added) {
      it->second.index = index;
      it->second.cells.resize(columns.size());
      if (request.index.empty())
        DecodeTableIndex({}, index.data(), index.size(), &it->second.indexText);
      else
        DecodeTableIndex(request.index, index.data(), index.size(), &it->second.indexText);
    }
    return it->second;
  };

  while (!stop.stop_requested()) {
    std::vector<size_t> active;
    std::vector<const Ids*> asked;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (!columns[c].done) {
        active.push_back(c);
        asked.push_back(&columns[c].cursor);
      }
    }
    if (active.empty()) break;
    vars.set(asked);
    AsnInteger32 errorStatus = 0, errorIndex = 0;
    bool answered;
    // The first request is always get-next, even for a version 2 agent, because it settles the
    // version.
    const bool bulk = !firstRequest && SnmpMgrGetVersion(session.get()) != SNMP_VERSION_1;
    if (bulk) {
      // Spreads kBulkBindings across the active columns, with at least one and at most the current
      // cap repetitions per column.
      int reps = std::clamp(kBulkBindings / int(active.size()), 1, repetitions);
      answered = SnmpMgrRequestBulk(session.get(), 0, reps, &vars.list, &errorStatus, &errorIndex);
    } else {
      // The first request finds the agent's version when it is not known yet.
      answered = firstRequest ? SnmpAgentRequest(session.get(), request.agent, SNMP_PDU_GETNEXT, &vars.list,
                                                 &errorStatus, &errorIndex)
                              : SnmpMgrRequest(session.get(), SNMP_PDU_GETNEXT, &vars.list, &errorStatus, &errorIndex);
    }
    firstRequest = false;
    // Stop is checked after each request, so a stop during the wait reports stopped rather than no
    // answer.
    if (stop.stop_requested()) return kTableReadStopped;
    if (!answered) {
      if (agentProblem) *agentProblem = SnmpMgrLastProblem(session.get());
      return kTableReadNoAnswer;
    }
    // The same request is sent again with half the cap; at cap 1, or for get-next, tooBig falls
    // through to the error return.
    if (errorStatus == SNMP_ERRORSTATUS_TOOBIG && bulk && repetitions > 1) {
      repetitions = std::max(1, repetitions / 2);
      continue;
    }
    if (errorStatus == SNMP_ERRORSTATUS_NOSUCHNAME) {
      // Version 1: the variable at errorIndex has nothing after it.
      if (errorIndex >= 1 && size_t(errorIndex) <= active.size()) {
        columns[active[size_t(errorIndex) - 1]].done = true;
        continue;
      }
      break;
    }
    if (errorStatus != 0) return kTableReadError;

    const size_t n = vars.list.len;
    if (n == 0) return kTableReadError;
    for (size_t i = 0; i < n; ++i) {
      // Bulk answers repeat one binding per active column, so with 3 active columns, binding 4
      // belongs to the second column.
      Column& column = columns[active[i % active.size()]];
      // Once a column ends, its later repetitions in the same answer are skipped.
      if (column.done) continue;
      const SnmpVarBind& b = vars.list.list[i];
      const bool increasing =
          std::lexicographical_compare(column.cursor.begin(), column.cursor.end(), b.name.ids, b.name.ids + b.name.idLength);
      if (isException(b.value.asnType) || !startsWith(b.name, column.prefix) || !increasing) {
        column.done = true;
        continue;
      }
      column.cursor.assign(b.name.ids, b.name.ids + b.name.idLength);
      Ids index(b.name.ids + column.prefix.size(), b.name.ids + b.name.idLength);
      CTableRowData& row = newRow(index);
      // The column's position comes from its address in the vector.
      const size_t at = size_t(&column - columns.data());
      ReadableValue shown = ReadableSnmpValue(b.name, b.value);
      row.cells[at] = std::move(shown.text);
      // The tips list is sized only for rows that have at least one tip.
      if (!shown.tip.empty()) {
        row.tips.resize(columns.size());
        row.tips[at] = std::move(shown.tip);
      }
    }
    // A get-next answer must carry exactly one binding per column asked.
    if (!bulk && n != active.size()) return kTableReadError;

    // Every unfinished column has answered all rows up to its position, so
    // rows up to the lowest position are complete.
    bool anyOpen = false;
    Ids lowest;
    for (const Column& c : columns) {
      if (c.done) continue;
      // A cursor still equal to its prefix gives an empty index, which sorts before every row, so
      // nothing is handed over yet.
      Ids index(c.cursor.begin() + long(std::min(c.cursor.size(), c.prefix.size())), c.cursor.end());
      if (!anyOpen || index < lowest) lowest = std::move(index);
      anyOpen = true;
    }
    // upper_bound includes the row equal to the lowest cursor, since that column has already
    // answered it; with no open column, every row is complete.
    auto end = anyOpen ? rows.upper_bound(lowest) : rows.end();
    for (auto it = rows.begin(); it != end;) {
      ready.push_back(std::move(it->second));
      it = rows.erase(it);
      ++rowsDone;
    }
    // Rows complete and rows begun both count, so a column that races
    // ahead of a slow one cannot grow the read without end either.
    if (rowsDone + rows.size() > request.maxRows) {
      // With maxRows 100, rowsDone 105 and 20 rows ready, 5 are cut and 15 are handed over; when
      // rowsDone is within maxRows, nothing ready is cut and only the rows begun are dropped.
      const size_t over = std::min(ready.size(), rowsDone > request.maxRows ? rowsDone - request.maxRows : 0);
      ready.resize(ready.size() - over);
      if (!ready.empty()) sink(std::move(ready));
      return kTableReadTooLarge;
    }
    auto now = std::chrono::steady_clock::now();
    // Complete rows wait in ready until kRowInterval has passed since the last hand-over.
    if (!ready.empty() && now - lastHandOver >= std::chrono::milliseconds(kRowInterval)) {
      sink(std::exchange(ready, {}));
      lastHandOver = now;
    }
  }
  if (stop.stop_requested()) return kTableReadStopped;
  // Rows still open when the walk ends are handed over in index order, some cells possibly empty.
  for (auto& [index, row] : rows) ready.push_back(std::move(row));
  if (!ready.empty()) sink(std::move(ready));
  return kTableReadComplete;
}

void CTableReader::Start(CTableReadRequest request, RowsSink rows, EndSink end) {
  // The request and both sinks move into the task; end is called once, after Read returns, with
  // its result and the agent's problem text.
  thread_.Start([request = std::move(request), rows = std::move(rows), end = std::move(end)](std::stop_token stop) {
    std::string agentProblem;
    const int result = Read(request, stop, rows, &agentProblem);
    end(result, std::move(agentProblem));
  });
}
