// Conversion between the manager interface's value model (AsnAny,
// SnmpVarBind) and the codec's (ber::Value, ber::VarBind).
#pragma once

#include "mibdb/ber/snmp_value.h"
#include "platform/snmpmgr/snmp_types.h"

namespace snmpmgr {

// False for a type byte the codec does not know.
bool toCodecValue(const AsnAny& value, ber::Value* out);
bool toCodecBinding(const SnmpVarBind& binding, ber::VarBind* out);

// The binding gets arrays and strings of its own (release with
// SnmpUtilVarBindFree). False when memory runs out; the binding is then empty.
bool fromCodecBinding(const ber::VarBind& binding, SnmpVarBind* out);

}  // namespace snmpmgr
