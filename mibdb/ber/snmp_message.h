// An SNMP version-1 community message: the request structure that carries
// requests, responses and version-1 traps alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_value.h"

namespace ber {

enum class PduType : uint8_t {
  Get = 0,
  GetNext = 1,
  Response = 2,
  Set = 3,
  Trap = 4,     // version-1 trap layout
  GetBulk = 5,  // error status and index carry non-repeaters and max-repetitions
};

struct Message {
  int32_t version = 0;  // 0 for version 1
  std::string community;
  PduType type = PduType::Get;
  int32_t requestId = 0;
  int32_t errorStatus = 0;  // getbulk: non-repeaters
  int32_t errorIndex = 0;   // getbulk: max-repetitions

  // Version-1 trap fields (type Trap only).
  Oid enterprise;
  std::array<uint8_t, 4> agentAddress{};
  int32_t genericTrap = 0;
  int32_t specificTrap = 0;
  uint32_t timeStamp = 0;

  std::vector<VarBind> bindings;

  int32_t nonRepeaters() const { return errorStatus; }
  int32_t maxRepetitions() const { return errorIndex; }

  bool operator==(const Message&) const = default;
};

}  // namespace ber
