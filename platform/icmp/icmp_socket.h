// The socket under the ICMP echo service, as a small interface so that tests
// can hand in one of their own (answers from the wrong host, stray replies,
// truncated packets) and the real one can be a datagram or a raw socket.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IcmpSocket {
 public:
  virtual ~IcmpSocket() = default;

  // Sends one ICMP message (header and data) to the IPv4 address, given in
  // network byte order. False when the system refused it.
  virtual bool send(uint32_t address, const uint8_t* message, size_t length) = 0;

  // Waits at most timeoutMs for one datagram. Gives its length (the bytes
  // land in buffer, at most capacity of them) and its sender's address in
  // network byte order; 0 on timeout, -1 on an error.
  virtual long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int timeoutMs) = 0;

  // True when received datagrams start with the IPv4 header (raw sockets);
  // a datagram ICMP socket hands over the ICMP message alone.
  virtual bool includesIpHeader() const = 0;

  // The echo identifier replies must carry. A datagram ICMP socket has the
  // kernel put its own identifier into every request; a raw socket sends the
  // one the caller writes, which is this value too.
  virtual uint16_t identifier() const = 0;
};

// An IPv6 address, its 16 bytes in network order.
using Ipv6Address = std::array<uint8_t, 16>;

// The ICMPv6 counterpart: datagrams hold the ICMPv6 message alone (the
// system strips the IPv6 header for both kinds of socket, and fills in the
// checksum of what is sent).
class Icmp6Socket {
 public:
  virtual ~Icmp6Socket() = default;
  virtual bool send(const Ipv6Address& address, const uint8_t* message, size_t length) = 0;
  virtual long receive(uint8_t* buffer, size_t capacity, Ipv6Address* from, int timeoutMs) = 0;
  virtual uint16_t identifier() const = 0;
};

// Why no ICMP socket could be had: the error (an errno value) of each kind
// of socket tried, 0 where it was not tried or nothing is known.
struct IcmpOpenFailure {
  int datagramError = 0;
  int rawError = 0;
};

// Makes the socket of an echo service; nullptr when it cannot be had, with
// *failure (never null) filled in as far as the maker knows why.
using IcmpSocketFactory = std::function<std::unique_ptr<IcmpSocket>(IcmpOpenFailure* failure)>;

// The system's ICMP socket: a datagram ICMP socket where the ping group range
// allows it, else a raw socket; null when neither can be opened, with
// *failure (when given) saying why each was refused.
std::unique_ptr<IcmpSocket> OpenSystemIcmpSocket(IcmpOpenFailure* failure = nullptr);

// The system's ICMPv6 socket: a datagram socket where the ping group range
// allows it, else a raw socket; null when neither can be opened.
std::unique_ptr<Icmp6Socket> OpenSystemIcmp6Socket(IcmpOpenFailure* failure = nullptr);
using Icmp6SocketFactory = std::function<std::unique_ptr<Icmp6Socket>(IcmpOpenFailure* failure)>;

// For the operator: why the sockets were refused and how an administrator
// allows them (the ping group range, or CAP_NET_RAW for the program), in
// lines of their own; empty when the failure tells nothing.
std::string IcmpOpenFailureText(const IcmpOpenFailure& failure);
