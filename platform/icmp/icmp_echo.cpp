#include "platform/icmp/icmp_echo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

struct IcmpHandleData {
  std::unique_ptr<IcmpSocket> socket;
  uint16_t sequence = 0;
};

namespace {

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr size_t kIcmpHeader = 8;
constexpr size_t kMinIpHeader = 20;
// Room for the largest IPv4 datagram: no reply can be cut short by us.
constexpr size_t kReceiveRoom = 65535;

uint16_t internetChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (length % 2) sum += static_cast<uint32_t>(data[length - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

uint16_t readBig16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The ICMP message inside a received datagram, or null when the datagram is
// too short for the headers it claims.
const uint8_t* icmpMessage(const uint8_t* datagram, size_t length, bool withIpHeader, size_t* messageLength) {
  size_t offset = 0;
  if (withIpHeader) {
    if (length < kMinIpHeader) return nullptr;
    offset = static_cast<size_t>(datagram[0] & 0x0F) * 4;
    if (offset < kMinIpHeader || offset > length) return nullptr;
  }
  if (length - offset < kIcmpHeader) return nullptr;
  *messageLength = length - offset;
  return datagram + offset;
}

}  // namespace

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
  if (!handle || requestOptions || !replyBuffer || replySize < sizeof(IcmpEchoReply) + kIcmpHeader) return 0;
  if (requestSize && !requestData) return 0;
  IcmpSocket& socket = *handle->socket;
  const uint16_t identifier = socket.identifier();
  const uint16_t sequence = ++handle->sequence;

  std::vector<uint8_t> request(kIcmpHeader + requestSize, 0);
  request[0] = kEchoRequest;
  request[4] = static_cast<uint8_t>(identifier >> 8);
  request[5] = static_cast<uint8_t>(identifier);
  request[6] = static_cast<uint8_t>(sequence >> 8);
  request[7] = static_cast<uint8_t>(sequence);
  if (requestSize) std::memcpy(request.data() + kIcmpHeader, requestData, requestSize);
  const uint16_t sum = internetChecksum(request.data(), request.size());
  request[2] = static_cast<uint8_t>(sum >> 8);
  request[3] = static_cast<uint8_t>(sum);

  using Clock = std::chrono::steady_clock;
  const auto sentAt = Clock::now();
  const auto deadline = sentAt + std::chrono::milliseconds(timeoutMs);
  if (!socket.send(destination, request.data(), request.size())) return 0;

  std::vector<uint8_t> datagram(kReceiveRoom);
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return 0;
    const int left = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    uint32_t from = 0;
    const long got = socket.receive(datagram.data(), datagram.size(), &from, left);
    if (got < 0) return 0;
    if (got == 0) continue;  // the deadline check ends the wait
    size_t length = 0;
    const uint8_t* message =
        icmpMessage(datagram.data(), std::min(static_cast<size_t>(got), datagram.size()),
                    socket.includesIpHeader(), &length);
    if (!message || from != destination) continue;
    if (message[0] != kEchoReply || message[1] != 0) continue;
    if (readBig16(message + 4) != identifier || readBig16(message + 6) != sequence) continue;

    auto* reply = static_cast<IcmpEchoReply*>(replyBuffer);
    uint8_t* dataArea = static_cast<uint8_t*>(replyBuffer) + sizeof(IcmpEchoReply);
    const size_t room = replySize - sizeof(IcmpEchoReply);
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
