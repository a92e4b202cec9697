// Limits of the SNMP codec. Each is pinned by a case of tests/engine/ber_codec_test.cpp.
#pragma once

#include <cstddef>

namespace ber {

// Room of the engine's packet buffer: one message.
inline constexpr size_t kPacketRoom = 3000;
// Variable bindings in one message.
inline constexpr size_t kMaxBindings = 256;
// Sub-identifiers in one object identifier.
inline constexpr size_t kMaxSubIds = 128;
// Largest length the two-octet length form can say.
inline constexpr size_t kMaxLength = 65535;
// Content octets of a signed integer; of an unsigned 32-bit value (the fifth
// only as a leading zero); of a counter64 (the ninth only as a leading zero).
inline constexpr size_t kMaxIntegerOctets = 4;
inline constexpr size_t kMaxUnsignedOctets = 5;
inline constexpr size_t kMaxCounter64Octets = 9;

}  // namespace ber
