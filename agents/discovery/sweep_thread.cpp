#include "agents/discovery/sweep_thread.h"

#include "agents/discovery/discovery_control.h"
#include "agents/discovery/discovery_steps.h"
#include "agents/discovery/echo_probe.h"
#include "agents/discovery/worker_gate.h"
#include "platform/icmp/icmp_echo.h"
#include "platform/messages/message_service.h"

namespace {

IcmpHandle openEcho(const CDiscoveryControl& control) {
  return IcmpCreateFile(control.icmpSocketFactory ? control.icmpSocketFactory() : OpenSystemIcmpSocket());
}

void sweepRange(CDiscoveryControl& control, CWorkerGate& stop, IcmpHandle echo, const CSweepRequest& request) {
  const DiscoveryTimings& t = control.timings;
  uint32_t start = 0;
  if (!ParseDottedAddress(request.start, &start)) {
    if (!ResolveName(control, request.start, &start)) {
      if (!stop.IsStopped() && !control.lookup.IsCancelled())
        MessageService::instance().show("ERROR:\nInvalid Start IP Adress", MessageIcon::Stop);
      return;
    }
  }
  uint32_t end = 0;
  if (!ParseDottedAddress(request.end, &end)) {
    MessageService::instance().show("ERROR:\nInvalid End IP Adress", MessageIcon::Stop);
    return;
  }
  const auto* startBytes = reinterpret_cast<const unsigned char*>(&start);
  const auto* endBytes = reinterpret_cast<const unsigned char*>(&end);
  // An int, so that an end octet of 255 ends the loop instead of wrapping.
  for (int octet = startBytes[3]; octet <= endBytes[3]; ++octet) {
    if (!stop.Wait(t.sweepWaitBeforeAddressMs)) return;
    uint32_t address = start;
    reinterpret_cast<unsigned char*>(&address)[3] = static_cast<unsigned char>(octet);
    const EchoOutcome echoed =
        EchoWithTries(echo, address, t.sweepTries, t.sweepWaitBeforeTryMs, t.sweepEchoTimeoutMs, stop);
    if (echoed == EchoOutcome::Stopped) return;
    if (echoed == EchoOutcome::NoReply) continue;
    if (!stop.Wait(t.sweepWaitAfterReplyMs)) return;
    const std::string text = DottedText(address);
    std::string name;
    const bool named = ResolveAddress(control, address, &name);
    if (!stop.Wait(t.sweepWaitAfterLookupMs)) return;
    // A host without a name by reverse lookup is not added.
    if (!named) continue;
    if (!stop.Wait(t.sweepWaitBeforeAddMs)) return;
    DiscoverAgentVia(control, text, name, request.community);
  }
}

}  // namespace

void SweepThread(std::shared_ptr<CDiscoveryControl> control, std::shared_ptr<CWorkerGate> stop,
                 CSweepRequest request) {
  IcmpHandle echo = openEcho(*control);
  if (!echo) {
    MessageService::instance().show("Sever Error:\nCould not Initiate ICMP protocol", MessageIcon::Stop);
    return;
  }
  sweepRange(*control, *stop, echo, request);
  IcmpCloseHandle(echo);
}
