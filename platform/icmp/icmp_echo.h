// ICMP echo: the three calls of the echo service, one echo at a time.
//
//   IcmpHandle h = IcmpCreateFile();           // null: no ICMP socket at all
//   IcmpSendEcho(h, address, data, size, nullptr, reply, sizeof reply, 300);
//   IcmpCloseHandle(h);
//
// A handle is used by one thread at a time. A reply counts only when it comes
// from the address pinged and carries the handle's identifier and the
// sequence number of this request; everything else that arrives meanwhile is
// read and dropped.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/icmp/icmp_socket.h"

// An IPv4 address in network byte order.
using IPAddr = uint32_t;

struct IcmpHandleData;
using IcmpHandle = IcmpHandleData*;

// The head of the reply buffer after a successful echo; the echoed data
// follows it in the same buffer (Data points there).
struct IcmpEchoReply {
  IPAddr Address = 0;          // who answered
  uint32_t Status = 0;         // 0: success
  uint32_t RoundTripTime = 0;  // milliseconds
  uint16_t DataSize = 0;       // bytes of echoed data at Data
  uint16_t Reserved = 0;
  const void* Data = nullptr;
};

// Status of a reply.
constexpr uint32_t IP_SUCCESS = 0;

// Opens the service on the system's ICMP socket (OpenSystemIcmpSocket);
// null when neither a datagram nor a raw ICMP socket can be opened.
IcmpHandle IcmpCreateFile();
// The same over a socket the caller supplies (null socket: null handle).
IcmpHandle IcmpCreateFile(std::unique_ptr<IcmpSocket> socket);

// Sends one echo request with the data to the address and waits at most
// timeoutMs for its reply. Gives 1 and fills the reply buffer (an
// IcmpEchoReply followed by the echoed data, cut to what fits) when the
// reply came, 0 on timeout, on a send the system refused, or when the reply
// buffer cannot hold an IcmpEchoReply and 8 bytes. Request options are not
// supported and must be null.
uint32_t IcmpSendEcho(IcmpHandle handle, IPAddr destination, const void* requestData, uint16_t requestSize,
                      const void* requestOptions, void* replyBuffer, uint32_t replySize, uint32_t timeoutMs);

// Closes the handle; false for a null handle.
bool IcmpCloseHandle(IcmpHandle handle);
