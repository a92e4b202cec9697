// Texts of received values as zuzavi prints them.
#pragma once

#include <cstdint>
#include <string>

#include "mibdb/ber/snmp_value.h"

// "%d:%02d:%02d.%02d" under a day, "1 day, ..." and "%d days, ..." above.
std::string zuzavi_time_ticks_text(uint32_t ticks);

// The text of a value by type and print-format flags (1 decimal, 2 hex,
// 4 type name first).
std::string zuzavi_value_text(const ber::Value& value, int printFormat);
