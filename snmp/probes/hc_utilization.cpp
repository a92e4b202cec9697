/*
 * Reads an interface's 64-bit octet counters and its speed in one get, and turns successive
 * readings into a percent utilization, falling back to the 32-bit path when the agent lacks them.
 * ComputeUtilizationPreferringHc calls GetHcTrafficCounters unless the point's offer is
 * NotOffered. While the offer is Offered, it passes the result to ComputeHcUtilization and copies
 * the figure into the CMibData sample; otherwise ComputeNetworkPerformance computes it. The
 * CHcTrafficSample carries the previous counters, time and figure from one poll to the next.
 */
#include "snmp/probes/hc_utilization.h"

#include <ctime>

#include "snmp/probes/network_performance.h"
#include "snmp/request/agent_request.h"
#include "snmp/request/snmp_var_list.h"

namespace {

// ifHCInOctets, ifHCOutOctets, ifHighSpeed (IF-MIB ifXTable).
const char* const kHcColumns[] = {".1.3.6.1.2.1.31.1.1.1.6.", ".1.3.6.1.2.1.31.1.1.1.10.", ".1.3.6.1.2.1.31.1.1.1.15."};
constexpr SnmpTiming kHcTiming{3000, 2};  // as the 32-bit counter probe

}  // namespace

int GetHcTrafficCounters(CSNMPObject& record, CHcTrafficSample& sample, const std::string& index, int64_t now) {
  SnmpVarList vars;
  for (const char* column : kHcColumns)
    if (vars.append(column + index) != SNMP_RESULT_OK) return 0;
  const std::string community = record.m_strReadCommunity.empty() ? "public" : record.m_strReadCommunity;
  SnmpSessionGuard session(
      SnmpMgrOpen(record.m_strAgent.c_str(), community.c_str(), kHcTiming.timeoutMs, kHcTiming.retries));
  if (!session) return 0;
  AsnInteger32 errorStatus = 0, errorIndex = 0;
  const bool answered =
      SnmpAgentRequest(session.get(), record.m_strAgent, SNMP_PDU_GET, vars.get(), &errorStatus, &errorIndex);
  // The version is read before the session is closed, since it is asked of the open session.
  const bool v2c = SnmpMgrGetVersion(session.get()) == SNMP_VERSION_2C;
  session.close();
  if (!answered) return 0;  // silent agent: a failed reading, not a verdict
  // Only a v2c session counts, and each slot must hold its expected type, so an exception value in
  // any of the three means not offered.
  const bool offered = v2c && errorStatus == 0 && vars.size() == 3 && vars[0].value.asnType == ASN_COUNTER64 &&
                       vars[1].value.asnType == ASN_COUNTER64 && vars[2].value.asnType == ASN_GAUGE32;
  if (!offered) {
    // Offered is never taken back: an agent that answered with the three once keeps the 64-bit
    // path, and this reading simply fails.
    if (sample.offer == CHcTrafficSample::Offer::Unknown) sample.offer = CHcTrafficSample::Offer::NotOffered;
    return 0;
  }
  sample.offer = CHcTrafficSample::Offer::Offered;
  sample.curIn = vars[0].value.asnValue.counter64.QuadPart;
  sample.curOut = vars[1].value.asnValue.counter64.QuadPart;
  sample.speedMbps = vars[2].value.asnValue.gauge;
  sample.curTime = now;
  return 1;
}

uint32_t ComputeHcUtilization(CHcTrafficSample& s, int read, int pollingIntervalSeconds) {
  int64_t interval = pollingIntervalSeconds;
  if (!read) {
    // A failed reading copies prev into cur so the prev update below keeps the old base. It also
    // marks a restart, so the next good reading sets a new base instead of taking a difference.
    s.curIn = s.prevIn;
    s.curOut = s.prevOut;
    s.restart = true;
  } else {
    if (!s.restart) {
      // A prevIn of 2^64 - 6 and a curIn of 5 give a diffIn of 11.
      s.diffIn = s.curIn - s.prevIn;  // modular across a wrap
      s.diffOut = s.curOut - s.prevOut;
      // Elapsed clock seconds replace the nominal interval only when they are positive.
      if (s.curTime - s.prevTime > 0) interval = s.curTime - s.prevTime;
    }
    // prevTime moves even on a restart reading, so the next difference is timed from this reading.
    s.prevTime = s.curTime;
  }
  uint32_t utilization = s.prevUtilization;
  // Bytes the link carries in the interval: Mb/s x 125000 x seconds. In
  // 128 bits, octets x 100 cannot wrap either.
  const unsigned __int128 capacity = static_cast<unsigned __int128>(s.speedMbps) * 125000u *
                                     static_cast<uint64_t>(interval > 0 ? interval : 0);
  // A restart reading, a speed of 0 or an interval of 0 leaves the previous figure.
  if (read && !s.restart && capacity != 0) {
    const unsigned __int128 percent =
        (static_cast<unsigned __int128>(s.diffIn) + s.diffOut) * 100u / capacity;
    if (percent <= 100) utilization = static_cast<uint32_t>(percent);
  }
  // Cleared only after the percent step, so the reading that ends a restart computes no figure.
  if (read) s.restart = false;
  s.utilization = utilization;
  s.prevUtilization = utilization;
  s.prevIn = s.curIn;
  s.prevOut = s.curOut;
  return utilization;
}

uint32_t ComputeUtilizationPreferringHc(CSNMPObject& record, const std::string& index, CMibData& sample,
                                        CHcTrafficSample& hc, int pollingIntervalSeconds) {
  // Both Unknown and Offered try the 64-bit read; the first answer settles Unknown.
  if (hc.offer != CHcTrafficSample::Offer::NotOffered) {
    const int read = GetHcTrafficCounters(record, hc, index, static_cast<int64_t>(std::time(nullptr)));
    // Checked after the read, so the reading that first learns Offered already passes through
    // ComputeHcUtilization, which only sets the base then because restart starts true.
    if (hc.offer == CHcTrafficSample::Offer::Offered) {
      const uint32_t figure = ComputeHcUtilization(hc, read, pollingIntervalSeconds);
      // Both CMibData fields get the figure, where the Graph page reads it.
      sample.m_nUtilization = sample.m_nPrevUtilization = figure;
      return figure;
    }
  }
  // A read that got no answer while the offer is still Unknown also falls to the 32-bit path for
  // this poll.
  return ComputeNetworkPerformance(record, "Utilization", index, sample, pollingIntervalSeconds);
}
