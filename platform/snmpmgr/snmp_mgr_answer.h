// Requests and answers between the manager interface's value model
// (AsnAny, SnmpVarBind) and the codec's (ber::Message, ber::VarBind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mibdb/ber/ber_reader.h"
#include "mibdb/ber/snmp_message.h"
#include "mibdb/ber/snmp_value.h"
#include "platform/snmpmgr/snmp_types.h"

namespace snmpmgr {

// False for a type byte the codec does not know.
bool toCodecValue(const AsnAny& value, ber::Value* out);
bool toCodecBinding(const SnmpVarBind& binding, ber::VarBind* out);

// The binding gets arrays and strings of its own (release with
// SnmpUtilVarBindFree). False when memory runs out; the binding is then empty.
bool fromCodecBinding(const ber::VarBind& binding, SnmpVarBind* out);

// Bindings asked of a getbulk: an answer may hold any number.
inline constexpr size_t kAnyBindingCount = SIZE_MAX;

// How answers of a session's version (SNMP_VERSION_1 or SNMP_VERSION_2C)
// are decoded: only that version, and leniently (see decodeAnswer).
ber::DecodeOptions answerDecodeOptions(int version);

// True when a decoded message with the request id sent is the answer: a
// response and, when its error status is 0, with exactly the number of
// bindings asked (any number for kAnyBindingCount).
bool answerFits(const ber::Message& message, size_t bindingsAsked);

// True when the datagram is the answer to the request: a response of the
// session's version (SNMP_VERSION_1 or SNMP_VERSION_2C) that decodes cleanly
// with the request id sent, and, when its error status is 0, exactly the
// number of bindings asked (any number for kAnyBindingCount).
bool decodeAnswer(std::span<const uint8_t> datagram, int32_t requestId, size_t bindingsAsked, ber::Message* out,
                  int version = SNMP_VERSION_1);

// Replaces the bindings of *variables with those of an answer; false (and
// *variables unchanged) when memory runs out.
bool takeAnswerBindings(const std::vector<ber::VarBind>& bindings, SnmpVarBindList* variables);

}  // namespace snmpmgr
