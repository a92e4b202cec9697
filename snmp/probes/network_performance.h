// The two network-performance figures of an interface, "Utilization" and
// "Error ratio" (percent), from two readings of its counters.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/mib_data.h"
#include "snmp/request/snmp_object.h"

// Reads the interface's counters from the agent of record (m_strAgent,
// m_strReadCommunity) and updates the sample: differences against the
// previous reading, the figure, and the previous values. The metric name is
// compared without regard to case; any other name does nothing. A failed
// reading freezes the counters and marks them so that the next good reading
// only re-bases them, and the figure is recomputed from the last differences
// over the nominal interval. Gives the figure left in the sample (0 for an
// unknown metric).
uint32_t ComputeNetworkPerformance(CSNMPObject& record, const std::string& metric, const std::string& index,
                                   CMibData& sample, int pollingIntervalSeconds);

// The arithmetic behind it, for a reading that gave `read` (1 or 0).
// Differences are modular: a counter that wrapped from 4294967290 to 5 moved by 11.
void UpdateCounterDifference(int read, uint32_t& current, uint32_t& previous, uint32_t& difference,
                             uint32_t& restartMark);
uint32_t ComputeUtilization(CMibData& sample, int read, int pollingIntervalSeconds);
uint32_t ComputeErrorRatio(CMibData& sample, int read);
