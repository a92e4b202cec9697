// The order of the agent list's IP Address column: addresses compare as
// unsigned 32-bit numbers in host byte order, so 9.x sorts between 8.x and
// 10.x; a text that is not an address compares as 255.255.255.255.
#pragma once

#include <cstdint>
#include <string>

uint32_t IpAddressSortKey(const std::string& text);
int CompareIpAddresses(const std::string& a, const std::string& b);
