// One sample of one graphed point: what the poller reads from the agent and
// the value it plots. Runs on the poll worker; everything it needs comes in
// the job, copied on the GUI thread, and everything it changes goes back in
// the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snmp/probes/hc_utilization.h"
#include "workspace/mib_data.h"

enum class PointMetric { Variable, Utilization, ErrorRatio };

// How a plain variable's readings are plotted, by its MIB syntax.
enum class VariableKind {
  Signed,     // INTEGER, Integer32: the value
  Unsigned,   // UInteger32 (and anything else): the value
  Counter32,  // Counter, Counter32: the increase, modulo 2^32
  Counter64,  // Counter64: the increase, modulo 2^64
};

// The readings of a Counter64 variable, which do not fit the sample state's
// 32-bit fields (kept beside it, as the 64-bit traffic history is).
struct CWideCounter {
  uint64_t current = 0;
  uint64_t previous = 0;
};

struct PointJob {
  int row = -1;               // the grid row the point came from
  std::string address;        // agent address (IP Address cell)
  std::string community;      // Read Community cell
  std::string oid;            // OID cell, without instance
  std::string metricName;     // MIB Variable cell ("Utilization", "Error ratio" or a name)
  std::string instance;       // from the Interface cell ("0" for a scalar)
  PointMetric metric = PointMetric::Variable;
  int pollingRate = 0;        // seconds: the nominal interval of the performance figures
  CMibData sample;            // the point's sample state as it stood
  CHcTrafficSample hc;        // its 64-bit traffic history ("Utilization")
  CWideCounter wide;          // its Counter64 readings
};

struct PointResult {
  int row = -1;
  // Whether the plain variable was read; performance figures are always
  // given (a failed counter reading recomputes from the last differences).
  bool read = false;
  double plotted = 0;
  std::string valueText;      // for the Get Value cell; empty when not read
  CMibData sample;            // the updated sample state
  CHcTrafficSample hc;
  CWideCounter wide;
};

// The metric of a MIB Variable cell text.
PointMetric MetricOf(const std::string& variableText);

// Reads the point once and computes its plotted value:
//   plain variable: OID.instance is read; a counter (by its MIB syntax)
//     plots its increase since the previous reading (modular across a wrap),
//     any other type its value. A failed read or a text that is not a whole
//     number keeps the previous reading: a counter then plots 0, another
//     variable its last value.
//   "Utilization" / "Error ratio": the interface figure in percent; the
//     utilization by the 64-bit counters while the agent offers them (a fast
//     link wraps the 32-bit ones within one polling period).
PointResult SamplePoint(const PointJob& job);

// The kind of a variable by the syntax kind of its MIB record.
VariableKind VariableKindOf(int syntaxKind);

// The plain-variable arithmetic, apart from the network: takes the value
// text read (nullptr when the read failed) into the sample (a Counter64 into
// wide) and gives the plotted value.
double TakeVariableReading(CMibData& sample, CWideCounter& wide, const char* valueText, VariableKind kind);
