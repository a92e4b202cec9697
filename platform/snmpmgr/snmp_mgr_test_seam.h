// Test hooks of the SNMP session layer: shorter timeouts against silent
// agents, a close that reports failure, and a record of the sessions opened
// and datagrams sent. The program itself never sets them; with none set the
// layer behaves as documented in snmp_mgr.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SnmpMgrOpenRecord {
  std::string agent;
  std::string community;
  int timeoutMs = 0;  // as passed by the caller, before any override
  int retries = 0;
};

namespace snmpmgr_seam {

// When ms >= 0, every session opened from now on waits ms per try instead of
// its own timeout; -1 restores the callers' timeouts.
void setTimeoutOverride(int ms);
// The next n calls of SnmpMgrClose release their session and give false.
void failNextCloses(int n);
// While on, every SnmpMgrOpen call is recorded (also those that fail).
void setRecording(bool on);
std::vector<SnmpMgrOpenRecord> recordedOpens();
// Request datagrams sent since the last reset (retries included).
uint64_t datagramsSent();
// Clears the records and the datagram count, and restores every hook.
void reset();

}  // namespace snmpmgr_seam
