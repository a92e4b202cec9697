// The seam between the command interpreter and the SNMP engine.
//
// The interpreter parses the request commands (get, query, getnext, qnext,
// walk, mquery, bulk, getbulk, set, traplisten), checks their variable lists
// against the MIB database and hands each run to the registered engine. It
// owns the repeat loop around the engine (repeat setting) and the superuser
// check of traplisten. Without an engine the commands warn and do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class ZuzaviRequestKind { Get, GetNext, GetBulk, Walk, Bulk, Set, TrapListen };

// Value type codes, as the engine stores them with every value.
enum ZuzaviValueType : int {
  ZUZAVI_TYPE_NONE = 0,  // not named in the command: set takes it from the MIB
  ZUZAVI_TYPE_INTEGER = 1,
  ZUZAVI_TYPE_BIT_STRING = 2,
  ZUZAVI_TYPE_OCTET_STRING = 3,
  ZUZAVI_TYPE_OBJECT_IDENTIFIER = 4,
  ZUZAVI_TYPE_NULL = 5,
  ZUZAVI_TYPE_IP_ADDRESS = 6,
  ZUZAVI_TYPE_COUNTER = 7,
  ZUZAVI_TYPE_GAUGE = 8,
  ZUZAVI_TYPE_TIME_TICKS = 9,
  ZUZAVI_TYPE_OPAQUE = 10,
  ZUZAVI_TYPE_NSAP_ADDRESS = 11,
  ZUZAVI_TYPE_COUNTER64 = 12,
  ZUZAVI_TYPE_UINTEGER32 = 13,
};

// One variable of a request command, in the order given.
struct ZuzaviRequestVariable {
  std::vector<uint32_t> oid;
  int type = ZUZAVI_TYPE_NONE;  // set only: the "-type" given before it
  std::string text;             // the argument as typed
};

struct ZuzaviRequest {
  ZuzaviRequestKind kind = ZuzaviRequestKind::Get;
  std::string commandWord;      // the command word as typed
  std::vector<ZuzaviRequestVariable> variables;  // empty for traplisten
  int trapPort = 0;             // traplisten: the port named, 0 for the default
};

// Runs one request command; returns the engine's result (0 answered without
// error). Called under the library lock, on the thread of mib_run_command.
using ZuzaviRequestRunner = std::function<int(const ZuzaviRequest&)>;

// Registers the engine; an empty function removes it.
void zuzavi_set_request_runner(ZuzaviRequestRunner runner);
bool zuzavi_has_request_runner();
int zuzavi_run_request(const ZuzaviRequest& request);

// Asks a running repeat loop or trap listener to stop at its next check
// (safe from a signal handler); mib_run_command clears it at the start of
// every command line.
void zuzavi_request_stop();
bool zuzavi_stop_requested();
void zuzavi_clear_stop();
