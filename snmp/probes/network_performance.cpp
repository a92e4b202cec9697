/*
 * Turns two successive SNMP readings of an interface's counters into a utilization or error-ratio
 * percent kept in a CMibData sample. ComputeNetworkPerformance builds an agent from the record,
 * reads the counters through GetTrafficCounters or GetErrorCounters, and passes the read flag to
 * ComputeUtilization or ComputeErrorRatio. Both run every counter through UpdateCounterDifference,
 * compute the percent, then copy the current values into the previous ones. The sample therefore
 * carries state from one poll to the next and must be reused across calls for the same interface.
 */
#include "snmp/probes/network_performance.h"

#include <strings.h>

#include <limits>

#include "snmp/probes/agent_probes.h"

void UpdateCounterDifference(int read, uint32_t& current, uint32_t& previous, uint32_t& difference,
                             uint32_t& restartMark) {
  // On a failed read, current is set back to previous and the restart mark is set. The difference
  // is left as it was, so the figure is recomputed from the last differences.
  if (!read) {
    current = previous;
    restartMark = 1;
  } else if (restartMark == 0) {
    difference = current - previous;  // unsigned: modular across a wrap
  } else {
    restartMark = 0;  // first reading after a failure only re-bases
  }
}

uint32_t ComputeUtilization(CMibData& s, int read, int pollingIntervalSeconds) {
  UpdateCounterDifference(read, s.m_nCurInOctets, s.m_nPrevInOctets, s.m_nDiffInOctets, s.m_nRestartInOctets);
  UpdateCounterDifference(read, s.m_nCurOutOctets, s.m_nPrevOutOctets, s.m_nDiffOutOctets, s.m_nRestartOutOctets);

  int64_t interval = pollingIntervalSeconds;
  if (read) {
    int64_t elapsed = int64_t{s.m_nCurTime} - s.m_nPrevTime;
    // An elapsed time of zero or less, from a clock that did not move or went backward, falls back
    // to the nominal polling interval.
    if (elapsed > 0) interval = elapsed;
    s.m_nPrevTime = s.m_nCurTime;
  } else {
    s.m_nCurSpeed = s.m_nPrevSpeed;
  }

  // 64-bit intermediates: octets x 100 and bytes per second x seconds would
  // wrap in 32 bits on fast interfaces.
  uint64_t capacity = interval > 0 ? uint64_t{s.m_nCurSpeed / 8} * static_cast<uint64_t>(interval) : 0;
  uint32_t utilization = s.m_nPrevUtilization;
  if (s.m_nCurSpeed != 0 && capacity != 0) {
    uint64_t percent = (uint64_t{s.m_nDiffInOctets} + s.m_nDiffOutOctets) * 100 / capacity;
    // A percent above 100 is dropped and the previous utilization kept. For example, 1,250,000
    // octets in 1 s on a 10,000,000 bit/s link gives a capacity of 1,250,000 bytes and exactly
    // 100.
    if (percent <= 100) utilization = static_cast<uint32_t>(percent);
  }
  s.m_nUtilization = utilization;

  s.m_nPrevSpeed = s.m_nCurSpeed;
  s.m_nPrevInOctets = s.m_nCurInOctets;
  s.m_nPrevOutOctets = s.m_nCurOutOctets;
  s.m_nPrevUtilization = utilization;
  return utilization;
}

uint32_t ComputeErrorRatio(CMibData& s, int read) {
  for (int i = 0; i < CMibData::kErrorCounterCount; ++i) {
    UpdateCounterDifference(read, s.m_arrCurErrors[i], s.m_arrPrevErrors[i], s.m_arrDiffErrors[i],
                            s.m_arrRestartErrors[i]);
  }
  const auto& d = s.m_arrDiffErrors;
  uint64_t packets = uint64_t{d[CMibData::kInUcastPkts]} + d[CMibData::kInNUcastPkts] +
                     d[CMibData::kOutUcastPkts] + d[CMibData::kOutNUcastPkts];
  uint64_t ratio = 0;
  if (packets != 0) {
    ratio = (uint64_t{d[CMibData::kInErrors]} + d[CMibData::kOutErrors]) * 100 / packets;
    // Errors may outnumber packets, so the ratio can pass 100; only the uint32 range caps it.
    if (ratio > std::numeric_limits<uint32_t>::max()) ratio = std::numeric_limits<uint32_t>::max();
  }
  s.m_nErrorRatio = static_cast<uint32_t>(ratio);
  s.m_arrPrevErrors = s.m_arrCurErrors;
  return s.m_nErrorRatio;
}

uint32_t ComputeNetworkPerformance(CSNMPObject& record, const std::string& metric, const std::string& index,
                                   CMibData& sample, int pollingIntervalSeconds) {
  CSNMPAgent agent;
  agent.m_strIPAddress = record.m_strAgent;
  agent.m_strReadCommunity = record.m_strReadCommunity;
  if (strcasecmp(metric.c_str(), "Utilization") == 0) {
    int read = GetTrafficCounters(record, agent, sample, index);
    return ComputeUtilization(sample, read, pollingIntervalSeconds);
  }
  if (strcasecmp(metric.c_str(), "Error ratio") == 0) {
    int read = GetErrorCounters(record, agent, sample, index);
    return ComputeErrorRatio(sample, read);
  }
  return 0;
}
