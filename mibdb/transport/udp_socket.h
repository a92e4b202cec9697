// IPv4 datagram sockets: the one function that opens them, and the socket
// the SNMP requests and zuzavi's trap listener use.
//
// A wait has a deadline, so that a wait interrupted by other traffic goes on
// for the rest of its time. It is a blocking receive whose timeout is only
// re-armed when the time left differs from the armed one, so that a request
// answered in time costs two system calls, its send and its receive.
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

class UdpSocket final : public SnmpTransport {
 public:
  UdpSocket() = default;
  ~UdpSocket() override;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens the socket bound to the port on all local addresses (0: any free
  // port). False with errorText() set.
  bool open(uint16_t port);
  bool isOpen() const { return fd_ >= 0; }

  // Connects the socket to one peer: datagrams from anyone else are dropped
  // by the kernel, and a refusal by the peer's host (nothing listens on the
  // port) comes back as Wait::Refused. False with errorText() set.
  bool connect(const UdpEndpoint& peer);

  // Sends to the connected peer as such, to anyone else without connecting.
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override;
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override;
  bool close() override;
  const std::string& errorText() const override { return error_; }

 private:
  bool armTimeout(std::chrono::microseconds left);

  int fd_ = -1;
  bool connected_ = false;
  UdpEndpoint peer_;
  std::chrono::microseconds armed_{-1};
  std::string error_;
};
