#include "agents/model/ip_address_order.h"

#include <arpa/inet.h>

uint32_t IpAddressSortKey(const std::string& text) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return 0xFFFFFFFFu;
  return ntohl(parsed.s_addr);
}

int CompareIpAddresses(const std::string& a, const std::string& b) {
  const uint32_t ka = IpAddressSortKey(a), kb = IpAddressSortKey(b);
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}
