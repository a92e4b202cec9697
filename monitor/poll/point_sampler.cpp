#include "monitor/poll/point_sampler.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "mibdb/db/mib.h"
#include "snmp/probes/network_performance.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/request/agent_request.h"
#include "snmp/request/snmp_request.h"
#include "snmp/request/snmp_var_list.h"
#include "workspace/mib_session/mib_objects.h"

namespace {

// A whole decimal number that fits a 32-bit field, signed or not; leading
// blanks allowed, nothing but blanks after it. Anything else (an error
// text, a label, an empty text) is no reading.
std::optional<int64_t> wholeNumberOf(const char* text) {
  if (!text) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  if (value < INT32_MIN || value > int64_t{UINT32_MAX}) return std::nullopt;
  return value;
}

// A whole unsigned decimal number of up to 64 bits (a Counter64 text).
std::optional<uint64_t> wideNumberOf(const char* text) {
  if (!text) return std::nullopt;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text < '0' || *text > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno == ERANGE) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  return value;
}

}  // namespace

PointMetric MetricOf(const std::string& variableText) {
  if (strcasecmp(variableText.c_str(), "Utilization") == 0) return PointMetric::Utilization;
  if (strcasecmp(variableText.c_str(), "Error ratio") == 0) return PointMetric::ErrorRatio;
  return PointMetric::Variable;
}

VariableKind VariableKindOf(int syntaxKind) {
  switch (syntaxKind) {
    case MIB_KIND_INTEGER:
    case MIB_KIND_INTEGER32: return VariableKind::Signed;
    case MIB_KIND_COUNTER64: return VariableKind::Counter64;
    default: return IsCounterKind(syntaxKind) ? VariableKind::Counter32 : VariableKind::Unsigned;
  }
}

namespace {

// Whether a value of a counter of `bits` bits went back from `previous` to
// `current`: the modular increase is more than half the counter's range. A
// counter that wrapped moved forward by less (otherwise its readings cannot
// be compared at all), so this also serves the agent's sysUpTime.0, a
// 32-bit clock that wraps after 497 days.
template <typename T>
bool wentBack(T previous, T current) {
  const T increase = static_cast<T>(current - previous);  // unsigned: modular
  return increase > (std::numeric_limits<T>::max() >> 1);
}

// Takes a counter's reading: the base of the next increase, and the increase
// since the previous one unless there is none to compare with.
template <typename T>
PlottedReading takeCounter(T& previous, T current, CCounterHistory& h, std::optional<uint32_t> upTime, T* difference) {
  PlottedReading plotted;
  const bool restart = h.primed && ((h.upTime && upTime && wentBack(*h.upTime, *upTime)) || wentBack(previous, current));
  if (!h.primed) {
    plotted.gap = PointGap::FirstReading;
  } else if (restart) {
    plotted.gap = PointGap::Restart;
  } else {
    const T increase = static_cast<T>(current - previous);  // unsigned: modular across a wrap
    if (difference) *difference = increase;
    plotted.value = static_cast<double>(increase) / std::max<uint32_t>(h.periods, 1);
  }
  previous = current;
  h.primed = true;
  h.upTime = upTime;
  h.periods = 1;
  return plotted;
}

}  // namespace

PlottedReading TakeVariableReading(CMibData& s, CCounterHistory& h, const VariableReading& reading,
                                   VariableKind kind) {
  const bool counter = kind == VariableKind::Counter32 || kind == VariableKind::Counter64;
  std::optional<uint64_t> wide;
  std::optional<int64_t> narrow;
  if (kind == VariableKind::Counter64) {
    wide = wideNumberOf(reading.valueText);
  } else {
    narrow = wholeNumberOf(reading.valueText);
  }
  if (!wide && !narrow) {
    // The previous reading stays the base; the next increase covers one
    // period more.
    if (counter && h.primed) ++h.periods;
    return {std::nullopt, PointGap::NoReading};
  }
  if (kind == VariableKind::Counter64) {
    h.current = *wide;
    uint64_t increase = 0;
    PlottedReading plotted = takeCounter<uint64_t>(h.previous, h.current, h, reading.upTime, &increase);
    // The low halves, for whoever reads the 32-bit fields.
    s.m_nCurValue = static_cast<uint32_t>(h.current);
    if (plotted.value) s.m_nDiffValue = static_cast<uint32_t>(increase);
    s.m_nPrevValue = s.m_nCurValue;
    return plotted;
  }
  s.m_nCurValue = static_cast<uint32_t>(*narrow);
  if (kind == VariableKind::Counter32)
    return takeCounter<uint32_t>(s.m_nPrevValue, s.m_nCurValue, h, reading.upTime, &s.m_nDiffValue);
  s.m_nPrevValue = s.m_nCurValue;
  if (kind == VariableKind::Signed) return {static_cast<double>(static_cast<int32_t>(s.m_nCurValue)), PointGap::None};
  return {static_cast<double>(s.m_nCurValue), PointGap::None};
}

namespace {

// sysUpTime.0: the agent's clock, read with each counter so that a restart
// of the agent is told from a counter wrap.
constexpr const char* kSysUpTime0 = ".1.3.6.1.2.1.1.3.0";

// The variable of the record read in one get together with sysUpTime.0.
// Gives the request's result code; on success the record holds the value
// text as SnmpRequest leaves it, and *upTime the clock when the agent gave
// it. An agent that refuses sysUpTime.0 itself (a version-1 noSuchName for
// it) gets h.upTimeRefused and is asked for the variable alone.
int readWithUpTime(CSNMPObject& record, CCounterHistory& h, std::optional<uint32_t>* upTime) {
  if (h.upTimeRefused) return SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard);
  SnmpVarList vars;
  if (int code = vars.append(kSysUpTime0)) return code;
  if (int code = vars.append(record.m_strOid)) return code;
  const SnmpTiming timing = snmpTimingOf(SnmpRequestProfile::Standard);
  SnmpSessionGuard session(SnmpMgrOpen(record.m_strAgent.c_str(), record.m_strReadCommunity.c_str(),
                                       timing.timeoutMs, timing.retries));
  if (!session) return SNMP_RESULT_NO_SESSION;
  AsnInteger32 errorStatus = 0;
  AsnInteger32 errorIndex = 0;
  const bool answered =
      SnmpAgentRequest(session.get(), record.m_strAgent, SNMP_PDU_GET, vars.get(), &errorStatus, &errorIndex);
  if (!answered) record.m_strAgentProblem = SnmpMgrLastProblem(session.get());
  const bool closed = session.close();
  if (!answered) return SNMP_RESULT_NO_ANSWER;
  if (errorStatus != 0) {
    if (errorIndex != 1) return SNMP_RESULT_NO_ANSWER;
    h.upTimeRefused = true;
    return SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard);
  }
  if (vars.size() != 2) return SNMP_RESULT_NO_ANSWER;
  if (vars[0].value.asnType == ASN_TIMETICKS) *upTime = vars[0].value.asnValue.ticks;
  const SnmpVarBind& variable = vars[1];
  record.m_strResultOid = fullNameOf(variable.name);
  record.m_strValue = FormatSnmpValue(variable.name, variable.value);
  record.m_nType = variable.value.asnType;
  const uint8_t type = variable.value.asnType;
  if (type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
      type == SNMP_EXCEPTION_ENDOFMIBVIEW)
    return SNMP_RESULT_NO_ANSWER;
  return closed ? SNMP_RESULT_OK : SNMP_RESULT_CLOSE_FAILED;
}

}  // namespace

PointResult SamplePoint(const PointJob& job) {
  PointResult result;
  result.row = job.row;
  result.sample = job.sample;
  result.hc = job.hc;
  result.counter = job.counter;
  CSNMPObject record;
  record.m_strAgent = job.address;
  record.m_strReadCommunity = job.community;

  if (job.metric != PointMetric::Variable) {
    const uint32_t figure =
        job.metric == PointMetric::Utilization
            ? ComputeUtilizationPreferringHc(record, job.instance, result.sample, result.hc, job.pollingRate)
            : ComputeNetworkPerformance(record, job.metricName, job.instance, result.sample, job.pollingRate);
    // A failed reading leaves its restart mark set (the next good one only
    // re-bases the counters); the figure then stands for no reading.
    const bool failed = job.metric == PointMetric::ErrorRatio ? result.sample.m_arrRestartErrors[0] != 0
                        : result.hc.offer == CHcTrafficSample::Offer::Offered ? result.hc.restart
                                                                               : result.sample.m_nRestartInOctets != 0;
    if (failed) {
      result.gap = PointGap::NoReading;
      result.agentProblem = record.m_strAgentProblem;
      return result;
    }
    result.plotted = figure;
    result.valueText = std::to_string(figure);
    return result;
  }

  int syntaxKind = -1;
  IsGraphableObject(job.oid, &syntaxKind);
  const VariableKind kind = VariableKindOf(syntaxKind);
  const bool counter = kind == VariableKind::Counter32 || kind == VariableKind::Counter64;
  record.m_strOid = job.oid + "." + job.instance;
  VariableReading reading;
  const int code = counter ? readWithUpTime(record, result.counter, &reading.upTime)
                           : SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard);
  if (code == SNMP_RESULT_OK) reading.valueText = record.m_strValue.c_str();
  const PlottedReading plotted = TakeVariableReading(result.sample, result.counter, reading, kind);
  result.plotted = plotted.value;
  result.gap = plotted.gap;
  if (plotted.gap != PointGap::NoReading) result.valueText = record.m_strValue;
  if (plotted.gap == PointGap::NoReading) result.agentProblem = record.m_strAgentProblem;
  return result;
}
