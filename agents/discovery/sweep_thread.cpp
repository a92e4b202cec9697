#include "agents/discovery/sweep_thread.h"

#include "agents/discovery/echo_probe.h"
#include "agents/discovery/host_lookup.h"
#include "agents/discovery/step_wait.h"
#include "platform/icmp/icmp_echo.h"
#include "snmp/request/request_abandon.h"

namespace {

// The sweep's texts for the operator (as the design spells them).
constexpr const char* kInvalidStart = "ERROR:\nInvalid Start IP Adress";
constexpr const char* kInvalidEnd = "ERROR:\nInvalid End IP Adress";

// Sweeps the range; gives the message for the operator, if any.
std::string sweepRange(std::stop_token stop, const CSweepJob& job, const CSweepReport& report, IcmpHandle echo) {
  const DiscoveryTimings& t = job.timings;
  CStepWait wait;  // never paused: only the stop ends a wait early
  uint32_t start = 0;
  if (!ParseDottedAddress(job.start, &start) && !ResolveName(stop, job.start, &start))
    return stop.stop_requested() ? std::string() : kInvalidStart;
  uint32_t end = 0;
  if (!ParseDottedAddress(job.end, &end)) return kInvalidEnd;
  const auto* startBytes = reinterpret_cast<const unsigned char*>(&start);
  const auto* endBytes = reinterpret_cast<const unsigned char*>(&end);
  // An int, so that an end octet of 255 ends the loop instead of wrapping.
  for (int octet = startBytes[3]; octet <= endBytes[3]; ++octet) {
    if (!wait.Wait(stop, t.sweepWaitBeforeAddressMs)) break;
    uint32_t address = start;
    reinterpret_cast<unsigned char*>(&address)[3] = static_cast<unsigned char>(octet);
    const EchoOutcome echoed =
        EchoWithTries(echo, address, t.sweepTries, t.sweepWaitBeforeTryMs, t.sweepEchoTimeoutMs, wait, stop);
    if (echoed == EchoOutcome::Stopped) break;
    if (echoed == EchoOutcome::NoReply) continue;
    if (!wait.Wait(stop, t.sweepWaitAfterReplyMs)) break;
    const std::string text = DottedText(address);
    std::string name;
    const bool named = ResolveAddress(stop, address, &name);
    if (!wait.Wait(stop, t.sweepWaitAfterLookupMs)) break;
    // A host without a name by reverse lookup is not added.
    if (!named) continue;
    if (!wait.Wait(stop, t.sweepWaitBeforeAddMs)) break;
    CDiscoveredAgent found =
        DiscoverAddress({text, name, job.community, job.writeCommunity, KnownAgent(job.rows, text)});
    // Probes cut short by the stop do not tell what the host is.
    if (stop.stop_requested()) break;
    report.found(std::move(found));
  }
  return std::string();
}

}  // namespace

void RunSweep(std::stop_token stop, const CSweepJob& job, const CSweepReport& report) {
  // Once the stop is asked, the probes' requests give up at once.
  SnmpAbandonScope abandon(stop);
  std::string noIcmp;
  IcmpHandle echo = OpenEchoService(job.icmpSocketFactory, &noIcmp);
  if (!echo) {
    report.ended(std::move(noIcmp));
    return;
  }
  std::string message = sweepRange(stop, job, report, echo);
  IcmpCloseHandle(echo);
  report.ended(std::move(message));
}
