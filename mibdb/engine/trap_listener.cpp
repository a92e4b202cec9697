#include "mibdb/engine/trap_listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "mibdb/db/mib.h"
#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/packet_dump.h"
#include "mibdb/engine/response_printer.h"
#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

// How often a waiting listener looks for a stop request.
constexpr auto kStopCheck = std::chrono::milliseconds(200);

std::string hostNameOf(uint32_t address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
    return {};
  return host;
}

std::string numericText(const ber::Oid& id) {
  MibOid oid{static_cast<uint32_t>(id.size()), const_cast<uint32_t*>(id.data())};
  const char* text = mib_oid_to_numeric(&oid);
  return text ? std::string(text) : ber::oidToText(id);
}

}  // namespace

std::string zuzavi_trap_text(int genericTrap, int specificTrap) {
  static const char* const kTexts[] = {"Cold start", "Warm start", "Link down", "Link up", "Authenication failure",
                                       "EGP neighbour lost"};
  char buf[48];
  if (genericTrap >= 0 && genericTrap <= 5) return kTexts[genericTrap];
  if (genericTrap == 6) {
    std::snprintf(buf, sizeof buf, "Vendor specific #%d", specificTrap);
  } else {
    std::snprintf(buf, sizeof buf, "Unknown trap number #%d", genericTrap);
  }
  return buf;
}

std::string zuzavi_trap_line(const ber::Message& trap, long localTime, const std::string& senderAddress,
                             const std::string& senderName) {
  const std::time_t now = static_cast<std::time_t>(localTime);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%u", trap.timeStamp);
  const std::string text = zuzavi_trap_text(trap.genericTrap, trap.specificTrap);
  const std::string enterprise = numericText(trap.enterprise);
  const int n = std::snprintf(nullptr, 0, "%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s %-10s %-8s %s", t.tm_year % 100,
                              t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, text.c_str(), stamp,
                              senderAddress.c_str(), senderName.c_str(), enterprise.c_str());
  std::string line(static_cast<size_t>(n), '\0');
  std::snprintf(line.data(), line.size() + 1, "%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s %-10s %-8s %s",
                t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, text.c_str(), stamp,
                senderAddress.c_str(), senderName.c_str(), enterprise.c_str());
  return line;
}

int zuzavi_trap_listen() {
  ZuzaviEngineState& st = zuzavi_engine_state();
  if (!st.trapSocket.isOpen() && !st.trapSocket.open(st.trapPort)) {
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error opening trap socket: %s", st.trapSocket.errorText().c_str());
    return 3;
  }
  const ZuzaviSettings& settings = zuzavi_settings();
  ber::Message trap;
  while (!zuzavi_stop_requested()) {
    size_t size = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const UdpSocket::Wait w =
        st.trapSocket.receive(std::chrono::steady_clock::now() + kStopCheck, st.receiveRoom, &size, &from, &fromPort);
    if (w == UdpSocket::Wait::Timeout) continue;
    if (w == UdpSocket::Wait::Error) {
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error receiving SNMP packet: %s", st.trapSocket.errorText().c_str());
      return 3;
    }
    const std::span<const uint8_t> packet(st.receiveRoom.data(), size);
    zuzavi_dump_packet(false, packet, from, settings.dumpStyle);
    if (ber::AsnError e = ber::decodeMessage(packet, &trap, {settings.strictSnmp})) {
      zuzavi_warning(ZUZAVI_W_CODEC, "Could not decode SNMP packet: %s", ber::asnErrorText(e).c_str());
      continue;
    }
    // Requests and responses that reach the trap port are not traps.
    if (trap.type != ber::PduType::Trap) continue;
    const std::string line =
        zuzavi_trap_line(trap, static_cast<long>(std::time(nullptr)), zuzavi_dotted_address(from), hostNameOf(from));
    zuzavi_print("%s\n", line.c_str());
    zuzavi_print_response(trap, "     ");
    std::fflush(stdout);
  }
  return 0;
}
