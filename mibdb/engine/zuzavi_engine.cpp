#include "mibdb/engine/zuzavi_engine.h"

#include <chrono>
#include <random>

#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/request_commands.h"
#include "mibdb/engine/trap_listener.h"
#include "mibdb/interp/interp_settings.h"

ZuzaviEngineState& zuzavi_engine_state() {
  static ZuzaviEngineState state;
  static bool seeded = false;
  if (!seeded) {
    // Request ids count up from a random start, so that a late answer to an
    // earlier run of the program is not taken for an answer to this one.
    seeded = true;
    state.nextRequestId = static_cast<int32_t>(std::random_device{}() & 0x3FFFFFFF) + 1;
  }
  return state;
}

SnmpTransport* zuzavi_engine_transport(std::string* error) {
  ZuzaviEngineState& st = zuzavi_engine_state();
  if (!st.requestTransport) {
    // Not connected to the agent: answers from any address and port reach
    // the exchange, which drops those not from the agent and says so.
    auto udp = std::make_unique<UdpSocket>();
    if (!udp->open(0)) {
      *error = udp->errorText();
      return nullptr;
    }
    st.requestTransport = std::move(udp);
  }
  return st.requestTransport.get();
}

void zuzavi_engine_set_transport(std::unique_ptr<SnmpTransport> transport) {
  zuzavi_engine_state().requestTransport = std::move(transport);
}

void zuzavi_engine_install() { zuzavi_set_request_runner(zuzavi_engine_run); }

void zuzavi_engine_set_value_output(ZuzaviOutput* output) { zuzavi_engine_state().valueOutput = output; }

void zuzavi_engine_set_line_reader(std::function<bool(std::string* line)> reader) {
  zuzavi_engine_state().readLine = std::move(reader);
}

void zuzavi_engine_set_trap_port(uint16_t port) { zuzavi_engine_state().trapPort = port; }

int zuzavi_engine_run(const ZuzaviRequest& request) {
  if (request.kind == ZuzaviRequestKind::TrapListen)
    return zuzavi_trap_listen(static_cast<uint16_t>(request.trapPort));

  ZuzaviQueryStats& stats = zuzavi_settings().lastQuery;
  stats = ZuzaviQueryStats{};
  const auto start = std::chrono::steady_clock::now();
  int result = 3;
  switch (request.kind) {
    case ZuzaviRequestKind::Get: result = zuzavi_run_single(request, ber::PduType::Get); break;
    case ZuzaviRequestKind::GetNext: result = zuzavi_run_single(request, ber::PduType::GetNext); break;
    case ZuzaviRequestKind::GetBulk: result = zuzavi_run_single(request, ber::PduType::GetBulk); break;
    case ZuzaviRequestKind::Walk: result = zuzavi_run_walk(request, ber::PduType::GetNext); break;
    case ZuzaviRequestKind::Bulk: result = zuzavi_run_walk(request, ber::PduType::GetBulk); break;
    case ZuzaviRequestKind::Set: result = zuzavi_run_set(request); break;
    case ZuzaviRequestKind::TrapListen: break;
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  stats.totalSeconds = static_cast<int>(us / 1000000);
  stats.totalMicroseconds = static_cast<int>(us % 1000000);
  return result;
}
