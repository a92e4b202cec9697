#include "platform/snmpmgr/snmp_mgr.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "mibdb/ber/ber_writer.h"
#include "mibdb/transport/snmp_exchange.h"
#include "mibdb/transport/udp_socket.h"
#include "platform/snmpmgr/snmp_mgr_answer.h"
#include "platform/snmpmgr/snmp_mgr_session.h"
#include "platform/snmpmgr/snmp_util.h"

namespace {

constexpr uint16_t kSnmpPort = 161;
// Largest UDP payload over IPv4: room for any request we send and any answer.
constexpr size_t kDatagramRoom = 65507;

// A port text of 1 to 65535.
bool parsePort(const std::string& digits, uint16_t* port) {
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  long p = std::strtol(digits.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  *port = static_cast<uint16_t>(p);
  return true;
}

// Splits "host:port" and "[IPv6 address]:port"; a text with no colon, or
// more than one (an IPv6 address), is taken whole with the default port, as
// is "[IPv6 address]".
bool splitAgent(const std::string& agent, uint16_t defaultPort, std::string* host, uint16_t* port) {
  if (!agent.empty() && agent[0] == '[') {
    const size_t close = agent.find(']');
    if (close == std::string::npos) return false;
    *host = agent.substr(1, close - 1);
    UdpEndpoint literal;
    if (!ParseIpv6Address(*host, &literal)) return false;
    *port = defaultPort;
    if (close + 1 == agent.size()) return true;
    return agent[close + 1] == ':' && parsePort(agent.substr(close + 2), port);
  }
  size_t colon = agent.find(':');
  if (colon == std::string::npos || agent.find(':', colon + 1) != std::string::npos) {
    *host = agent;
    *port = defaultPort;
    return !host->empty();
  }
  if (!parsePort(agent.substr(colon + 1), port)) return false;
  *host = agent.substr(0, colon);
  return !host->empty();
}

// An address as it stands, else a name's IPv4 address, else its IPv6 one.
bool resolveAgent(const std::string& host, uint16_t port, UdpEndpoint* out) {
  out->port = port;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
    out->address = address.s_addr;
    return true;
  }
  if (ParseIpv6Address(host, out)) return true;
  for (const int family : {AF_INET, AF_INET6}) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) continue;
    if (family == AF_INET) {
      out->address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    } else {
      out->v6 = true;
      std::memcpy(out->address6.data(), &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr, 16);
    }
    freeaddrinfo(found);
    return true;
  }
  return false;
}

int32_t nextRequestId() {
  static std::atomic<uint32_t> counter{std::random_device{}()};
  // Positive 31-bit ids, never 0.
  uint32_t id = counter.fetch_add(1) & 0x7FFFFFFF;
  return static_cast<int32_t>(id ? id : 1);
}

// Per-thread buffers: sessions are short-lived and many are opened in a row
// (one per request), so the datagram room is kept rather than allocated each time.
std::vector<uint8_t>& sendRoom() {
  thread_local std::vector<uint8_t> room(kDatagramRoom);
  return room;
}
std::vector<uint8_t>& receiveRoom() {
  thread_local std::vector<uint8_t> room(kDatagramRoom);
  return room;
}

// The process's session settings: set at start-up or by a test, else those
// of the environment, read when the first session is opened. Sessions open
// on many threads; each takes the settings current when it opens.
std::mutex settingsMutex;
std::shared_ptr<const SnmpSessionSettings>& settingsSlot() {
  static std::shared_ptr<const SnmpSessionSettings> slot;
  return slot;
}
std::shared_ptr<const SnmpSessionSettings> currentSettings() {
  std::lock_guard lock(settingsMutex);
  std::shared_ptr<const SnmpSessionSettings>& slot = settingsSlot();
  if (!slot) slot = std::make_shared<const SnmpSessionSettings>(SnmpSessionSettingsFromEnvironment());
  return slot;
}

// How often a wait asks a session's abandon check: short enough that a
// stopped walk ends at once for the operator, long enough to cost nothing.
constexpr std::chrono::milliseconds kAbandonPoll{10};

// The session's side of the exchange: its abandon check, and the answer's
// type and binding count.
class SessionHooks final : public SnmpExchangeHooks {
 public:
  SessionHooks(const SnmpMgrSession& session, size_t bindingsAsked)
      : session_(session), bindingsAsked_(bindingsAsked) {}
  bool abandoned() override { return session_.abandon && session_.abandon(); }
  bool accept(const ber::Message& answer) override { return snmpmgr::answerFits(answer, bindingsAsked_); }

 private:
  const SnmpMgrSession& session_;
  size_t bindingsAsked_;
};

// Sends the request (its type, bindings and, for a getbulk, the repetition
// counts already in it) and waits for the answer through the retries.
bool exchange(LPSNMP_MGR_SESSION session, ber::Message& request, SnmpVarBindList* variables,
              AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  const bool bulk = request.type == ber::PduType::GetBulk;
  request.version = session->version == SNMP_VERSION_2C ? ber::kVersion2c : ber::kVersion1;
  request.community = session->community;
  request.requestId = nextRequestId();
  request.bindings.resize(variables->len);
  for (uint32_t i = 0; i < variables->len; ++i) {
    if (!snmpmgr::toCodecBinding(variables->list[i], &request.bindings[i])) return false;
  }
  std::vector<uint8_t>& room = sendRoom();
  std::span<const uint8_t> datagram;
  if (ber::encodeMessage(request, room, &datagram) != ber::kAsnOk) return false;

  SessionHooks hooks(*session, bulk ? snmpmgr::kAnyBindingCount : request.bindings.size());
  SnmpExchange x;
  x.transport = session->transport.get();
  x.agent = session->agent;
  x.request = datagram;
  x.requestId = request.requestId;
  x.tryTimeout = std::chrono::milliseconds(session->timeoutMs);
  x.retries = session->retries;
  x.decode = snmpmgr::answerDecodeOptions(session->version);
  x.receiveRoom = receiveRoom();
  x.abandonPoll = session->abandon ? kAbandonPoll : std::chrono::milliseconds(0);
  x.hooks = &hooks;
  ber::Message answer;
  // Refused, abandoned, unanswered or failed alike: no answer.
  if (RunSnmpExchange(x, &answer).outcome != SnmpExchangeOutcome::Answered) return false;
  bool sameCount = bulk || answer.bindings.size() == variables->len;
  if (sameCount && !snmpmgr::takeAnswerBindings(answer.bindings, variables)) return false;
  if (errorStatus) *errorStatus = answer.errorStatus;
  if (errorIndex) *errorIndex = answer.errorIndex;
  return true;
}

}  // namespace

std::unique_ptr<SnmpTransport> SnmpMgrUdpTransport(const SnmpSessionOpening& opening) {
  auto udp = std::make_unique<UdpSocket>();
  // Opens the socket of the agent's address family only.
  if (!udp->connect(opening.address)) return nullptr;
  return udp;
}

SnmpSessionSettings SnmpSessionSettingsFromEnvironment() {
  SnmpSessionSettings settings;
  settings.defaultPort = kSnmpPort;
  const char* env = std::getenv("OIDSCOPE_SNMP_PORT");
  if (!env || !*env) return settings;
  char* end = nullptr;
  long port = std::strtol(env, &end, 10);
  if (*end == '\0' && port >= 1 && port <= 65535) settings.defaultPort = static_cast<uint16_t>(port);
  return settings;
}

void SnmpMgrSetSessionSettings(SnmpSessionSettings settings) {
  auto fresh = std::make_shared<const SnmpSessionSettings>(std::move(settings));
  std::lock_guard lock(settingsMutex);
  settingsSlot() = std::move(fresh);
}

SnmpSessionSettings SnmpMgrSessionSettings() { return *currentSettings(); }

LPSNMP_MGR_SESSION SnmpMgrOpen(const char* agent, const char* community, int timeoutMs, int retries) {
  return SnmpMgrOpen(agent, community, timeoutMs, retries, *currentSettings());
}

LPSNMP_MGR_SESSION SnmpMgrOpen(const char* agent, const char* community, int timeoutMs, int retries,
                               const SnmpSessionSettings& settings) {
  if (!agent || !community) return nullptr;
  SnmpSessionOpening opening{agent, community, timeoutMs, retries, {}};
  std::string host;
  uint16_t port = 0;
  if (!splitAgent(opening.agent, settings.defaultPort, &host, &port) || !resolveAgent(host, port, &opening.address))
    return nullptr;
  std::unique_ptr<SnmpTransport> transport =
      settings.makeTransport ? settings.makeTransport(opening) : SnmpMgrUdpTransport(opening);
  if (!transport) return nullptr;
  auto* session = new SnmpMgrSession;
  session->transport = std::move(transport);
  session->agent = opening.address;
  session->community = community;
  session->timeoutMs = timeoutMs < 0 ? 0 : timeoutMs;
  if (settings.longestTryMs > 0 && session->timeoutMs > settings.longestTryMs)
    session->timeoutMs = settings.longestTryMs;
  session->retries = retries < 0 ? 0 : retries;
  return session;
}

bool SnmpMgrRequest(LPSNMP_MGR_SESSION session, uint8_t pduType, SnmpVarBindList* variables,
                    AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  if (!session || !variables || (variables->len && !variables->list)) return false;
  if (pduType != SNMP_PDU_GET && pduType != SNMP_PDU_GETNEXT && pduType != SNMP_PDU_SET) return false;
  ber::Message request;
  request.type = static_cast<ber::PduType>(pduType - SNMP_PDU_GET);
  return exchange(session, request, variables, errorStatus, errorIndex);
}

bool SnmpMgrRequestBulk(LPSNMP_MGR_SESSION session, int nonRepeaters, int maxRepetitions,
                        SnmpVarBindList* variables, AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  if (!session || !variables || (variables->len && !variables->list)) return false;
  if (session->version != SNMP_VERSION_2C || nonRepeaters < 0 || maxRepetitions < 0) return false;
  ber::Message request;
  request.type = ber::PduType::GetBulk;
  request.errorStatus = nonRepeaters;
  request.errorIndex = maxRepetitions;
  return exchange(session, request, variables, errorStatus, errorIndex);
}

bool SnmpMgrSetVersion(LPSNMP_MGR_SESSION session, int version) {
  if (!session || (version != SNMP_VERSION_1 && version != SNMP_VERSION_2C)) return false;
  session->version = version;
  return true;
}

int SnmpMgrGetVersion(LPSNMP_MGR_SESSION session) { return session ? session->version : SNMP_VERSION_1; }

int SnmpMgrSetRetries(LPSNMP_MGR_SESSION session, int retries) {
  if (!session) return -1;
  const int previous = session->retries;
  session->retries = retries < 0 ? 0 : retries;
  return previous;
}

void SnmpMgrSetAbandonCheck(LPSNMP_MGR_SESSION session, std::function<bool()> check) {
  if (session) session->abandon = std::move(check);
}

void SnmpMgrSetAbandonCheck(LPSNMP_MGR_SESSION session, std::stop_token stop) {
  // A token no stop can come to needs no check (and no sliced waits).
  if (!stop.stop_possible()) return SnmpMgrSetAbandonCheck(session, std::function<bool()>());
  SnmpMgrSetAbandonCheck(session, [stop = std::move(stop)] { return stop.stop_requested(); });
}

bool SnmpMgrClose(LPSNMP_MGR_SESSION session) {
  if (!session) return false;
  const bool closed = session->transport->close();
  delete session;
  return closed;
}
