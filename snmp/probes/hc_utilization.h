// "Utilization" of an interface by its 64-bit counters: ifHCInOctets and
// ifHCOutOctets (Counter64, version 2c only) over ifHighSpeed (Mb/s), so that
// links over 4 Gb/s and counters that wrap 32 bits within a polling period
// give the right figure. Agents that do not offer them (version 1, or the
// objects missing) are read by the 32-bit counters of ComputeNetworkPerformance.
//
// The 64-bit history of a point is kept beside its CMibData, which keeps
// 32-bit fields only and whose layout does not change.
#pragma once

#include <cstdint>
#include <string>

#include "snmp/request/snmp_object.h"
#include "workspace/mib_data.h"

struct CHcTrafficSample {
  enum class Offer { Unknown, Offered, NotOffered };
  Offer offer = Offer::Unknown;  // asked once per point; NotOffered keeps the 32-bit path
  uint64_t curIn = 0, curOut = 0, prevIn = 0, prevOut = 0, diffIn = 0, diffOut = 0;
  uint32_t speedMbps = 0;        // ifHighSpeed
  int64_t curTime = 0, prevTime = 0;
  bool restart = true;           // the next good reading only sets the base
  uint32_t utilization = 0, prevUtilization = 0;
};

// Reads ifHCInOctets, ifHCOutOctets and ifHighSpeed of the interface index
// from the agent of record (m_strAgent, m_strReadCommunity) in one get, in
// the agent's version. 1 on success; 0 when the agent did not answer or does
// not offer the three (then sample.offer becomes NotOffered, unless it had
// answered before).
int GetHcTrafficCounters(CSNMPObject& record, CHcTrafficSample& sample, const std::string& index, int64_t now);

// The arithmetic for a reading that gave `read` (1 or 0): differences are
// modular in 64 bits; a failed reading marks a restart and keeps the last
// figure; elapsed seconds replace the nominal interval when known. A figure
// above 100 keeps the previous one, as the 32-bit path does.
uint32_t ComputeHcUtilization(CHcTrafficSample& sample, int read, int pollingIntervalSeconds);

// The "Utilization" of a point: by the 64-bit counters while the agent
// offers them, else by ComputeNetworkPerformance. The figure is also left in
// sample.m_nUtilization (and m_nPrevUtilization), where the Graph page
// reads it either way.
uint32_t ComputeUtilizationPreferringHc(CSNMPObject& record, const std::string& index, CMibData& sample,
                                        CHcTrafficSample& hc, int pollingIntervalSeconds);
