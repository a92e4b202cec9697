#include "agents/discovery/sweep_thread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "agents/discovery/echo_probe.h"
#include "agents/discovery/host_lookup.h"
#include "agents/discovery/step_wait.h"
#include "platform/icmp/icmp_echo.h"
#include "platform/icmp/icmp_echo_window.h"
#include "platform/worker/worker_thread.h"
#include "snmp/request/request_abandon.h"

namespace {

// The sweep's texts for the operator (as the design spells them).
constexpr const char* kInvalidStart = "ERROR:\nInvalid Start IP Adress";
constexpr const char* kInvalidEnd = "ERROR:\nInvalid End IP Adress";
// An IPv6 network is far too large to sweep address by address.
constexpr const char* kIpv6Range = "ERROR:\nThe sweep covers IPv4 addresses only; an IPv6 agent is added with Add...";

// Hosts that answered and are being looked up and probed at the same time.
constexpr size_t kProbesInFlight = 32;

// What became of one address of the range.
struct AddressOutcome {
  bool decided = false;
  std::optional<CDiscoveredAgent> found;  // a named host, probed
};

// What the sweep's thread and its probe threads share. The probe threads
// hold a reference of their own: one held up by a slow name lookup may
// outlive the sweep.
struct SweepShared {
  std::mutex mutex;
  std::condition_variable_any changed;
  std::deque<size_t> toProbe;            // answering addresses not yet taken
  bool noMore = false;                   // the echoes are over: no address comes any more
  size_t idleProbes = 0;                 // probe threads waiting for an address
  std::vector<AddressOutcome> outcomes;  // by place in the range

  // Copied from the job: the probe threads never read the sweep's own copy.
  DiscoveryTimings timings;
  std::string community;
  std::string writeCommunity;
  std::vector<CSNMPAgent> rows;
  std::vector<uint32_t> addresses;

  void decide(size_t index, std::optional<CDiscoveredAgent> found) {
    {
      std::lock_guard lock(mutex);
      outcomes[index].decided = true;
      outcomes[index].found = std::move(found);
    }
    changed.notify_all();
  }

  // One answering address, as the one-by-one sweep treats it after its
  // echo: the waits, the reverse lookup, the probes of a named host.
  std::optional<CDiscoveredAgent> probe(std::stop_token stop, size_t index) {
    const DiscoveryTimings& t = timings;
    CStepWait wait;  // never paused: only the stop ends a wait early
    const uint32_t address = addresses[index];
    if (!wait.Wait(stop, t.sweepWaitAfterReplyMs)) return std::nullopt;
    const std::string text = DottedText(address);
    std::string name;
    const bool named = ResolveAddress(stop, address, &name);
    if (!wait.Wait(stop, t.sweepWaitAfterLookupMs)) return std::nullopt;
    // A host without a name by reverse lookup is not added.
    if (!named) return std::nullopt;
    if (!wait.Wait(stop, t.sweepWaitBeforeAddMs)) return std::nullopt;
    CDiscoveredAgent found = DiscoverAddress({text, name, community, writeCommunity, KnownAgent(rows, text)});
    // Probes cut short by the stop do not tell what the host is.
    if (stop.stop_requested()) return std::nullopt;
    return found;
  }

  // A probe thread's body: takes answering addresses until none comes any more.
  void probeAddresses(std::stop_token stop) {
    SnmpAbandonScope abandon(stop);
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(mutex);
        ++idleProbes;
        changed.wait(lock, stop, [&] { return !toProbe.empty() || noMore; });
        --idleProbes;
        if (stop.stop_requested() || toProbe.empty()) return;
        index = toProbe.front();
        toProbe.pop_front();
      }
      decide(index, probe(stop, index));
    }
  }
};

// Parses the range into its addresses; gives the message for the operator
// when it cannot.
std::string rangeAddresses(std::stop_token stop, const CSweepJob& job, std::vector<uint32_t>* addresses) {
  Ipv6Address ignored{};
  if (ParseIpv6Text(job.start, &ignored) || ParseIpv6Text(job.end, &ignored)) return kIpv6Range;
  uint32_t start = 0;
  if (!ParseDottedAddress(job.start, &start) && !ResolveName(stop, job.start, &start))
    return stop.stop_requested() ? std::string() : kInvalidStart;
  uint32_t end = 0;
  if (!ParseDottedAddress(job.end, &end)) return kInvalidEnd;
  const auto* startBytes = reinterpret_cast<const unsigned char*>(&start);
  const auto* endBytes = reinterpret_cast<const unsigned char*>(&end);
  // An int, so that an end octet of 255 ends the loop instead of wrapping.
  for (int octet = startBytes[3]; octet <= endBytes[3]; ++octet) {
    uint32_t address = start;
    reinterpret_cast<unsigned char*>(&address)[3] = static_cast<unsigned char>(octet);
    addresses->push_back(address);
  }
  return std::string();
}

// Sweeps the range: echoes to all its addresses at once, while the probe
// threads look up and probe those that answered; the rows go out in the
// order of the range. Gives the message for the operator, if any.
std::string sweepRange(std::stop_token stop, const CSweepJob& job, const CSweepReport& report, IcmpHandle echo) {
  auto shared = std::make_shared<SweepShared>();
  if (std::string message = rangeAddresses(stop, job, &shared->addresses); !message.empty()) return message;
  if (shared->addresses.empty() || stop.stop_requested()) return std::string();
  const DiscoveryTimings& t = job.timings;
  shared->timings = t;
  shared->community = job.community;
  shared->writeCommunity = job.writeCommunity;
  shared->rows = job.rows;
  shared->outcomes.resize(shared->addresses.size());

  std::vector<std::unique_ptr<worker::WorkerThread>> probes;
  // Each stops with the sweep; their own stop comes only when they are shut down.
  const auto startProbe = [&] {
    probes.push_back(std::make_unique<worker::WorkerThread>());
    probes.back()->Start([shared, stop](std::stop_token) { shared->probeAddresses(stop); });
  };
  size_t reported = 0;
  // Hands over, in the range's order, what is decided up to the first address still under way.
  const auto reportDecided = [&] {
    std::unique_lock lock(shared->mutex);
    while (reported < shared->outcomes.size() && shared->outcomes[reported].decided) {
      std::optional<CDiscoveredAgent> found = std::move(shared->outcomes[reported].found);
      ++reported;
      if (!found || stop.stop_requested()) continue;
      lock.unlock();
      report.found(std::move(*found));
      lock.lock();
    }
  };

  IcmpEchoTries tries;
  tries.tries = t.sweepTries;
  tries.waitBeforeFirstMs = t.sweepWaitBeforeAddressMs;
  tries.waitBeforeTryMs = t.sweepWaitBeforeTryMs;
  tries.timeoutMs = t.sweepEchoTimeoutMs;
  tries.data = EchoData();
  IcmpEchoWindow window(echo);
  window.Run(
      shared->addresses, tries, [&] { return stop.stop_requested(); },
      [&](size_t index, bool replied) {
        if (!replied) {
          shared->decide(index, std::nullopt);
        } else {
          bool more = false;
          {
            std::lock_guard lock(shared->mutex);
            shared->toProbe.push_back(index);
            more = shared->idleProbes == 0 && probes.size() < kProbesInFlight;
          }
          shared->changed.notify_all();
          if (more) startProbe();
        }
        reportDecided();
      });
  {
    std::lock_guard lock(shared->mutex);
    shared->noMore = true;
  }
  shared->changed.notify_all();
  while (!stop.stop_requested()) {
    reportDecided();
    std::unique_lock lock(shared->mutex);
    if (reported >= shared->outcomes.size()) break;
    shared->changed.wait(lock, stop, [&] { return shared->outcomes[reported].decided; });
  }
  // Stopped, the probe threads end within a few milliseconds (their requests are abandoned, their waits end);
  // one held by a name lookup is left to end by itself.
  for (auto& p : probes) p->RequestStop();
  probes.clear();
  return std::string();
}

}  // namespace

void RunSweep(std::stop_token stop, const CSweepJob& job, const CSweepReport& report) {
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
