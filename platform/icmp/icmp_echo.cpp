/*
 * Sends one ICMP echo request over an IcmpSocket and waits for the matching reply. The reply is
 * written into the caller's buffer as an IcmpEchoReply record followed by the echoed data.
 * EchoRequest builds the message with its identifier, sequence and checksum. IcmpSendEcho sends
 * it, then receives datagrams until the deadline, using EchoReply to locate the ICMP message and
 * dropping any whose sender, identifier or sequence differ. A handle owns its socket and its
 * sequence counter from IcmpCreateFile until IcmpCloseHandle deletes it.
 */
#include "platform/icmp/icmp_echo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/icmp/icmp_packet.h"

namespace icmp_packet {

namespace {

constexpr size_t kMinIpHeader = 20;

// One's-complement sum of big-endian 16-bit words; an odd last byte counts as a high byte with a
// zero low byte. The fold adds carries back in, e.g. 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF, and the
// result is its complement.
uint16_t internetChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (length % 2) sum += static_cast<uint32_t>(data[length - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

std::vector<uint8_t> EchoRequest(uint16_t identifier, uint16_t sequence, const void* data, uint16_t size,
                                 uint8_t type) {
  // Zero-filled, so the code byte and the checksum bytes 2 and 3 are zero while the checksum is
  // summed over the whole message; the sum is written into bytes 2 and 3 afterwards.
  std::vector<uint8_t> request(kIcmpHeader + size, 0);
  request[0] = type;
  request[4] = static_cast<uint8_t>(identifier >> 8);
  request[5] = static_cast<uint8_t>(identifier);
  request[6] = static_cast<uint8_t>(sequence >> 8);
  request[7] = static_cast<uint8_t>(sequence);
  if (size) std::memcpy(request.data() + kIcmpHeader, data, size);
  const uint16_t sum = internetChecksum(request.data(), request.size());
  request[2] = static_cast<uint8_t>(sum >> 8);
  request[3] = static_cast<uint8_t>(sum);
  return request;
}

const uint8_t* EchoReply(const uint8_t* datagram, size_t length, bool withIpHeader, size_t* messageLength,
                         uint8_t type) {
  size_t offset = 0;
  if (withIpHeader) {
    if (length < kMinIpHeader) return nullptr;
    // The low nibble counts 32-bit words, so a first byte of 0x45 gives a 20-byte header.
    offset = static_cast<size_t>(datagram[0] & 0x0F) * 4;
    if (offset < kMinIpHeader || offset > length) return nullptr;
  }
  // offset is at most length here, so the subtraction cannot wrap.
  if (length - offset < kIcmpHeader) return nullptr;
  const uint8_t* message = datagram + offset;
  if (message[0] != type || message[1] != 0) return nullptr;
  *messageLength = length - offset;
  return message;
}

}  // namespace icmp_packet

using icmp_packet::EchoReply;
using icmp_packet::EchoRequest;
using icmp_packet::kIcmpHeader;
using icmp_packet::kReceiveRoom;
using icmp_packet::ReplyIdentifier;
using icmp_packet::ReplySequence;

IcmpHandle IcmpCreateFile() { return IcmpCreateFile(OpenSystemIcmpSocket()); }

IcmpHandle IcmpCreateFile(std::unique_ptr<IcmpSocket> socket) {
  if (!socket) return nullptr;
  auto* handle = new IcmpHandleData;
  handle->socket = std::move(socket);
  return handle;
}

bool IcmpCloseHandle(IcmpHandle handle) {
  if (!handle) return false;
  delete handle;
  return true;
}

uint32_t IcmpSendEcho(IcmpHandle handle, IPAddr destination, const void* requestData, uint16_t requestSize,
                      const void* requestOptions, void* replyBuffer, uint32_t replySize, uint32_t timeoutMs) {
  // Returns 0 for any failure or timeout and 1 for a reply. The buffer must hold at least the
  // record plus an ICMP header's worth of bytes, and any request options are refused.
  if (!handle || requestOptions || !replyBuffer || replySize < sizeof(IcmpEchoReply) + kIcmpHeader) return 0;
  if (requestSize && !requestData) return 0;
  IcmpSocket& socket = *handle->socket;
  const uint16_t identifier = socket.identifier();
  // Each send takes a fresh sequence, so a late reply to an earlier send fails the identifier and
  // sequence check below.
  const uint16_t sequence = ++handle->sequence;

  const std::vector<uint8_t> request = EchoRequest(identifier, sequence, requestData, requestSize);

  using Clock = std::chrono::steady_clock;
  const auto sentAt = Clock::now();
  const auto deadline = sentAt + std::chrono::milliseconds(timeoutMs);
  if (!socket.send(destination, request.data(), request.size())) return 0;

  std::vector<uint8_t> datagram(kReceiveRoom);
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return 0;
    // Rounded up, so less than a millisecond left still waits 1 ms instead of 0.
    const int left = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    uint32_t from = 0;
    const long got = socket.receive(datagram.data(), datagram.size(), &from, left);
    if (got < 0) return 0;
    if (got == 0) continue;  // the deadline check ends the wait
    size_t length = 0;
    const uint8_t* message =
        EchoReply(datagram.data(), std::min(static_cast<size_t>(got), datagram.size()), socket.includesIpHeader(),
                  &length);
    // Foreign replies and other ICMP traffic are skipped, and the loop keeps waiting until the
    // deadline.
    if (!message || from != destination) continue;
    if (ReplyIdentifier(message) != identifier || ReplySequence(message) != sequence) continue;

    auto* reply = static_cast<IcmpEchoReply*>(replyBuffer);
    uint8_t* dataArea = static_cast<uint8_t*>(replyBuffer) + sizeof(IcmpEchoReply);
    const size_t room = replySize - sizeof(IcmpEchoReply);
    // Echoed data beyond the room after the record is cut off; Data points into the caller's
    // buffer.
    const size_t echoed = std::min(length - kIcmpHeader, room);
    std::memcpy(dataArea, message + kIcmpHeader, echoed);
    *reply = IcmpEchoReply{};
    reply->Address = from;
    reply->Status = IP_SUCCESS;
    reply->RoundTripTime = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt).count());
    reply->DataSize = static_cast<uint16_t>(std::min<size_t>(echoed, 0xFFFF));
    reply->Data = dataArea;
    return 1;
  }
}
