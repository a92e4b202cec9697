#include "agents/discovery/echo_probe.h"

#include <arpa/inet.h>

#include "agents/discovery/step_wait.h"

namespace {
constexpr uint16_t kEchoDataSize = 30;
constexpr uint32_t kReplyBufferSize = 390;
// The design's text, as it spells it.
constexpr const char* kNoIcmp = "Sever Error:\nCould not Initiate ICMP protocol";
}  // namespace

IcmpHandle OpenEchoService(const IcmpSocketFactory& factory, std::string* message) {
  IcmpOpenFailure failure;
  IcmpHandle handle = IcmpCreateFile(factory ? factory(&failure) : OpenSystemIcmpSocket(&failure));
  if (handle) return handle;
  *message = kNoIcmp;
  const std::string why = IcmpOpenFailureText(failure);
  if (!why.empty()) *message += "\n\n" + why;
  return nullptr;
}

EchoOutcome EchoWithTries(IcmpHandle handle, uint32_t address, int tries, int waitBeforeTryMs, int timeoutMs,
                          CStepWait& wait, std::stop_token stop) {
  uint8_t data[kEchoDataSize];
  for (uint16_t i = 0; i < kEchoDataSize; ++i) data[i] = static_cast<uint8_t>(65 + i);
  alignas(IcmpEchoReply) unsigned char reply[kReplyBufferSize];
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (!wait.Wait(stop, waitBeforeTryMs)) return EchoOutcome::Stopped;
    if (IcmpSendEcho(handle, address, data, kEchoDataSize, nullptr, reply, kReplyBufferSize,
                     static_cast<uint32_t>(timeoutMs)) > 0) {
      return EchoOutcome::Reply;
    }
  }
  return EchoOutcome::NoReply;
}

bool ParseDottedAddress(const std::string& text, uint32_t* address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}
