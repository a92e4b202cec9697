// The session record behind LPSNMP_MGR_SESSION.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "mibdb/transport/snmp_transport.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_types.h"

struct SnmpMgrSession {
  std::unique_ptr<SnmpTransport> transport;
  UdpEndpoint agent;
  std::string community;
  int timeoutMs = 0;
  int retries = 0;
  int version = SNMP_VERSION_1;  // of the requests sent and the answers taken
  std::shared_ptr<const SnmpMgrUsm> usm;  // the user of a version-3 session
  std::string problem;  // why the last version-3 request failed, if it did
  // Asked while a request waits for its answer (SnmpMgrSetAbandonCheck).
  std::function<bool()> abandon;
};
