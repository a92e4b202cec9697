/*
 * Wraps every SNMP session's UDP transport so a test can count sent datagrams, record each session
 * opened, cap how long a try waits, and make closes fail on demand. install() puts new
 * process-wide session settings in place, and their factory lambda wraps each transport from
 * SnmpMgrUdpTransport in a CountingTransport. The SessionTransports object, the lambda and every
 * CountingTransport hold the same State through a shared_ptr, so counters stay valid while any of
 * them lives. Setters that change the port or timeout reinstall the settings, so only sessions
 * opened afterwards see the change. The destructor puts back the settings captured at
 * construction.
 */
#include "support/session_transports.h"

#include <atomic>
#include <mutex>

namespace testsupport {

// The counters are atomics and the open list sits behind the mutex, so the test can read or reset
// them while transports update them.
struct SessionTransports::State {
  std::atomic<int> closeFailures{0};
  std::atomic<bool> recording{false};
  std::atomic<uint64_t> datagrams{0};
  mutable std::mutex mutex;
  std::vector<Open> opens;

  // Consumes one pending failure only while the count is positive. compare_exchange_weak reloads n
  // when it fails, so racing closes each take at most one. With a count of 2, two closes fail and
  // the third succeeds.
  bool takeCloseFailure() {
    int n = closeFailures.load();
    while (n > 0) {
      if (closeFailures.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
  }
};

namespace {

// The program's UDP transport, counted and with closes that can fail.
class CountingTransport final : public SnmpTransport {
 public:
  CountingTransport(std::unique_ptr<SnmpTransport> udp, std::shared_ptr<SessionTransports::State> state)
      : udp_(std::move(udp)), state_(std::move(state)) {}
  // Only datagrams the UDP transport reports as sent are counted, so a failed send leaves
  // datagramsSent() unchanged.
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override {
    if (!udp_->send(to, datagram)) return false;
    ++state_->datagrams;
    return true;
  }
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override {
    return udp_->receive(deadline, room, size, from);
  }
  // The inner close always runs first, so the transport is released even when a failure is
  // injected; the result is false if either the real close or the injected failure says so.
  bool close() override {
    const bool clean = udp_->close();
    return !state_->takeCloseFailure() && clean;
  }
  const std::string& errorText() const override { return udp_->errorText(); }

 private:
  std::unique_ptr<SnmpTransport> udp_;
  std::shared_ptr<SessionTransports::State> state_;
};

}  // namespace

// found_ is taken before install() replaces the settings, so the destructor can restore what was
// there.
SessionTransports::SessionTransports()
    : state_(std::make_shared<State>()), found_(SnmpMgrSessionSettings()) {
  install();
}

SessionTransports::~SessionTransports() { SnmpMgrSetSessionSettings(found_); }

void SessionTransports::install() {
  SnmpSessionSettings settings;
  settings.defaultPort = defaultPort_;
  // Any value of zero or less, including the -1 that reset() sets, is passed on as 0.
  settings.longestTryMs = tryTimeoutMs_ > 0 ? tryTimeoutMs_ : 0;
  // The lambda captures the shared State by value. An open is recorded before the transport is
  // created, so it is recorded even when creation then fails.
  settings.makeTransport = [state = state_](const SnmpSessionOpening& opening) -> std::unique_ptr<SnmpTransport> {
    if (state->recording) {
      std::lock_guard lock(state->mutex);
      state->opens.push_back({opening.agent, opening.community, opening.timeoutMs, opening.retries});
    }
    std::unique_ptr<SnmpTransport> udp = SnmpMgrUdpTransport(opening);
    // A null transport is passed on unwrapped, so a failed open is never counted or wrapped.
    if (!udp) return nullptr;
    return std::make_unique<CountingTransport>(std::move(udp), state);
  };
  SnmpMgrSetSessionSettings(std::move(settings));
}

void SessionTransports::setDefaultPort(uint16_t port) {
  defaultPort_ = port;
  install();
}

void SessionTransports::setTryTimeout(int ms) {
  tryTimeoutMs_ = ms;
  install();
}

// Overwrites any failures still pending rather than adding to them.
void SessionTransports::failNextCloses(int n) { state_->closeFailures = n; }

void SessionTransports::setRecording(bool on) { state_->recording = on; }

std::vector<SessionTransports::Open> SessionTransports::recordedOpens() const {
  std::lock_guard lock(state_->mutex);
  return state_->opens;
}

uint64_t SessionTransports::datagramsSent() const { return state_->datagrams; }

// The default port is kept; install() runs again so the cleared timeout reaches sessions opened
// afterwards.
void SessionTransports::reset() {
  state_->closeFailures = 0;
  state_->recording = false;
  state_->datagrams = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->opens.clear();
  }
  tryTimeoutMs_ = -1;
  install();
}

}  // namespace testsupport
