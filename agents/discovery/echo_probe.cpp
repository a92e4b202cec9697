/*
 * Helpers for both workers' echo loops: opening the ICMP service with an operator message on
 * failure, building the request data, and parsing address text through inet_pton.
 */
#include "agents/discovery/echo_probe.h"

#include <arpa/inet.h>

#include <cstring>


namespace {
constexpr uint16_t kEchoDataSize = 30;
// The design's text, as it spells it.
constexpr const char* kNoIcmp = "Sever Error:\nCould not Initiate ICMP protocol";
}  // namespace

IcmpHandle OpenEchoService(const IcmpSocketFactory& factory, std::string* message) {
  IcmpOpenFailure failure;
  // An empty factory falls back to the system socket.
  IcmpHandle handle = IcmpCreateFile(factory ? factory(&failure) : OpenSystemIcmpSocket(&failure));
  if (handle) return handle;
  *message = kNoIcmp;
  const std::string why = IcmpOpenFailureText(failure);
  // The reason is appended only when the failure has a text.
  if (!why.empty()) *message += "\n\n" + why;
  return nullptr;
}

std::vector<uint8_t> EchoData() {
  std::vector<uint8_t> data(kEchoDataSize);
  // Byte i is 65 + i, so the 30 bytes run from 65 ('A') to 94 ('^').
  for (uint16_t i = 0; i < kEchoDataSize; ++i) data[i] = static_cast<uint8_t>(65 + i);
  return data;
}

bool ParseIpv6Text(const std::string& text, Ipv6Address* address) {
  in6_addr parsed{};
  // inet_pton returns 1 only for complete valid text; on failure *address is left untouched.
  if (::inet_pton(AF_INET6, text.c_str(), &parsed) != 1) return false;
  std::memcpy(address->data(), &parsed, 16);
  return true;
}

bool ParseDottedAddress(const std::string& text, uint32_t* address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}
