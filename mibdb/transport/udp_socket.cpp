#include "mibdb/transport/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in socketAddress(const UdpEndpoint& e) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(e.port);
  a.sin_addr.s_addr = e.address;
  return a;
}

}  // namespace

int OpenUdpSocket(uint32_t bindAddress, uint16_t port, std::string* error) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  if (bindAddress == htonl(INADDR_ANY) && port == 0) return fd;
  const sockaddr_in local = socketAddress({bindAddress, port});
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

UdpSocket::~UdpSocket() { close(); }

bool UdpSocket::close() {
  const bool clean = fd_ < 0 || ::close(fd_) == 0;
  if (!clean) error_ = std::strerror(errno);
  fd_ = -1;
  connected_ = false;
  armed_ = std::chrono::microseconds(-1);
  return clean;
}

bool UdpSocket::open(uint16_t port) {
  close();
  fd_ = OpenUdpSocket(htonl(INADDR_ANY), port, &error_);
  return fd_ >= 0;
}

bool UdpSocket::connect(const UdpEndpoint& peer) {
  const sockaddr_in to = socketAddress(peer);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    error_ = std::strerror(errno);
    connected_ = false;
    return false;
  }
  connected_ = true;
  peer_ = peer;
  return true;
}

bool UdpSocket::send(const UdpEndpoint& to, std::span<const uint8_t> datagram) {
  const sockaddr_in address = socketAddress(to);
  const bool toPeer = connected_ && to == peer_;
  ssize_t n;
  do {
    n = toPeer ? ::send(fd_, datagram.data(), datagram.size(), 0)
               : ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                          sizeof address);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  return static_cast<size_t>(n) == datagram.size();
}

bool UdpSocket::armTimeout(std::chrono::microseconds left) {
  using std::chrono::microseconds;
  // Within a millisecond of the armed time is close enough: a wait may end
  // that much early or late, never more.
  const auto diff = left > armed_ ? left - armed_ : armed_ - left;
  if (armed_.count() >= 0 && diff < microseconds(1000)) return true;
  timeval tv{};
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

SnmpTransport::Wait UdpSocket::receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room,
                                       size_t* size, UdpEndpoint* from) {
  using namespace std::chrono;
  for (;;) {
    const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
    int flags = MSG_TRUNC;
    if (left.count() <= 0) {
      flags |= MSG_DONTWAIT;  // only what is already there
    } else if (!armTimeout(left)) {
      return Wait::Error;
    }
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t n =
        ::recvfrom(fd_, room.data(), room.size(), flags, reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (left.count() <= 0 || steady_clock::now() >= deadline) return Wait::Timeout;
        continue;
      }
      if (errno == EINTR) return Wait::Interrupted;
      if (errno == ECONNREFUSED) return Wait::Refused;
      error_ = std::strerror(errno);
      return Wait::Error;
    }
    *size = static_cast<size_t>(n) < room.size() ? static_cast<size_t>(n) : room.size();
    from->address = sender.sin_addr.s_addr;
    from->port = ntohs(sender.sin_port);
    return Wait::Datagram;
  }
}
