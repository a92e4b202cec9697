// What the echo calls share inside this folder: the handle behind an
// IcmpHandle, and the making and reading of echo messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/icmp/icmp_socket.h"

struct IcmpHandleData {
  std::unique_ptr<IcmpSocket> socket;
  uint16_t sequence = 0;
};

namespace icmp_packet {

constexpr size_t kIcmpHeader = 8;
// Room for the largest IPv4 datagram: no reply can be cut short by us.
constexpr size_t kReceiveRoom = 65535;

// An echo request with the identifier, sequence number and data, its
// checksum filled in.
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEcho6Request = 128;
constexpr uint8_t kEcho6Reply = 129;

std::vector<uint8_t> EchoRequest(uint16_t identifier, uint16_t sequence, const void* data, uint16_t size,
                                 uint8_t type = kEchoRequest);

// The echo reply inside a received datagram: null unless the datagram holds
// a whole ICMP header (after the IPv4 header when withIpHeader) of an echo
// reply; *messageLength the length of the ICMP message.
const uint8_t* EchoReply(const uint8_t* datagram, size_t length, bool withIpHeader, size_t* messageLength,
                         uint8_t type = kEchoReply);

inline uint16_t ReplyIdentifier(const uint8_t* message) { return static_cast<uint16_t>(message[4] << 8 | message[5]); }
inline uint16_t ReplySequence(const uint8_t* message) { return static_cast<uint16_t>(message[6] << 8 | message[7]); }

}  // namespace icmp_packet
