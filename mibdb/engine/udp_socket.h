// The engine's datagram sockets (IPv4). A wait has a deadline, so that a
// wait interrupted by other traffic goes on for the rest of its time.
//
// Each request costs two system calls: the socket is connected to the agent
// (the kernel then keeps the route and drops datagrams from anyone else), and
// the wait is a blocking receive whose timeout is only re-armed when the time
// left differs from the armed one.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens the socket bound to the port on all local addresses (0: any free
  // port). False with errorText() set.
  bool open(uint16_t port);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  // Sends the datagram to address (network byte order) and port; the socket
  // is connected to that peer first when it is not already.
  bool sendTo(uint32_t address, uint16_t port, std::span<const uint8_t> packet);

  // Sends the datagram to address and port without connecting the socket, so
  // that it still takes datagrams from everyone (the trap listener's answer
  // to an inform).
  bool replyTo(uint32_t address, uint16_t port, std::span<const uint8_t> packet);

  enum class Wait { Datagram, Timeout, Error };
  // Waits until the deadline for one datagram; on Datagram *size, *fromAddress
  // (network byte order) and *fromPort tell what came.
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> buffer, size_t* size,
               uint32_t* fromAddress, uint16_t* fromPort);

  // The text of the last system error.
  const std::string& errorText() const { return error_; }

 private:
  bool armTimeout(std::chrono::microseconds left);

  int fd_ = -1;
  bool connected_ = false;
  uint32_t peerAddress_ = 0;
  uint16_t peerPort_ = 0;
  std::chrono::microseconds armed_{-1};
  std::string error_;
};
