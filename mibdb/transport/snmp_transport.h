// What an SNMP request travels over: one datagram socket's worth of sending
// and receiving (an IPv4 and an IPv6 socket where both families are used). UdpSocket (udp_socket.h) is the real one; tests hand their
// own to sessions and to the engine to record what is sent, to shorten the
// waits or to fail on purpose, with everything above it unchanged.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// An IPv4 address (network byte order) or, with v6 set, the IPv6 address
// in address6; and a port (host byte order).
struct UdpEndpoint {
  uint32_t address = 0;
  uint16_t port = 0;
  bool v6 = false;
  std::array<uint8_t, 16> address6{};

  bool operator==(const UdpEndpoint&) const = default;
};

// The endpoint's address as text: dotted IPv4, or IPv6 in its shortest form.
std::string UdpAddressText(const UdpEndpoint& endpoint);

class SnmpTransport {
 public:
  virtual ~SnmpTransport() = default;

  // Sends one datagram whole. False with errorText() set.
  virtual bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) = 0;

  enum class Wait {
    Datagram,     // *size and *from tell what came
    Timeout,      // the deadline passed (what had already come was read first)
    Interrupted,  // a signal ended the wait early; the caller decides whether to wait on
    Refused,      // the peer's host said nothing listens on the port (seen on a connected socket only)
    Error,        // errorText() says why
  };
  // Waits until the deadline for one datagram, which goes into `room`; one
  // longer than the room is cut to it (and then fails to decode).
  virtual Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
                       UdpEndpoint* from) = 0;

  // Lets go of the socket; false when it did not close cleanly. Sending and
  // receiving fail afterwards.
  virtual bool close() = 0;

  // The text of the last system error.
  virtual const std::string& errorText() const = 0;
};
