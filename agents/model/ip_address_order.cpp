/*
 * Turns address texts into sort keys: IPv4 as a host-order number with unparsable text at
 * 0xFFFFFFFF, and 17-byte keys whose byte 0 sets IPv6 after IPv4.
 */
#include "agents/model/ip_address_order.h"

#include <arpa/inet.h>

#include <cstring>

uint32_t IpAddressSortKey(const std::string& text) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return 0xFFFFFFFFu;
  return ntohl(parsed.s_addr);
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
