// An SNMP community message, version 1 or 2c: the request structure that
// carries requests, responses, traps and informs alike.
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
  GetBulk = 5,  // version 2c; error status and index carry non-repeaters and max-repetitions
  Inform = 6,   // version 2c; answered with a Response of the same id and bindings
  TrapV2 = 7,   // version 2c; the request layout, sysUpTime.0 and snmpTrapOID.0 first
  Report = 8,   // version 3: an engine's word on a message it could not process (snmp_v3_message.h)
};

// The version field of a community message.
inline constexpr int32_t kVersion1 = 0;
inline constexpr int32_t kVersion2c = 1;
// The version field of a version-3 message (snmp_v3_message.h); a Message
// that came out of one carries it and no community.
inline constexpr int32_t kVersion3 = 3;

// True when the PDU type exists in the version: version 1 has no getbulk,
// inform or version-2 trap, version 2c no version-1 trap and no report,
// version 3 every type but the version-1 trap.
constexpr bool pduTypeInVersion(PduType type, int32_t version) {
  const auto t = static_cast<int>(type);
  if (version == kVersion1) return t <= static_cast<int>(PduType::Trap);
  if (version == kVersion2c) return t <= static_cast<int>(PduType::TrapV2) && type != PduType::Trap;
  if (version == kVersion3) return t <= static_cast<int>(PduType::Report) && type != PduType::Trap;
  return false;
}

struct Message {
  int32_t version = kVersion1;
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
