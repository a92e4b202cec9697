/*
 * Runs a UDP agent on loopback for tests. The constructor binds two sockets and starts a thread
 * that polls the first socket, decodes each datagram as an SNMP message and sends whatever the
 * script returns back to the sender, from either socket. The destructor raises the stop flag and
 * joins the thread before closing the sockets; the 20 ms poll timeout bounds how long the thread
 * takes to notice the flag.
 */
#include "snmp/scripted_agent.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "mibdb/ber/ber_reader.h"
#include "mibdb/ber/ber_writer.h"

namespace {

// Binding to port 0 lets the system pick a free port, which getsockname reads back; on failure the
// socket is closed before the throw.
int boundLoopbackSocket(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind");
  }
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

ScriptedAgent::ScriptedAgent(Script script) : script_(std::move(script)) {
  fd_ = boundLoopbackSocket(&port_);
  // This socket's port is never reported, so a reply sent from it reaches the client from a port
  // the request did not go to.
  otherFd_ = boundLoopbackSocket(nullptr);
  // The thread starts last, after both sockets exist, because run uses them from its first pass.
  thread_ = std::thread([this] { run(); });
}

ScriptedAgent::~ScriptedAgent() {
  // The thread reads stop_ only between polls, so the join waits for at most one 20 ms poll plus
  // any script that is running.
  stop_ = true;
  thread_.join();
  close(fd_);
  close(otherFd_);
}

void ScriptedAgent::run() {
  std::vector<uint8_t> buffer(65536);
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // Both a timeout and a poll error loop back to check stop_.
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n <= 0) continue;
    ber::Message request;
    // Datagrams that do not decode are neither counted nor handed to the script.
    if (ber::decodeMessage({buffer.data(), static_cast<size_t>(n)}, &request) != ber::kAsnOk) continue;
    // The request is counted before the script runs, so a test sees it even when the script sends
    // no reply.
    ++seen_;
    for (const Reply& r : script_(request)) {
      sendto(r.fromOtherPort ? otherFd_ : fd_, r.bytes.data(), r.bytes.size(), 0,
             reinterpret_cast<const sockaddr*>(&from), fromLength);
    }
  }
}

ber::Message ScriptedAgent::answerTo(const ber::Message& request, const ber::Value& value, int32_t errorStatus) {
  // Copying the request keeps its id, version, community and binding names.
  ber::Message answer = request;
  answer.type = ber::PduType::Response;
  answer.errorStatus = errorStatus;
  for (auto& b : answer.bindings) b.value = value;
  return answer;
}

std::vector<uint8_t> ScriptedAgent::encode(const ber::Message& message) {
  std::vector<uint8_t> room(65536);
  std::span<const uint8_t> bytes;
  // Any encoding failure throws instead of returning empty bytes.
  if (ber::encodeMessage(message, room, &bytes) != ber::kAsnOk) throw std::runtime_error("encode");
  return {bytes.begin(), bytes.end()};
}
