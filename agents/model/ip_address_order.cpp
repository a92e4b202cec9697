#include "agents/model/ip_address_order.h"

#include <arpa/inet.h>

#include <cstring>

uint32_t IpAddressSortKey(const std::string& text) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return 0xFFFFFFFFu;
  return ntohl(parsed.s_addr);
}

int CompareIpAddresses(const std::string& a, const std::string& b) {
  in6_addr a6{}, b6{};
  const bool aIs6 = ::inet_pton(AF_INET6, a.c_str(), &a6) == 1;
  const bool bIs6 = ::inet_pton(AF_INET6, b.c_str(), &b6) == 1;
  if (aIs6 != bIs6) return aIs6 ? 1 : -1;
  if (aIs6) {
    // Network byte order: byte by byte is the numeric order.
    const int c = std::memcmp(&a6, &b6, sizeof a6);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const uint32_t ka = IpAddressSortKey(a), kb = IpAddressSortKey(b);
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

IpAddressOrderKey IpAddressOrder(const std::string& text) {
  IpAddressOrderKey key{};
  in6_addr six{};
  if (::inet_pton(AF_INET6, text.c_str(), &six) == 1) {
    key[0] = 1;  // after every IPv4 address
    std::memcpy(key.data() + 1, &six, sizeof six);
    return key;
  }
  const uint32_t four = IpAddressSortKey(text);
  for (int i = 0; i < 4; ++i) key[1 + i] = static_cast<uint8_t>(four >> (24 - 8 * i));
  return key;
}
