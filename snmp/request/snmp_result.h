// Result codes, request kinds and request profiles of the SNMP request layer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The result of every operation; 0 is success.
enum SnmpResult : int {
  SNMP_RESULT_OK = 0,             // answered with error status 0; the walk ended normally
  SNMP_RESULT_BAD_OID = 1,        // an identifier text does not convert
  SNMP_RESULT_NO_MEMORY = 2,      // the variable list cannot be grown
  SNMP_RESULT_NO_SESSION = 3,     // the session cannot be opened
  SNMP_RESULT_NO_ANSWER = 4,      // no answer within the retries, or an error status
  SNMP_RESULT_CLOSE_FAILED = 5,   // the session close failed (replaces the request's code)
  // A set whose value text does not convert for its type (or whose type has
  // no text conversion): nothing was sent. Callers tell the operator the
  // value is wrong, not that the agent is silent.
  SNMP_RESULT_BAD_VALUE = 8,
};

// Request kinds, as callers pass them.
enum SnmpRequestKind : int {
  SNMP_KIND_GET = 1,
  SNMP_KIND_GETNEXT = 2,
  SNMP_KIND_SET = 5,
};

// Timing of SnmpRequest, fixed per caller: the standard profile for the Graph
// page, the browser profile for the Browser page, the probe profile (fast or
// thorough) for ProbeSysObjectId.
enum class SnmpRequestProfile { Standard, Browser, ProbeFast, ProbeThorough };

struct SnmpTiming {
  int timeoutMs;
  int retries;
};

constexpr SnmpTiming snmpTimingOf(SnmpRequestProfile profile) {
  switch (profile) {
    case SnmpRequestProfile::Browser: return {4000, 3};
    case SnmpRequestProfile::ProbeFast: return {1000, 1};
    case SnmpRequestProfile::ProbeThorough: return {3000, 3};
    case SnmpRequestProfile::Standard: break;
  }
  return {4000, 2};
}

inline constexpr SnmpTiming kSnmpRequestListTiming{3000, 2};
inline constexpr SnmpTiming kSnmpGetListTiming{4000, 2};
inline constexpr SnmpTiming kSnmpWalkCollectTiming{4000, 2};

// Where a walk that collects rows (SnmpWalkCollect) stops at the latest,
// whatever the agent answers: an agent that keeps answering with increasing
// names would otherwise keep it going, and its text growing, for ever.
struct SnmpWalkBounds {
  size_t rows;                     // rows collected
  size_t bytes;                    // of the collected text
  std::chrono::milliseconds time;  // from the walk's start; a request still waiting then is abandoned
};

// The probes' walk of an agent's interface descriptions: ten thousand
// interfaces (the largest chassis list a few thousand), their descriptions of
// at most 255 characters each with room to spare, and half a minute, in which
// even a version-1 agent across a slow link gives a real table whole.
inline constexpr SnmpWalkBounds kSnmpProbeWalkBounds{10000, size_t{4} << 20, std::chrono::seconds(30)};

// How a collecting walk ended.
enum class SnmpWalkEnd {
  Complete,  // the subtree or the agent's view ended, or a request failed
  RowBound,  // rows were still coming when the rows' bound was reached
  ByteBound, // the next row would have taken the text past its bound
  TimeBound, // the time's bound passed while rows were still coming
};
