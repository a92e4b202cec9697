// Datagram sockets: the functions that open them, and the socket the SNMP
// requests and zuzavi's trap listener use.
//
// A wait has a deadline, so that a wait interrupted by other traffic goes on
// for the rest of its time. It is a blocking receive whose timeout is only
// re-armed when the time left differs from the armed one, so that a request
// answered in time costs two system calls, its send and its receive.
//
// UdpSocket keeps one system socket per address family: the IPv4 one that
// open() makes, and an IPv6 one made when an IPv6 peer is first sent to or
// connected (or, for a listener, bound beside the IPv4 one). A wait on both
// polls them together.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "mibdb/transport/snmp_transport.h"

// Opens a datagram socket (closed on exec) bound to the address (network
// byte order; INADDR_ANY for every local address) and port (0: any free
// one). An unbound socket is left to the kernel to bind at its first send,
// which saves a system call for the many short-lived request sockets.
// -1 with *error set when it cannot be had.
int OpenUdpSocket(uint32_t bindAddress, uint16_t port, std::string* error);
// The same for IPv6 (IPv6 only: IPv4 goes through a socket of its own),
// bound to the port on every local IPv6 address, or unbound for port 0.
int OpenUdp6Socket(uint16_t port, std::string* error);

// Parses IPv6 text ("::1", "2001:db8::5"); false when it is none.
bool ParseIpv6Address(const std::string& text, UdpEndpoint* out);

class UdpSocket final : public SnmpTransport {
 public:
  UdpSocket() = default;
  ~UdpSocket() override;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens the IPv4 socket bound to the port on all local addresses (0: any
  // free port). False with errorText() set.
  bool open(uint16_t port);
  // Opens sockets of both families bound to the port (a listener). An IPv6
  // socket the system cannot give (no IPv6) is done without; false with
  // errorText() set when the IPv4 one cannot be had.
  bool openBoth(uint16_t port);
  bool isOpen() const { return four_.fd >= 0 || six_.fd >= 0; }
  // Whether an IPv6 socket is open beside (or instead of) the IPv4 one.
  bool hasIpv6() const { return six_.fd >= 0; }
  // Asks the system for receive buffers of that many bytes on the open
  // sockets (it may give less), so that a burst waits there for the reader.
  void setReceiveBuffer(int bytes);

  // Connects the socket of the peer's family (opened when missing) to the
  // peer: datagrams from anyone else are dropped by the kernel, and a
  // refusal by the peer's host (nothing listens on the port) comes back as
  // Wait::Refused. False with errorText() set.
  bool connect(const UdpEndpoint& peer);

  // Sends to the connected peer as such, to anyone else without connecting.
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override;
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override;
  bool close() override;
  const std::string& errorText() const override { return error_; }

 private:
  // One system socket and what it was last armed and connected with.
  struct Family {
    int fd = -1;
    bool connected = false;
    UdpEndpoint peer;
    std::chrono::microseconds armed{-1};
  };
  Family& familyOf(const UdpEndpoint& e) { return e.v6 ? six_ : four_; }
  // The socket of the endpoint's family, opened unbound when missing; -1 with error_ set.
  int socketFor(const UdpEndpoint& e);
  bool armTimeout(Family& f, std::chrono::microseconds left);
  Wait receiveOne(Family& f, std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
                  UdpEndpoint* from);
  Wait receiveEither(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
                     UdpEndpoint* from);

  Family four_;
  Family six_;
  std::string error_;
};
