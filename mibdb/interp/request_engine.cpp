/*
 * Holds the single registered SNMP engine in a function-local static and forwards each request to
 * it. With no engine registered it warns and returns 3. A process-wide atomic flag carries stop
 * requests to repeat loops and listeners.
 */
#include "mibdb/interp/request_engine.h"

#include <atomic>

#include "mibdb/interp/zuzavi_messages.h"

namespace {

ZuzaviRequestRunner& runner() {
  static ZuzaviRequestRunner r;
  return r;
}

// Lock-free so that a signal handler may set it.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void zuzavi_set_request_runner(ZuzaviRequestRunner r) { runner() = std::move(r); }
bool zuzavi_has_request_runner() { return static_cast<bool>(runner()); }

int zuzavi_run_request(const ZuzaviRequest& request) {
  if (!runner()) {
    zuzavi_warning(ZUZAVI_W_NO_ENGINE, "SNMP requests are not available: no SNMP engine in this program.");
    return 3;
  }
  return runner()(request);
}

void zuzavi_request_stop() { g_stop.store(true); }
bool zuzavi_stop_requested() { return g_stop.load(); }
void zuzavi_clear_stop() { g_stop.store(false); }
