/*
 * Turns successive readings of a 64-bit counter into increases, and parses a counter's decimal
 * text.
 */
#include "snmp/probes/counter_point.h"

#include <charconv>

uint64_t CCounterPoint64::Sample(uint64_t current) {
  // The first call has no base yet, so it returns 0 and only stores the reading.
  const uint64_t increase = primed_ ? current - previous_ : 0;  // unsigned: modular across a wrap
  previous_ = current;
  primed_ = true;
  return increase;
}

bool ParseCounterText(const std::string& text, uint64_t* value) {
  uint64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [p, error] = std::from_chars(text.data(), end, v);
  // The whole text must be digits: "12 " fails because p stops before the space, and a sign fails
  // too.
  if (error != std::errc() || p != end || text.empty()) return false;
  *value = v;
  return true;
}
