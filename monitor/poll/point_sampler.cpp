#include "monitor/poll/point_sampler.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "browser/tree/mib_tree_state.h"
#include "mibdb/db/mib.h"
#include "snmp/probes/network_performance.h"
#include "snmp/request/snmp_request.h"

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

double plainValueOf(uint32_t current, bool signedValue) {
  return signedValue ? static_cast<double>(static_cast<int32_t>(current)) : static_cast<double>(current);
}

}  // namespace

PointMetric MetricOf(const std::string& variableText) {
  if (strcasecmp(variableText.c_str(), "Utilization") == 0) return PointMetric::Utilization;
  if (strcasecmp(variableText.c_str(), "Error ratio") == 0) return PointMetric::ErrorRatio;
  return PointMetric::Variable;
}

double TakeVariableReading(CMibData& s, const char* valueText, bool counter, bool signedValue) {
  if (auto value = wholeNumberOf(valueText)) s.m_nCurValue = static_cast<uint32_t>(*value);
  double plotted;
  if (counter) {
    s.m_nDiffValue = s.m_nCurValue - s.m_nPrevValue;  // unsigned: modular across a wrap
    plotted = s.m_nDiffValue;
  } else {
    plotted = plainValueOf(s.m_nCurValue, signedValue);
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

  int kind = -1;
  IsGraphableObject(job.oid, &kind);
  const bool counter = IsCounterKind(kind);
  const bool signedValue = kind == MIB_KIND_INTEGER || kind == MIB_KIND_INTEGER32;
  record.m_strOid = job.oid + "." + job.instance;
  const int code = SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard);
  result.read = code == SNMP_RESULT_OK && wholeNumberOf(record.m_strValue.c_str()).has_value();
  result.plotted = TakeVariableReading(result.sample, result.read ? record.m_strValue.c_str() : nullptr, counter,
                                       signedValue);
  if (result.read) result.valueText = record.m_strValue;
  return result;
}
