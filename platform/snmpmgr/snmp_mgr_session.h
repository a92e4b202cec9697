// The session record behind LPSNMP_MGR_SESSION and the hooks the test seam
// shares with the session code.
#pragma once

#include <netinet/in.h>

#include <functional>
#include <string>

#include "platform/snmpmgr/snmp_mgr_test_seam.h"
#include "platform/snmpmgr/snmp_types.h"

struct SnmpMgrSession {
  int socket = -1;
  sockaddr_in agent{};
  std::string community;
  int timeoutMs = 0;
  int retries = 0;
  int version = SNMP_VERSION_1;  // of the requests sent and the answers taken
  // Asked while a request waits for its answer (SnmpMgrSetAbandonCheck).
  std::function<bool()> abandon;
};

namespace snmpmgr_seam {

// Called by the session code.
void noteOpen(const SnmpMgrOpenRecord& record);
int timeoutFor(int requestedMs);
bool takeCloseFailure();
void noteDatagramSent();

}  // namespace snmpmgr_seam
