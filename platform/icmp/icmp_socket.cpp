/*
 * Opens the system's ICMP and ICMPv6 sockets and wraps each descriptor in an IcmpSocket or
 * Icmp6Socket that sends one whole datagram and reads one datagram at a time within a timeout.
 * Each open function tries a datagram socket first, bound so that the kernel assigns the port that
 * serves as echo identifier, and falls back to a raw socket whose identifier is built from the
 * process id and a counter. The errno of each refused kind is kept in an IcmpOpenFailure, which
 * IcmpOpenFailureText turns into text for the operator. Each wrapper owns its descriptor and
 * closes it when destroyed.
 */
#include "platform/icmp/icmp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// One datagram to `to`, whole or not at all (a signal does not end it).
bool sendWhole(int fd, const uint8_t* message, size_t length, const sockaddr* to, socklen_t toLength) {
  ssize_t sent;
  // Only EINTR repeats the send; any other error ends it at once.
  do {
    sent = ::sendto(fd, message, length, 0, to, toLength);
  } while (sent < 0 && errno == EINTR);
  // Any count other than the full length, including -1, gives false.
  return sent == static_cast<ssize_t>(length);
}

// The next datagram within timeoutMs: its length, 0 when none came, -1 on an
// error of the socket; the sender's address lands in `sender`.
long receiveWithin(int fd, uint8_t* buffer, size_t capacity, sockaddr* sender, socklen_t senderLength, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    // A negative timeout is polled as 0, so the call only checks what is already queued instead of
    // blocking without end, as poll does with -1.
    ready = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  } while (ready < 0 && errno == EINTR);
  // Poll errors other than EINTR are reported as a socket error.
  if (ready < 0) return -1;
  if (ready == 0) return 0;
  // MSG_DONTWAIT keeps recvfrom from blocking if the datagram poll reported is gone by the time it
  // is read; that case, like an interrupted read, gives 0 rather than -1.
  const ssize_t got = ::recvfrom(fd, buffer, capacity, MSG_DONTWAIT, sender, &senderLength);
  if (got < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  return static_cast<long>(got);
}

class SystemIcmpSocket : public IcmpSocket {
 public:
  SystemIcmpSocket(int fd, bool raw, uint16_t identifier) : fd_(fd), raw_(raw), identifier_(identifier) {}
  // The wrapper owns the descriptor from construction on.
  ~SystemIcmpSocket() override { ::close(fd_); }

  bool send(uint32_t address, const uint8_t* message, size_t length) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The address already is in network byte order, so it is stored without conversion.
    to.sin_addr.s_addr = address;
    return sendWhole(fd_, message, length, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int timeoutMs) override {
    sockaddr_in sender{};
    const long got = receiveWithin(fd_, buffer, capacity, reinterpret_cast<sockaddr*>(&sender), sizeof sender, timeoutMs);
    // `from` is written only when a datagram came; on 0 or -1 it is left as the caller set it.
    if (got > 0) *from = sender.sin_addr.s_addr;
    return got;
  }

  // Only raw sockets deliver the IPv4 header in front of the ICMP message.
  bool includesIpHeader() const override { return raw_; }
  uint16_t identifier() const override { return identifier_; }

 private:
  int fd_;
  bool raw_;
  uint16_t identifier_;
};

class SystemIcmp6Socket : public Icmp6Socket {
 public:
  SystemIcmp6Socket(int fd, uint16_t identifier) : fd_(fd), identifier_(identifier) {}
  ~SystemIcmp6Socket() override { ::close(fd_); }

  bool send(const Ipv6Address& address, const uint8_t* message, size_t length) override {
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    // The port, flow information and scope id stay zero.
    std::memcpy(&to.sin6_addr, address.data(), 16);
    return sendWhole(fd_, message, length, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  long receive(uint8_t* buffer, size_t capacity, Ipv6Address* from, int timeoutMs) override {
    sockaddr_in6 sender{};
    const long got = receiveWithin(fd_, buffer, capacity, reinterpret_cast<sockaddr*>(&sender), sizeof sender, timeoutMs);
    // As for IPv4, `from` is untouched unless a datagram came.
    if (got > 0) std::memcpy(from->data(), &sender.sin6_addr, 16);
    return got;
  }

  uint16_t identifier() const override { return identifier_; }

 private:
  int fd_;
  uint16_t identifier_;
};

// Raw sockets see every echo reply of the host, so each handle picks an
// identifier of its own.
uint16_t nextRawIdentifier() {
  static std::atomic<uint16_t> counter{0};
  // The cast keeps the low 16 bits. For process id 100, the shift gives 1600, whose low 4 bits are
  // zero, so the first 16 handles get 1600 to 1615.
  return static_cast<uint16_t>((static_cast<unsigned>(::getpid()) << 4) ^ counter.fetch_add(1));
}

// The range as the system holds it ("1 0"); empty when it cannot be read.
std::string pingGroupRange() {
  std::ifstream in("/proc/sys/net/ipv4/ping_group_range");
  long first = 0, last = 0;
  // Both numbers must be read, else the range is left out of the text; rebuilding it from the two
  // numbers gives it a single space between them.
  if (!(in >> first >> last)) return std::string();
  return std::to_string(first) + " " + std::to_string(last);
}

// The running program's file, for the capability command.
std::string programPath() {
  char path[4096];
  // readlink writes no terminating NUL, so the string is built from the returned length; on
  // failure a fixed name is used instead.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("oidscope");
}

}  // namespace

std::unique_ptr<IcmpSocket> OpenSystemIcmpSocket(IcmpOpenFailure* failure) {
  IcmpOpenFailure refused;
  // SOCK_CLOEXEC keeps the descriptor from passing to programs this process starts.
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) {
    // Binding gives the socket its identifier now, so replies can be checked
    // against it from the first request on.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    socklen_t length = sizeof local;
    // Binding to the zero address and port lets the kernel pick a free port; getsockname reads
    // that port back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
      // The port, converted to host order, is the identifier the kernel writes into each request.
      return std::make_unique<SystemIcmpSocket>(fd, false, ntohs(local.sin_port));
    }
    // The errno of a failed bind or getsockname counts as the datagram socket's refusal, and the
    // descriptor is closed before the raw try.
    refused.datagramError = errno;
    ::close(fd);
  } else {
    refused.datagramError = errno;
  }
  fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  // A raw socket needs no binding; its datagrams carry the IPv4 header.
  if (fd >= 0) return std::make_unique<SystemIcmpSocket>(fd, true, nextRawIdentifier());
  refused.rawError = errno;
  // `failure` is written only when both kinds were refused; on success it is left as it was.
  if (failure) *failure = refused;
  return nullptr;
}

std::unique_ptr<Icmp6Socket> OpenSystemIcmp6Socket(IcmpOpenFailure* failure) {
  IcmpOpenFailure refused;
  int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMPV6);
  if (fd >= 0) {
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
      return std::make_unique<SystemIcmp6Socket>(fd, ntohs(local.sin6_port));
    }
    refused.datagramError = errno;
    ::close(fd);
  } else {
    refused.datagramError = errno;
  }
  fd = ::socket(AF_INET6, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMPV6);
  // A raw ICMPv6 socket is wrapped like a datagram one, since Icmp6Socket has no header flag.
  if (fd >= 0) return std::make_unique<SystemIcmp6Socket>(fd, nextRawIdentifier());
  refused.rawError = errno;
  if (failure) *failure = refused;
  return nullptr;
}

std::string IcmpOpenFailureText(const IcmpOpenFailure& failure) {
  std::string text;
  // EACCES on the datagram socket is read as the user's groups lying outside the ping group range;
  // EPERM or EACCES on the raw socket as the missing capability.
  const bool groupRefused = failure.datagramError == EACCES;
  const bool notPrivileged = failure.rawError == EPERM || failure.rawError == EACCES;
  // A part appears only for a kind whose error is non-zero, so a failure with both errors 0 gives
  // empty text.
  if (failure.datagramError != 0) {
    if (groupRefused) {
      text += "Datagram ICMP sockets are allowed only to the groups in net.ipv4.ping_group_range";
      const std::string range = pingGroupRange();
      if (!range.empty()) text += " (now \"" + range + "\")";
      text += ", and none of this user's groups is in it.";
    } else {
      text += std::string("A datagram ICMP socket cannot be opened: ") + std::strerror(failure.datagramError) + ".";
    }
  }
  if (failure.rawError != 0) {
    if (!text.empty()) text += "\n";
    if (notPrivileged)
      text += "Raw ICMP sockets need the CAP_NET_RAW capability, which the program does not have.";
    else
      text += std::string("A raw ICMP socket cannot be opened: ") + std::strerror(failure.rawError) + ".";
  }
  // The advice is added only for refusals an administrator can lift; the range and the program's
  // path are read only when the text needs them.
  if (groupRefused || notPrivileged) {
    text += "\nTo allow pings, an administrator either puts the user's group into the range (for example "
            "sysctl -w net.ipv4.ping_group_range=\"0 2147483647\", kept across restarts in /etc/sysctl.d/) or "
            "gives the program the capability (setcap cap_net_raw+ep " +
            programPath() + ").";
  }
  return text;
}
