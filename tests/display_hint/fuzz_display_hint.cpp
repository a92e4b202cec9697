// Fuzz target: a DISPLAY-HINT as a MIB database holds it (text of a module
// that nobody checked) applied to a value an agent sent.
// Input: 1 byte of hint length, the hint, then the value's octets (the first
// eight of them, big-endian, are also taken as an integer).
#include <cstdint>
#include <cstring>
#include <string_view>

#include "mibdb/ber/display_hint_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t hintLength = data[0];
  if (size - 1 < hintLength) return 0;
  const std::string_view hint(reinterpret_cast<const char*>(data + 1), hintLength);
  const uint8_t* value = data + 1 + hintLength;
  const size_t valueLength = size - 1 - hintLength;
  auto text = FormatOctetsByHint(hint, value, valueLength);
  // A text is bounded by a few characters per octet (an octal or decimal
  // part of one octet, a separator and a terminator at most).
  if (text && text->size() > 8 + valueLength * 25) __builtin_trap();
  uint64_t number = 0;
  for (size_t i = 0; i < valueLength && i < 8; ++i) number = (number << 8) | value[i];
  int64_t signedNumber;
  std::memcpy(&signedNumber, &number, sizeof number);
  (void)FormatIntegerByHint(hint, signedNumber);
  return 0;
}
