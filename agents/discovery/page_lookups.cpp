// The name lookups the sweep waits for, run on the GUI thread through
// QHostInfo. The answer finishes the control's lookup; an answer for a
// lookup that was cancelled or replaced is ignored, and one that arrives
// after the page has gone is dropped by Qt with its receiver.
#include <QHostAddress>
#include <QHostInfo>
#include <arpa/inet.h>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_control.h"
#include "agents/discovery/worker_gate.h"
#include "workspace/shell_api/stored_text.h"

void CAutoDiscoveryPage::StartLookup(bool byName, const std::string& text) {
  if (shutDown_ || !busy_ || (sweepGate_ && sweepGate_->IsStopped())) {
    control_->lookup.Cancel();
    return;
  }
  lookupByName_ = byName;
  lookupId_ = QHostInfo::lookupHost(FromStoredText(text), this, &CAutoDiscoveryPage::onLookupDone);
}

void CAutoDiscoveryPage::onLookupDone(const QHostInfo& info) {
  if (info.lookupId() != lookupId_) return;
  lookupId_ = -1;
  CLookupWait::Result result;
  if (info.error() == QHostInfo::NoError) {
    for (const QHostAddress& a : info.addresses()) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        result.address = htonl(a.toIPv4Address());
        result.ok = true;
        break;
      }
    }
    // The name becomes a stored text of the agent's row.
    result.name = ToStoredText(info.hostName());
    // A reverse lookup that finds no name answers with the address itself.
    if (!lookupByName_ && QHostAddress(info.hostName()).protocol() == QAbstractSocket::IPv4Protocol)
      result.ok = false;
  }
  control_->lookup.Finish(result);
}
