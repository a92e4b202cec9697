// The display hint of an object's textual convention, from the MIB
// database; the hint formats themselves are in mibdb/ber/display_hint_format.h.
#pragma once

#include <cstdint>
#include <string>

#include "mibdb/ber/display_hint_format.h"

// The display hint of the textual convention that is the syntax of the
// object of oid (instance sub-identifiers ignored), following conventions
// defined over other conventions; empty when there is none or the object is
// not in the loaded database. Takes the MIB library's lock.
std::string LookUpDisplayHint(const uint32_t* ids, uint32_t count);
// The same for a convention by name; the caller holds the MIB library's lock.
std::string DisplayHintOfConvention(const char* name);
