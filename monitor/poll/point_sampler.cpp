#include "monitor/poll/point_sampler.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "mibdb/db/mib.h"
#include "snmp/probes/network_performance.h"
#include "snmp/request/snmp_request.h"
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

double TakeVariableReading(CMibData& s, CWideCounter& wide, const char* valueText, VariableKind kind) {
  if (kind == VariableKind::Counter64) {
    if (auto value = wideNumberOf(valueText)) wide.current = *value;
    const uint64_t increase = wide.current - wide.previous;  // unsigned: modular across a wrap
    wide.previous = wide.current;
    // The low halves, for whoever reads the 32-bit fields.
    s.m_nCurValue = static_cast<uint32_t>(wide.current);
    s.m_nDiffValue = static_cast<uint32_t>(increase);
    s.m_nPrevValue = s.m_nCurValue;
    return static_cast<double>(increase);
  }
  if (auto value = wholeNumberOf(valueText)) s.m_nCurValue = static_cast<uint32_t>(*value);
  double plotted;
  switch (kind) {
    case VariableKind::Counter32:
      s.m_nDiffValue = s.m_nCurValue - s.m_nPrevValue;  // unsigned: modular across a wrap
      plotted = s.m_nDiffValue;
      break;
    case VariableKind::Signed: plotted = static_cast<int32_t>(s.m_nCurValue); break;
    default: plotted = s.m_nCurValue; break;
  }
  s.m_nPrevValue = s.m_nCurValue;
  return plotted;
}

PointResult SamplePoint(const PointJob& job) {
  PointResult result;
  result.row = job.row;
  result.sample = job.sample;
  CSNMPObject record;
  record.m_strAgent = job.address;
  record.m_strReadCommunity = job.community;

  result.hc = job.hc;
  result.wide = job.wide;
  if (job.metric != PointMetric::Variable) {
    const uint32_t figure =
        job.metric == PointMetric::Utilization
            ? ComputeUtilizationPreferringHc(record, job.instance, result.sample, result.hc, job.pollingRate)
            : ComputeNetworkPerformance(record, job.metricName, job.instance, result.sample, job.pollingRate);
    result.read = true;
    result.plotted = figure;
    result.valueText = std::to_string(figure);
    return result;
  }

  int syntaxKind = -1;
  IsGraphableObject(job.oid, &syntaxKind);
  const VariableKind kind = VariableKindOf(syntaxKind);
  record.m_strOid = job.oid + "." + job.instance;
  const int code = SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard);
  const char* text = record.m_strValue.c_str();
  result.read = code == SNMP_RESULT_OK &&
                (kind == VariableKind::Counter64 ? wideNumberOf(text).has_value() : wholeNumberOf(text).has_value());
  result.plotted = TakeVariableReading(result.sample, result.wide, result.read ? text : nullptr, kind);
  if (result.read) result.valueText = record.m_strValue;
  return result;
}
