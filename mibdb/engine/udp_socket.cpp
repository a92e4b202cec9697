/*
 * Wraps an IPv4 UDP socket for the engine. open binds it to a port. sendTo connects to the peer
 * and reuses that connection while the peer stays the same, while replyTo sends without
 * connecting. receive waits for one datagram until a deadline by re-arming SO_RCVTIMEO through
 * armTimeout, which keeps the last armed time in armed_. close resets the descriptor, the
 * connection flag and armed_, so a reopened socket starts with no cached state.
 */
#include "mibdb/engine/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mibdb/interp/request_engine.h"

UdpSocket::~UdpSocket() { close(); }

void UdpSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connected_ = false;
  // With -1, the next armTimeout always calls setsockopt, because a new descriptor has no timeout
  // set yet.
  armed_ = std::chrono::microseconds(-1);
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
  // The socket is connected again only when the peer changes, so repeated sends to one agent cost
  // one system call each.
  if (!connected_ || peerAddress_ != address || peerPort_ != port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      error_ = std::strerror(errno);
      // Clearing the flag makes the next send try connect again instead of trusting a stale peer.
      connected_ = false;
      return false;
    }
    connected_ = true;
    peerAddress_ = address;
    peerPort_ = port;
  }
  ssize_t n;
  do {
    n = ::send(fd_, packet.data(), packet.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // A partial send returns false without setting error_, so errorText() then still shows the
  // previous error.
  return static_cast<size_t>(n) == packet.size();
}

bool UdpSocket::replyTo(uint32_t address, uint16_t port, std::span<const uint8_t> packet) {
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

bool UdpSocket::armTimeout(std::chrono::microseconds left) {
  using std::chrono::microseconds;
  // Within a millisecond of the armed time is close enough: a wait may end
  // that much early or late, never more.
  const auto diff = left > armed_ ? left - armed_ : armed_ - left;
  // For example, armed 2,000,000 µs and left 1,999,500 µs differ by 500 µs, so the armed timeout
  // is kept.
  if (armed_.count() >= 0 && diff < microseconds(1000)) return true;
  timeval tv{};
  // For example, 2,500,000 µs becomes 2 s and 500,000 µs.
  tv.tv_sec = static_cast<time_t>(left.count() / 1000000);
  tv.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
  if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;  // 0 would mean "wait forever"
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  armed_ = left;
  return true;
}

UdpSocket::Wait UdpSocket::receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> buffer,
                                   size_t* size, uint32_t* fromAddress, uint16_t* fromPort) {
  using namespace std::chrono;
  for (;;) {
    const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
    // MSG_TRUNC makes recvfrom return a datagram's full length even when it is longer than the
    // buffer, which is why *size is clamped below.
    int flags = MSG_TRUNC;
    if (left.count() <= 0) {
      flags |= MSG_DONTWAIT;  // only what is already there
    } else if (!armTimeout(left)) {
      return Wait::Error;
    }
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n =
        ::recvfrom(fd_, buffer.data(), buffer.size(), flags, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // With a blocking receive, EAGAIN means SO_RCVTIMEO ran out. A timeout that was kept
        // within a millisecond may end before the deadline, so the loop waits again for the time
        // left.
        if (left.count() <= 0 || steady_clock::now() >= deadline) return Wait::Timeout;
        continue;
      }
      // A signal, or an ICMP port-unreachable for an earlier send: neither
      // ends the wait.
      // Ctrl-C in the tool (a stop request) ends the wait instead.
      if (errno == EINTR && zuzavi_stop_requested()) return Wait::Timeout;
      if (errno == EINTR || errno == ECONNREFUSED) continue;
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
