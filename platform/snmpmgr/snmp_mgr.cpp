#include "platform/snmpmgr/snmp_mgr.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "mibdb/ber/ber_writer.h"
#include "platform/snmpmgr/snmp_mgr_session.h"
#include "platform/snmpmgr/snmp_mgr_answer.h"
#include "platform/snmpmgr/snmp_util.h"

namespace {

constexpr uint16_t kSnmpPort = 161;
// Largest UDP payload over IPv4: room for any request we send and any answer.
constexpr size_t kDatagramRoom = 65507;

uint16_t defaultPort() {
  const char* env = std::getenv("OIDSCOPE_SNMP_PORT");
  if (!env || !*env) return kSnmpPort;
  char* end = nullptr;
  long port = std::strtol(env, &end, 10);
  if (*end != '\0' || port < 1 || port > 65535) return kSnmpPort;
  return static_cast<uint16_t>(port);
}

// Splits "host:port"; a text with no colon, or more than one (which no IPv4
// address or host name has), is taken whole with the default port.
bool splitAgent(const std::string& agent, std::string* host, uint16_t* port) {
  size_t colon = agent.find(':');
  if (colon == std::string::npos || agent.find(':', colon + 1) != std::string::npos) {
    *host = agent;
    *port = defaultPort();
    return !host->empty();
  }
  std::string digits = agent.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  long p = std::strtol(digits.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  *host = agent.substr(0, colon);
  *port = static_cast<uint16_t>(p);
  return !host->empty();
}

bool resolveAgent(const std::string& host, uint16_t port, sockaddr_in* out) {
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  out->sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

int32_t nextRequestId() {
  static std::atomic<uint32_t> counter{std::random_device{}()};
  // Positive 31-bit ids, never 0.
  uint32_t id = counter.fetch_add(1) & 0x7FFFFFFF;
  return static_cast<int32_t>(id ? id : 1);
}

bool fromAgent(const sockaddr_in& from, const sockaddr_in& agent) {
  return from.sin_family == AF_INET && from.sin_addr.s_addr == agent.sin_addr.s_addr &&
         from.sin_port == agent.sin_port;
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

// Refused: the agent's host reported that nothing listens on the port
// (ICMP port unreachable, seen through the connected socket). Abandoned: the
// session's abandon check asked to give up.
enum class WaitResult { Answered, TimedOut, Refused, Failed, Abandoned };

// How often a wait asks a session's abandon check: short enough that a
// stopped walk ends at once for the operator, long enough to cost nothing.
constexpr int kAbandonPollMs = 10;

// Waits up to timeoutMs for the answer to requestId; the answer is decoded
// into *answer. Datagrams that are not that answer are dropped.
WaitResult awaitAnswer(const SnmpMgrSession& s, int32_t requestId, size_t bindingsAsked, int timeoutMs,
                       ber::Message* answer) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<uint8_t>& room = receiveRoom();
  for (;;) {
    // Rounded up: a wait cut short by rounding would end the try early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) left = 0;
    if (s.abandon && s.abandon()) return WaitResult::Abandoned;
    const bool sliced = s.abandon && left > kAbandonPollMs;
    pollfd p{s.socket, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(sliced ? kAbandonPollMs : left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Failed;
    }
    if (ready == 0 && sliced) continue;
    if (ready == 0) return WaitResult::TimedOut;

    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(s.socket, room.data(), room.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return errno == ECONNREFUSED ? WaitResult::Refused : WaitResult::Failed;
    }
    if (!fromAgent(from, s.agent)) continue;
    if (!snmpmgr::decodeAnswer({room.data(), static_cast<size_t>(n)}, requestId, bindingsAsked, answer, s.version)) continue;
    return WaitResult::Answered;
  }
}

}  // namespace

LPSNMP_MGR_SESSION SnmpMgrOpen(const char* agent, const char* community, int timeoutMs, int retries) {
  snmpmgr_seam::noteOpen({agent ? agent : "", community ? community : "", timeoutMs, retries});
  if (!agent || !community) return nullptr;
  std::string host;
  uint16_t port = 0;
  sockaddr_in address{};
  if (!splitAgent(agent, &host, &port) || !resolveAgent(host, port, &address)) return nullptr;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // Connected to the agent, so that the kernel reports a closed port on the
  // agent's host at once instead of the session waiting out every retry.
  // Answers are still checked against the agent's address and port.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return nullptr;
  }
  auto* session = new SnmpMgrSession;
  session->socket = fd;
  session->agent = address;
  session->community = community;
  session->timeoutMs = snmpmgr_seam::timeoutFor(timeoutMs < 0 ? 0 : timeoutMs);
  session->retries = retries < 0 ? 0 : retries;
  return session;
}

namespace {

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

  ber::Message answer;
  for (int attempt = 0; attempt <= session->retries; ++attempt) {
    ssize_t sent = sendto(session->socket, datagram.data(), datagram.size(), 0,
                          reinterpret_cast<const sockaddr*>(&session->agent), sizeof session->agent);
    if (sent < 0 && errno != EINTR) return false;  // includes a refusal reported for an earlier try
    snmpmgr_seam::noteDatagramSent();
    // A late answer to an earlier try carries the same request id and counts.
    WaitResult r = awaitAnswer(*session, request.requestId, bulk ? snmpmgr::kAnyBindingCount : request.bindings.size(),
                               session->timeoutMs, &answer);
    if (r == WaitResult::Failed || r == WaitResult::Refused || r == WaitResult::Abandoned) return false;
    if (r == WaitResult::TimedOut) continue;
    bool sameCount = bulk || answer.bindings.size() == variables->len;
    if (sameCount && !snmpmgr::takeAnswerBindings(answer.bindings, variables)) return false;
    if (errorStatus) *errorStatus = answer.errorStatus;
    if (errorIndex) *errorIndex = answer.errorIndex;
    return true;
  }
  return false;
}

}  // namespace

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

bool SnmpMgrClose(LPSNMP_MGR_SESSION session) {
  if (!session) return false;
  bool closed = ::close(session->socket) == 0;
  delete session;
  if (snmpmgr_seam::takeCloseFailure()) return false;
  return closed;
}
