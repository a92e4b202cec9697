// Turns a decoded notification into the texts of its trap log row: the
// trap's name from the MIB database (a version-1 generic trap by the
// standard notification it stands for, a specific one as enterprise.0.n,
// a version-2c one by snmpTrapOID.0), the enterprise, and the bindings
// with names and values rendered as the Browser page renders them
// (readable_text.h: identifier values by name, instances decoded).
#pragma once

#include <string>

#include "mibdb/ber/snmp_message.h"
#include "traps/trap_record.h"

// The identifier that names the notification of a trap or inform; empty when
// a version-2c message carries no snmpTrapOID.0.
ber::Oid TrapIdentifier(const ber::Message& trap);

// Fills every field but time, address, port and host name, within the
// bounds of what a record keeps (CTrapRecord::Bound). Takes the MIB
// library's lock for each lookup.
void DescribeTrap(const ber::Message& trap, CTrapRecord* record);
