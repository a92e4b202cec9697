/*
 * Runs the status monitor's loop: after each pause on statusGate it walks the page's agent rows,
 * pings the monitored rows that hold dotted addresses, and sends each answer, and the previous
 * cycle's count of unanswered pings, to the page. The page is read through CallOnPage and updated
 * through PostToPage; offlineTally, restart and shutdown live in the shared CDiscoveryControl.
 */
#include "agents/discovery/status_monitor_thread.h"

#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_control.h"
#include "agents/discovery/echo_probe.h"
#include "platform/icmp/icmp_echo.h"
#include "platform/messages/message_service.h"

namespace {

enum class CycleEnd { Next, Stop };

// Stop means the page could not be read, the gate was stopped or shutdown was set; Next lets the
// caller wait statusWaitBeforeCycleMs and begin again.
CycleEnd runCycle(CDiscoveryControl& control, IcmpHandle echo) {
  const DiscoveryTimings& t = control.timings;
  auto proceed = [&](int ms) { return control.statusGate.Wait(ms) && !control.shutdown; };
  int count = 0;
  if (!control.CallOnPage([&](CAutoDiscoveryPage& page) { count = page.AgentCount(); })) return CycleEnd::Stop;
  // The count shown at a cycle's start is the one the previous cycle made; exchange also resets it
  // for this cycle in the same step.
  const int tally = control.offlineTally.exchange(0);
  control.PostToPage([tally](CAutoDiscoveryPage& page) { page.ShowOffline(tally); });
  for (int row = 0; row < count; ++row) {
    if (!proceed(t.statusWaitBeforeRowMs)) return CycleEnd::Stop;
    CAutoDiscoveryPage::StatusRow status;
    bool listed = false;
    if (!control.CallOnPage([&](CAutoDiscoveryPage& page) { listed = page.ReadStatusRow(row, &status); }))
      return CycleEnd::Stop;
    if (!listed || status.monitor == 0) continue;
    // A restart request takes effect only when a monitored row is reached, and the next cycle
    // follows after the usual wait.
    if (control.restart.exchange(false)) return CycleEnd::Next;
    uint32_t address = 0;
    // A row whose address is a host name is never pinged.
    if (!ParseDottedAddress(status.address, &address)) continue;
    const EchoOutcome echoed = EchoWithTries(echo, address, t.statusTries, t.statusWaitBeforeTryMs,
                                             t.statusEchoTimeoutMs, control.statusGate);
    if (echoed == EchoOutcome::Stopped || control.shutdown) return CycleEnd::Stop;
    const bool replied = echoed == EchoOutcome::Reply;
    // Only unanswered pings are counted; the sum appears at the next cycle's start.
    if (!replied) control.offlineTally.fetch_add(1);
    control.PostToPage([row, address = status.address, replied](CAutoDiscoveryPage& page) {
      page.ApplyRowStatus(row, address, replied);
    });
  }
  return CycleEnd::Next;
}

}  // namespace

void StatusMonitorThread(std::shared_ptr<CDiscoveryControl> control) {
  IcmpHandle echo =
      IcmpCreateFile(control->icmpSocketFactory ? control->icmpSocketFactory() : OpenSystemIcmpSocket());
  // Without an ICMP handle the operator is told and the thread ends before any cycle.
  if (!echo) {
    MessageService::instance().show("Sever Error:\nCould not Initiate ICMP protocol", MessageIcon::Stop);
    return;
  }
  while (control->statusGate.Wait(control->timings.statusWaitBeforeCycleMs) && !control->shutdown) {
    if (runCycle(*control, echo) == CycleEnd::Stop) break;
  }
  IcmpCloseHandle(echo);
}
