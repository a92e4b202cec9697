// One sample of one graphed point: what the poller reads from the agent and
// the value it plots. Runs on the poll worker; everything it needs comes in
// the job, copied on the GUI thread, and everything it changes goes back in
// the result.
//
// A point whose reading failed, or whose counter cannot be compared with its
// previous reading (the agent restarted), plots no value: the chart leaves a
// gap there and the page says why in the status bar.
#pragma once

#include <cstdint>
#include <optional>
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

// What a counter point keeps between two readings beside its CMibData, whose
// 32-bit fields and layout stay: the Counter64 readings, whether there is a
// previous reading to count from, the agent's sysUpTime.0 at that reading,
// and the polling periods since it.
struct CCounterHistory {
  uint64_t current = 0;   // Counter64 readings
  uint64_t previous = 0;
  bool primed = false;    // a previous reading is there to count from
  std::optional<uint32_t> upTime;  // sysUpTime.0 (hundredths) at the previous reading
  uint32_t periods = 1;   // polling periods since the previous reading
  bool upTimeRefused = false;  // the agent does not serve sysUpTime.0: not asked again
};

// Why a point plots no value at a tick.
enum class PointGap {
  None,
  NoReading,     // no answer, an error, or a value that is not a whole number
  Restart,       // the agent restarted: its clock or the counter went back
  FirstReading,  // a counter's first good reading: nothing yet to count from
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
  CCounterHistory counter;    // its counter history (plain counter variables)
};

struct PointResult {
  int row = -1;
  std::optional<double> plotted;  // none: a gap in the line
  PointGap gap = PointGap::None;
  std::string valueText;      // for the Get Value cell; empty when not read
  // A gap because an SNMPv3 agent turned the request away: why, readable
  // (SnmpMgrLastProblem); empty otherwise.
  std::string agentProblem;
  CMibData sample;            // the updated sample state
  CHcTrafficSample hc;
  CCounterHistory counter;
};

// The metric of a MIB Variable cell text.
PointMetric MetricOf(const std::string& variableText);

// Reads the point once and computes its plotted value:
//   plain variable: OID.instance is read; a counter (by its MIB syntax)
//     plots its increase since the previous reading (modular across a wrap,
//     spread evenly over the periods since that reading when readings
//     failed in between), any other type its value. A counter is read in one
//     request with the agent's sysUpTime.0, so that a restart of the agent
//     is told from a wrap.
//   "Utilization" / "Error ratio": the interface figure in percent; the
//     utilization by the 64-bit counters while the agent offers them (a fast
//     link wraps the 32-bit ones within one polling period).
// A failed read plots nothing (PointGap::NoReading) and keeps the previous
// reading.
PointResult SamplePoint(const PointJob& job);

// The kind of a variable by the syntax kind of its MIB record.
VariableKind VariableKindOf(int syntaxKind);

// One reading of a plain variable: its value text (nullptr when the read
// failed) and the agent's sysUpTime.0 read with it (none when not known).
struct VariableReading {
  const char* valueText = nullptr;
  std::optional<uint32_t> upTime;
};

// What one reading plots: a value, or a gap and why.
struct PlottedReading {
  std::optional<double> value;
  PointGap gap = PointGap::None;
};

// The plain-variable arithmetic, apart from the network: takes the reading
// into the sample (a Counter64 into the history) and gives what it plots.
// A counter's reading is a break in the line, not an increase, when the
// agent's sysUpTime.0 went back since the previous reading, or when the
// counter went back by more than a wrap can explain (more than half its
// range: a counter that wrapped moved forward by less than that); the
// reading then becomes the base of the next increase.
PlottedReading TakeVariableReading(CMibData& sample, CCounterHistory& history, const VariableReading& reading,
                                   VariableKind kind);
