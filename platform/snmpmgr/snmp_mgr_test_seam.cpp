/*
 * Keeps the session layer's test hooks in process-wide atomics that any thread can read, with only
 * the open records behind a mutex; reset restores every hook to its resting state.
 */
#include <atomic>
#include <mutex>

#include "platform/snmpmgr/snmp_mgr_session.h"

namespace snmpmgr_seam {
namespace {

std::atomic<int> timeoutOverride{-1};
std::atomic<int> closeFailures{0};
std::atomic<bool> recording{false};
std::atomic<uint64_t> datagrams{0};
std::mutex recordsMutex;
std::vector<SnmpMgrOpenRecord> records;

}  // namespace

void setTimeoutOverride(int ms) { timeoutOverride = ms; }
void failNextCloses(int n) { closeFailures = n; }
void setRecording(bool on) { recording = on; }

std::vector<SnmpMgrOpenRecord> recordedOpens() {
  std::lock_guard lock(recordsMutex);
  return records;
}

uint64_t datagramsSent() { return datagrams; }

void reset() {
  timeoutOverride = -1;
  closeFailures = 0;
  recording = false;
  datagrams = 0;
  std::lock_guard lock(recordsMutex);
  records.clear();
}

void noteOpen(const SnmpMgrOpenRecord& record) {
  if (!recording) return;
  std::lock_guard lock(recordsMutex);
  records.push_back(record);
}

int timeoutFor(int requestedMs) {
  // A negative value (the -1 that reset sets) passes the caller's timeout through; 0 and up
  // replace it.
  int ms = timeoutOverride;
  return ms >= 0 ? ms : requestedMs;
}

bool takeCloseFailure() {
  int n = closeFailures.load();
  while (n > 0) {
    // On a lost race compare_exchange_weak reloads n, so concurrent closes each take at most one
    // failure and the count never goes below zero.
    if (closeFailures.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}

void noteDatagramSent() { ++datagrams; }

}  // namespace snmpmgr_seam
