// BER written by hand, for messages the codec's encoder refuses to write:
// answers beyond its limits (identifiers of more than 128 sub-identifiers,
// more than 256 bindings).
#pragma once

#include <cstdint>
#include <vector>

#include "mibdb/ber/snmp_message.h"

namespace berhand {

using Bytes = std::vector<uint8_t>;

// Tag, length (short form, or two octets) and content.
Bytes tlv(uint8_t tag, const Bytes& content);

// A version-1 response to the request (its id and community), error status
// 0, one binding with a NULL value for each name. The names' sub-identifiers
// after the first two must be below 128.
Bytes responseNaming(const ber::Message& request, const std::vector<ber::Oid>& names);

}  // namespace berhand
