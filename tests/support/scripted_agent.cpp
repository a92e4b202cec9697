/*
 * Runs a UDP agent on loopback for tests. A background thread polls one socket, decodes each
 * request, records it under a mutex, and sends whatever the test's Behaviour returns back to the
 * sender, from the main socket or a second one. The thread starts only after both sockets are
 * bound, and it is joined before they close.
 */
#include "support/scripted_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Binding to port 0 lets the system pick a free port, which getsockname then reads back; any
// failure returns -1.
int boundLoopbackSocket(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return -1;
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

ScriptedAgent::ScriptedAgent(Behaviour behaviour, int32_t version)
    : behaviour_(std::move(behaviour)), version_(version) {
  fd_ = boundLoopbackSocket(&port_);
  otherFd_ = boundLoopbackSocket(nullptr);
  thread_ = std::thread([this] { serve(); });
}

ScriptedAgent::~ScriptedAgent() {
  stop_ = true;
  thread_.join();
  close(fd_);
  close(otherFd_);
}

std::vector<ber::Message> ScriptedAgent::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

ber::Message ScriptedAgent::responseTo(const ber::Message& request) {
  ber::Message m = request;
  m.type = ber::PduType::Response;
  m.errorStatus = 0;
  m.errorIndex = 0;
  return m;
}

ber::Message ScriptedAgent::answerTo(const ber::Message& request, const ber::Value& value, int32_t errorStatus) {
  ber::Message answer = responseTo(request);
  answer.errorStatus = errorStatus;
  for (auto& b : answer.bindings) b.value = value;
  return answer;
}

std::vector<uint8_t> ScriptedAgent::encode(const ber::Message& message) {
  ber::PacketBuffer packet;
  packet.encode(message);
  return {packet.message().begin(), packet.message().end()};
}

void ScriptedAgent::serve() {
  uint8_t buf[4096];
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms timeout makes the loop recheck stop_, so the destructor's join returns soon after
    // stop_ is set.
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) continue;
    ber::Message request;
    // Requests that fail to decode or carry another version are dropped without being recorded or
    // answered.
    if (ber::decodeMessage({buf, static_cast<size_t>(n)}, &request, {true, version_}) != ber::kAsnOk) continue;
    int seen;
    {
      std::lock_guard lock(mutex_);
      // seen counts the earlier requests, so it is 0 for the first; Behaviour runs after the lock
      // is released.
      seen = static_cast<int>(requests_.size());
      requests_.push_back(request);
    }
    for (const Reply& r : behaviour_(request, seen))
      sendto(r.fromOtherPort ? otherFd_ : fd_, r.bytes.data(), r.bytes.size(), 0,
             reinterpret_cast<sockaddr*>(&from), len);
  }
}
