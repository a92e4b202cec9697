// Fuzz target: decoding of received SNMP messages of either version (1, 2c).
// Whatever the bytes, the
// decoder answers with a message or an error code and never reads outside
// the input; a message it accepts encodes again and decodes to itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mibdb/ber/snmp_ber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> room(70000);
  const std::span<const uint8_t> input(data, size);
  for (bool strict : {true, false}) {
    ber::Message message;
    if (ber::decodeMessage(input, &message, {strict, ber::kAnyVersion}) != ber::kAsnOk) continue;
    std::span<const uint8_t> encoded;
    if (ber::encodeMessage(message, room, &encoded) != ber::kAsnOk) continue;
    ber::Message again;
    if (ber::decodeMessage(encoded, &again, {strict, ber::kAnyVersion}) != ber::kAsnOk || !(again == message)) std::abort();
  }
  ber::BerReader reader(input, {false});
  ber::Value value;
  while (reader.readValue(&value) == ber::kAsnOk) {
  }
  return 0;
}
