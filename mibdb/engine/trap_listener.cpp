#include "mibdb/engine/trap_listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/packet_dump.h"
#include "mibdb/engine/response_printer.h"
#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"
#include "mibdb/usm/usm_engine_file.h"

namespace {

// How often a waiting listener looks for a stop request.
constexpr auto kStopCheck = std::chrono::milliseconds(200);

std::string hostNameOf(const UdpEndpoint& sender) {
  sockaddr_storage s{};
  socklen_t length = sizeof(sockaddr_in);
  if (sender.v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&s);
    a->sin6_family = AF_INET6;
    std::memcpy(&a->sin6_addr, sender.address6.data(), 16);
    length = sizeof(sockaddr_in6);
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = sender.address;
  }
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&s), length, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) return {};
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

namespace {

// Identifiers of the version-2c notification layout.
const ber::Oid kSysUpTime0 = {1, 3, 6, 1, 2, 1, 1, 3, 0};
const ber::Oid kSnmpTrapOid0 = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const ber::Oid kSnmpTrapEnterprise0 = {1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};
const ber::Oid kSnmpTraps = {1, 3, 6, 1, 6, 3, 1, 1, 5};

bool isNotification(ber::PduType type) { return type == ber::PduType::TrapV2 || type == ber::PduType::Inform; }

// The enterprise a version-1 trap of the notification would carry: the
// standard traps belong to snmpTraps; any other is its identifier without
// the last sub-identifier (and without a 0 before it).
ber::Oid enterpriseOf(const ber::Oid& trapOid) {
  if (trapOid.size() == kSnmpTraps.size() + 1 && std::equal(kSnmpTraps.begin(), kSnmpTraps.end(), trapOid.begin()))
    return kSnmpTraps;
  ber::Oid e(trapOid.begin(), trapOid.end() - (trapOid.empty() ? 0 : 1));
  if (!e.empty() && e.back() == 0) e.pop_back();
  return e;
}

}  // namespace

ZuzaviTrapSummary zuzavi_trap_summary(const ber::Message& trap) {
  ZuzaviTrapSummary s;
  if (!isNotification(trap.type)) {
    s.text = zuzavi_trap_text(trap.genericTrap, trap.specificTrap);
    s.timeStamp = trap.timeStamp;
    s.enterprise = trap.enterprise;
    return s;
  }
  const auto& b = trap.bindings;
  if (!b.empty() && b[0].oid == kSysUpTime0 && b[0].value.type == ber::ValueType::TimeTicks)
    s.timeStamp = b[0].value.unsigned32;
  if (b.size() >= 2 && b[1].oid == kSnmpTrapOid0 && b[1].value.type == ber::ValueType::ObjectIdentifier) {
    s.text = zuzavi_binding_name(b[1].value.oid);
    s.enterprise = enterpriseOf(b[1].value.oid);
  } else {
    s.text = "SNMP version 2 trap";  // without the identifier it is named by
  }
  for (const ber::VarBind& v : b)
    if (v.oid == kSnmpTrapEnterprise0 && v.value.type == ber::ValueType::ObjectIdentifier) s.enterprise = v.value.oid;
  return s;
}

std::string zuzavi_trap_line(const ber::Message& trap, long localTime, const std::string& senderAddress,
                             const std::string& senderName) {
  const std::time_t now = static_cast<std::time_t>(localTime);
  std::tm t{};
  localtime_r(&now, &t);
  const ZuzaviTrapSummary summary = zuzavi_trap_summary(trap);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%u", summary.timeStamp);
  const std::string enterprise = numericText(summary.enterprise);
  const int n = std::snprintf(nullptr, 0, "%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s %-10s %-8s %s", t.tm_year % 100,
                              t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, summary.text.c_str(), stamp,
                              senderAddress.c_str(), senderName.c_str(), enterprise.c_str());
  std::string line(static_cast<size_t>(n), '\0');
  std::snprintf(line.data(), line.size() + 1, "%02d/%02d/%02d %2d:%02d:%02d %-21s %-15s %-10s %-8s %s",
                t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, summary.text.c_str(), stamp,
                senderAddress.c_str(), senderName.c_str(), enterprise.c_str());
  return line;
}

namespace {

// Answers an inform: a response with its id, community, version and bindings.
void answerInform(ZuzaviEngineState& st, const ber::Message& inform, const UdpEndpoint& to) {
  // The echo is as long as the inform, which may exceed the request buffer.
  static std::vector<uint8_t> room(65535);
  ber::Message response = inform;
  response.type = ber::PduType::Response;
  response.errorStatus = response.errorIndex = 0;
  std::span<const uint8_t> packet;
  if (ber::AsnError e = ber::encodeMessage(response, room, &packet)) {
    zuzavi_warning(ZUZAVI_W_CODEC, "Could not encode SNMP packet: %s", ber::asnErrorText(e).c_str());
    return;
  }
  zuzavi_dump_packet(true, packet, to, zuzavi_settings().dumpStyle);
  if (!st.trapSocket.send(to, packet))
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", st.trapSocket.errorText().c_str());
}

// zuzavi's own state folder: $XDG_STATE_HOME/zuzavi, by default
// ~/.local/state/zuzavi, made (its owner's only) when missing; empty when
// neither variable names an absolute folder.
std::string zuzaviStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  // Missing folders are made for their owner only, as the base directory
  // convention asks.
  const std::string folder = base + "/zuzavi";
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (::mkdir(prefix.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
    if (slash == std::string::npos) break;
  }
  return folder;
}

// The receiver of version-3 informs: the engine ID of this host, and
// snmpEngineBoots one more than at the last start, kept in zuzavi's state
// folder (its clock starts at 0 with this process).
std::unique_ptr<usm::UsmNotificationReceiver> makeUsmReceiver() {
  const std::string engineId = usm::stableEngineId("zuzavi");
  const std::string folder = zuzaviStateFolder();
  if (folder.empty()) {
    zuzavi_warning(ZUZAVI_W_FILE, "No folder for zuzavi's state (set XDG_STATE_HOME or HOME): "
                                  "SNMPv3 informs are answered with engine boots 1");
    return std::make_unique<usm::UsmNotificationReceiver>(engineId, 1);
  }
  const std::string path = folder + "/" + kTrapEngineFileName;
  std::string error;
  const usm::EngineStartFile started = usm::EngineStartFile::countStart(path, engineId, &error);
  if (!error.empty()) zuzavi_warning(ZUZAVI_W_FILE, "Could not keep the engine boots: %s", error.c_str());
  return std::make_unique<usm::UsmNotificationReceiver>(started.engineId, started.boots);
}

// A version-3 message on the trap port: its answer (a discovery, a report,
// an inform's response) goes back at once; true when it is a notification
// to print.
bool takeVersion3(ZuzaviEngineState& st, std::span<const uint8_t> packet, const UdpEndpoint& sender,
                  ber::Message* trap) {
  // Made at the process's first version-3 message, so that a listener that
  // only ever sees community traps counts no start; its clock runs on
  // across listens.
  if (!st.usmReceiver) {
    st.usmReceiver = makeUsmReceiver();
    st.usmReceiver->setUsers(zuzavi_settings().usm.trapUsers);
  }
  const usm::UsmNotificationReceiver::Result r = st.usmReceiver->take(packet, trap);
  if (!r.reply.empty()) {
    zuzavi_dump_packet(true, r.reply, sender, zuzavi_settings().dumpStyle);
    if (!st.trapSocket.send(sender, r.reply))
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", st.trapSocket.errorText().c_str());
  }
  return r.outcome == usm::UsmNotificationReceiver::Outcome::Notification;
}

}  // namespace

int zuzavi_trap_listen(uint16_t port) {
  ZuzaviEngineState& st = zuzavi_engine_state();
  if (port == 0) port = st.trapPort;
  if (st.trapSocket.isOpen() && st.trapSocketPort != port) st.trapSocket.close();
  if (!st.trapSocket.isOpen()) {
    // IPv4 and IPv6 senders alike.
    if (!st.trapSocket.openBoth(port)) {
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error opening trap socket: %s", st.trapSocket.errorText().c_str());
      return 3;
    }
    st.trapSocketPort = port;
  }
  const ZuzaviSettings& settings = zuzavi_settings();
  if (st.usmReceiver) st.usmReceiver->setUsers(settings.usm.trapUsers);
  ber::Message trap;
  while (!zuzavi_stop_requested()) {
    size_t size = 0;
    UdpEndpoint sender;
    const SnmpTransport::Wait w =
        st.trapSocket.receive(std::chrono::steady_clock::now() + kStopCheck, st.receiveRoom, &size, &sender);
    if (w == SnmpTransport::Wait::Error) {
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error receiving SNMP packet: %s", st.trapSocket.errorText().c_str());
      return 3;
    }
    // After a signal (Ctrl-C is a stop request) the loop's stop check decides.
    if (w != SnmpTransport::Wait::Datagram) continue;
    const std::span<const uint8_t> packet(st.receiveRoom.data(), size);
    zuzavi_dump_packet(false, packet, sender, settings.dumpStyle);
    if (ber::peekMessageVersion(packet) == ber::kVersion3) {
      if (!takeVersion3(st, packet, sender, &trap)) continue;
    } else if (ber::AsnError e = ber::decodeMessage(packet, &trap, {settings.strictSnmp, ber::kAnyVersion})) {
      zuzavi_warning(ZUZAVI_W_CODEC, "Could not decode SNMP packet: %s", ber::asnErrorText(e).c_str());
      continue;
    }
    // Requests and responses that reach the trap port are not notifications.
    if (trap.type != ber::PduType::Trap && !isNotification(trap.type)) continue;
    // Answered first: the sender waits for it, and the name lookup below may take a while.
    if (trap.type == ber::PduType::Inform && trap.version != ber::kVersion3) answerInform(st, trap, sender);
    const std::string line =
        zuzavi_trap_line(trap, static_cast<long>(std::time(nullptr)), UdpAddressText(sender), hostNameOf(sender));
    zuzavi_print("%s\n", line.c_str());
    zuzavi_print_response(trap, "     ");
    std::fflush(stdout);
  }
  return 0;
}
