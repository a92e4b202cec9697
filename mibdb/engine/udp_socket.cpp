#include "mibdb/engine/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

UdpSocket::~UdpSocket() { close(); }

void UdpSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool UdpSocket::open(uint16_t port) {
  close();
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error_ = std::strerror(errno);
    close();
    return false;
  }
  return true;
}

bool UdpSocket::sendTo(uint32_t address, uint16_t port, std::span<const uint8_t> packet) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = address;
  ssize_t n;
  do {
    n = ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  return static_cast<size_t>(n) == packet.size();
}

UdpSocket::Wait UdpSocket::receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> buffer,
                                   size_t* size, uint32_t* fromAddress, uint16_t* fromPort) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Round up so that a wait never ends before its deadline.
    const int ms = left.count() <= 0 ? 0 : static_cast<int>(left.count()) + 1;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      return Wait::Error;
    }
    if (r == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return Wait::Timeout;
      continue;
    }
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // An ICMP port-unreachable from an earlier send surfaces here; it says
      // nothing about this request, so the wait goes on.
      if (errno == ECONNREFUSED) continue;
      error_ = std::strerror(errno);
      return Wait::Error;
    }
    // A datagram longer than the buffer is cut to the buffer; the decoder
    // then finds it too short.
    *size = static_cast<size_t>(n) < buffer.size() ? static_cast<size_t>(n) : buffer.size();
    *fromAddress = from.sin_addr.s_addr;
    *fromPort = ntohs(from.sin_port);
    return Wait::Datagram;
  }
}
