// The request commands: their variable lists are parsed here and each run is
// handed to the SNMP engine (request_engine.h), repeated while the repeat
// setting asks for it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

ZuzaviRequestKind kindOf(ZuzaviCommand command) {
  switch (command) {
    case ZuzaviCommand::GetNext:
    case ZuzaviCommand::QNext: return ZuzaviRequestKind::GetNext;
    case ZuzaviCommand::GetBulk: return ZuzaviRequestKind::GetBulk;
    case ZuzaviCommand::Walk:
    case ZuzaviCommand::MQuery: return ZuzaviRequestKind::Walk;
    case ZuzaviCommand::Bulk: return ZuzaviRequestKind::Bulk;
    case ZuzaviCommand::Set: return ZuzaviRequestKind::Set;
    default: return ZuzaviRequestKind::Get;
  }
}

// Sleeps the repeat interval in short steps, so that a stop request ends it
// promptly. False when a stop was requested.
bool sleepInterval(int seconds) {
  using namespace std::chrono;
  const auto end = steady_clock::now() + std::chrono::seconds(seconds);
  while (steady_clock::now() < end) {
    if (zuzavi_stop_requested()) return false;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(milliseconds(100), end - steady_clock::now()));
  }
  return !zuzavi_stop_requested();
}

}  // namespace

void zuzavi_cmd_request(CommandContext& ctx) {
  ZuzaviRequest request;
  request.kind = kindOf(ctx.entry.command);
  request.commandWord = ctx.entry.word;
  if (!zuzavi_parse_variables(ctx, request.kind == ZuzaviRequestKind::Set, request.variables)) return;

  zuzavi_run_request(request);
  if (request.kind == ZuzaviRequestKind::Set || !zuzavi_has_request_runner()) return;
  // The loop has no end of its own; a stop request (zuzavi_request_stop) ends it.
  while (zuzavi_settings().repeat > 0 && !zuzavi_stop_requested()) {
    const ZuzaviSettings& s = zuzavi_settings();
    if (s.repeatSeparator) zuzavi_print("%s\n", s.repeatSeparator->c_str());
    std::fflush(stdout);
    if (!sleepInterval(s.repeat)) break;
    zuzavi_run_request(request);
  }
}

// Ports below this one need the superuser.
constexpr int kFirstUnprivilegedPort = 1024;
constexpr int kDefaultTrapPort = 162;

void zuzavi_cmd_traplisten(CommandContext& ctx) {
  bool invalid = false;
  const std::optional<int> port = ctx.args.number(&invalid);
  if (invalid || (port && (*port < 1 || *port > 65535)) || !ctx.args.atEnd()) {
    zuzavi_syntax_error(&ctx.entry);
    return;
  }
  if (port.value_or(kDefaultTrapPort) < kFirstUnprivilegedPort && geteuid() != 0) {
    zuzavi_warning(ZUZAVI_W_ROOT,
                   "Must be root user to use this command. Port %d is below %d; a port above %d "
                   "(such as traplisten 10162) works without privileges.",
                   port.value_or(kDefaultTrapPort), kFirstUnprivilegedPort, kFirstUnprivilegedPort - 1);
    return;
  }
  ZuzaviRequest request;
  request.kind = ZuzaviRequestKind::TrapListen;
  request.commandWord = ctx.entry.word;
  request.trapPort = port.value_or(0);
  zuzavi_run_request(request);
}
