/*
 * Implements SnmpTransport over POSIX datagram sockets, with one Family record per address family
 * holding its descriptor, connected peer and last armed receive timeout. open binds the IPv4
 * socket and openBoth adds an IPv6 one. Otherwise socketFor opens the family a send or connect
 * needs on first use, unbound. receive uses receiveOne, which blocks in recvfrom under
 * SO_RCVTIMEO, when one socket is open, and receiveEither, which polls both, when two are. close
 * drops both descriptors and resets the records, so the object can be opened again.
 */
#include "mibdb/transport/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The system's form of an endpoint; *length its size.
sockaddr_storage socketAddress(const UdpEndpoint& e, socklen_t* length) {
  // Ports go to network byte order; the IPv4 address is already in it and is copied as it stands.
  sockaddr_storage storage{};
  if (e.v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(e.port);
    std::memcpy(&a->sin6_addr, e.address6.data(), 16);
    *length = sizeof(sockaddr_in6);
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_port = htons(e.port);
    a->sin_addr.s_addr = e.address;
    *length = sizeof(sockaddr_in);
  }
  return storage;
}

// Any family other than AF_INET6 is read as IPv4.
UdpEndpoint endpointOf(const sockaddr_storage& s) {
  UdpEndpoint e;
  if (s.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&s);
    e.v6 = true;
    std::memcpy(e.address6.data(), &a->sin6_addr, 16);
    e.port = ntohs(a->sin6_port);
  } else {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&s);
    e.address = a->sin_addr.s_addr;
    e.port = ntohs(a->sin_port);
  }
  return e;
}

}  // namespace

std::string UdpAddressText(const UdpEndpoint& endpoint) {
  // text starts empty, so a failed conversion returns an empty string.
  char text[INET6_ADDRSTRLEN] = "";
  if (endpoint.v6)
    ::inet_ntop(AF_INET6, endpoint.address6.data(), text, sizeof text);
  else
    ::inet_ntop(AF_INET, &endpoint.address, text, sizeof text);
  return text;
}

// Only the address fields change; the port in *out stays as it was.
bool ParseIpv6Address(const std::string& text, UdpEndpoint* out) {
  in6_addr parsed{};
  if (::inet_pton(AF_INET6, text.c_str(), &parsed) != 1) return false;
  out->v6 = true;
  out->address = 0;
  std::memcpy(out->address6.data(), &parsed, 16);
  return true;
}

int OpenUdpSocket(uint32_t bindAddress, uint16_t port, std::string* error) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  // The any address with port 0 skips bind, and the system then picks a local port on the first
  // send.
  if (bindAddress == htonl(INADDR_ANY) && port == 0) return fd;
  socklen_t length = 0;
  const sockaddr_storage local = socketAddress({bindAddress, port}, &length);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), length) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

int OpenUdp6Socket(uint16_t port, std::string* error) {
  const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  // IPv4 has a socket of its own; this one must not take the port's IPv4 traffic too.
  const int only = 1;
  ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
  // Port 0 leaves the socket unbound, as in OpenUdpSocket.
  if (port == 0) return fd;
  UdpEndpoint any;
  any.v6 = true;
  any.port = port;
  socklen_t length = 0;
  const sockaddr_storage local = socketAddress(any, &length);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), length) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

UdpSocket::~UdpSocket() { close(); }

bool UdpSocket::close() {
  bool clean = true;
  for (Family* f : {&four_, &six_}) {
    // Each record is reset even when its close fails, so error_ keeps the last failure and both
    // descriptors count as gone.
    if (f->fd >= 0 && ::close(f->fd) != 0) {
      error_ = std::strerror(errno);
      clean = false;
    }
    *f = Family{};
  }
  return clean;
}

bool UdpSocket::open(uint16_t port) {
  // Closing first also drops any IPv6 socket from an earlier openBoth.
  close();
  four_.fd = OpenUdpSocket(htonl(INADDR_ANY), port, &error_);
  return four_.fd >= 0;
}

bool UdpSocket::openBoth(uint16_t port) {
  if (!open(port)) return false;
  std::string ignored;
  // A failed IPv6 socket does not fail openBoth. six_ then stays closed and receive waits on IPv4
  // alone until a send to an IPv6 endpoint opens one.
  six_.fd = OpenUdp6Socket(port, &ignored);
  return true;
}

void UdpSocket::setReceiveBuffer(int bytes) {
  for (const Family* f : {&four_, &six_})
    if (f->fd >= 0) ::setsockopt(f->fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int UdpSocket::socketFor(const UdpEndpoint& e) {
  Family& f = familyOf(e);
  if (f.fd < 0) f.fd = e.v6 ? OpenUdp6Socket(0, &error_) : OpenUdpSocket(htonl(INADDR_ANY), 0, &error_);
  return f.fd;
}

bool UdpSocket::connect(const UdpEndpoint& peer) {
  Family& f = familyOf(peer);
  if (socketFor(peer) < 0) return false;
  socklen_t length = 0;
  const sockaddr_storage to = socketAddress(peer, &length);
  if (::connect(f.fd, reinterpret_cast<const sockaddr*>(&to), length) != 0) {
    error_ = std::strerror(errno);
    // A failed connect leaves the family unconnected, so later sends to this peer go through
    // sendto.
    f.connected = false;
    return false;
  }
  f.connected = true;
  f.peer = peer;
  return true;
}

bool UdpSocket::send(const UdpEndpoint& to, std::span<const uint8_t> datagram) {
  const int fd = socketFor(to);
  if (fd < 0) return false;
  const Family& f = familyOf(to);
  socklen_t length = 0;
  const sockaddr_storage address = socketAddress(to, &length);
  // A connected socket uses send() only for its own peer; any other endpoint goes by sendto with
  // the address.
  const bool toPeer = f.connected && to == f.peer;
  ssize_t n;
  do {
    n = toPeer ? ::send(fd, datagram.data(), datagram.size(), 0)
               : ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                          length);
  } while (n < 0 && errno == EINTR);
  // A send interrupted by a signal is retried; true needs the whole datagram to have gone.
  if (n < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  return static_cast<size_t>(n) == datagram.size();
}

bool UdpSocket::armTimeout(Family& f, std::chrono::microseconds left) {
  using std::chrono::microseconds;
  // Within a millisecond of the armed time is close enough: a wait may end
  // that much early or late, never more.
  const auto diff = left > f.armed ? left - f.armed : f.armed - left;
  // A negative armed value never matches, so the first wait always sets the option. An armed
  // 5,000,000 microseconds against 4,999,400 left differ by 600 and keep the armed timeout.
  if (f.armed.count() >= 0 && diff < microseconds(1000)) return true;
  timeval tv{};
  // For example, 1,500,000 microseconds becomes 1 second and 500,000 microseconds.
  tv.tv_sec = static_cast<time_t>(left.count() / 1000000);
  tv.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
  if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;  // 0 would mean "wait forever"
  if (::setsockopt(f.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  f.armed = left;
  return true;
}

SnmpTransport::Wait UdpSocket::receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room,
                                       size_t* size, UdpEndpoint* from) {
  if (four_.fd >= 0 && six_.fd >= 0) return receiveEither(deadline, room, size, from);
  if (four_.fd < 0 && six_.fd < 0) {
    error_ = std::strerror(EBADF);
    return Wait::Error;
  }
  return receiveOne(four_.fd >= 0 ? four_ : six_, deadline, room, size, from);
}

SnmpTransport::Wait UdpSocket::receiveOne(Family& f, std::chrono::steady_clock::time_point deadline,
                                          std::span<uint8_t> room, size_t* size, UdpEndpoint* from) {
  using namespace std::chrono;
  for (;;) {
    const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
    // MSG_TRUNC makes recvfrom return the datagram's full length even when it was cut to the room;
    // *size is clipped to the room below.
    int flags = MSG_TRUNC;
    if (left.count() <= 0) {
      flags |= MSG_DONTWAIT;  // only what is already there
    } else if (!armTimeout(f, left)) {
      return Wait::Error;
    }
    sockaddr_storage sender{};
    socklen_t length = sizeof sender;
    const ssize_t n =
        ::recvfrom(f.fd, room.data(), room.size(), flags, reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A socket timeout that fires before the deadline, as the armed tolerance allows, loops to
        // wait the rest. Once past the deadline, an empty queue is a Timeout.
        if (left.count() <= 0 || steady_clock::now() >= deadline) return Wait::Timeout;
        continue;
      }
      if (errno == EINTR) return Wait::Interrupted;
      if (errno == ECONNREFUSED) return Wait::Refused;
      error_ = std::strerror(errno);
      return Wait::Error;
    }
    *size = static_cast<size_t>(n) < room.size() ? static_cast<size_t>(n) : room.size();
    *from = endpointOf(sender);
    return Wait::Datagram;
  }
}

SnmpTransport::Wait UdpSocket::receiveEither(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room,
                                             size_t* size, UdpEndpoint* from) {
  using namespace std::chrono;
  for (;;) {
    // Rounding up keeps poll from waking just short of the deadline: 0.3 ms left waits 1 ms rather
    // than 0.
    const auto left = ceil<milliseconds>(deadline - steady_clock::now());
    pollfd fds[2] = {{four_.fd, POLLIN, 0}, {six_.fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, left.count() <= 0 ? 0 : static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) return Wait::Interrupted;
      error_ = std::strerror(errno);
      return Wait::Error;
    }
    if (ready == 0) {
      // A poll that ends with nothing while time remains waits again.
      if (steady_clock::now() >= deadline) return Wait::Timeout;
      continue;
    }
    // The IPv4 socket is read first when both are ready. revents also flags socket errors, which
    // recvfrom then reports, such as a refused port.
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      sockaddr_storage sender{};
      socklen_t length = sizeof sender;
      const ssize_t n = ::recvfrom(fds[i].fd, room.data(), room.size(), MSG_TRUNC | MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&sender), &length);
      if (n < 0) {
        // Nothing to read on one socket moves to the other; when neither yields a datagram, the
        // outer loop polls again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        if (errno == ECONNREFUSED) return Wait::Refused;
        error_ = std::strerror(errno);
        return Wait::Error;
      }
      *size = static_cast<size_t>(n) < room.size() ? static_cast<size_t>(n) : room.size();
      *from = endpointOf(sender);
      return Wait::Datagram;
    }
  }
}
