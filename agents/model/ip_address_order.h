// The order of the agent list's IP Address column: IPv4 addresses compare
// as unsigned 32-bit numbers in host byte order, so 9.x sorts between 8.x
// and 10.x; a text that is not an address compares as 255.255.255.255; IPv6
// addresses follow all of them, as unsigned 128-bit numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

uint32_t IpAddressSortKey(const std::string& text);

// That order as bytes: two keys compare (lexicographically) as their texts
// stand in the column, so a sort parses each address once, not at every
// comparison.
using IpAddressOrderKey = std::array<uint8_t, 17>;
IpAddressOrderKey IpAddressOrder(const std::string& text);
