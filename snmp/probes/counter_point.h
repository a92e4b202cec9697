// A graphed counter whose readings go past 32 bits (a Counter64 variable):
// CMibData keeps 32-bit values only and its layout stays, so the readings of
// such a point are kept here, beside it. A counter point plots its increase
// since the previous reading.
#pragma once

#include <cstdint>
#include <string>

class CCounterPoint64 {
 public:
  // The increase since the previous reading, modular in 64 bits (a counter
  // that wrapped from 2^64 - 6 to 5 moved by 11); the first reading gives 0.
  uint64_t Sample(uint64_t current);
  // The next reading is a first reading again (a point restarted).
  void Reset() { primed_ = false; }

 private:
  bool primed_ = false;
  uint64_t previous_ = 0;
};

// The number of a counter's value text (unsigned decimal, as FormatSnmpValue
// writes Counter and Counter64 values); false for any other text, the
// exception texts included.
bool ParseCounterText(const std::string& text, uint64_t* value);
