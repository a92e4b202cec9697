// The SNMP codec in one include: value model, community message, encoder,
// decoder, error texts.
#pragma once

#include "mibdb/ber/asn_error.h"
#include "mibdb/ber/ber_limits.h"
#include "mibdb/ber/ber_reader.h"
#include "mibdb/ber/ber_writer.h"
#include "mibdb/ber/snmp_message.h"
#include "mibdb/ber/snmp_v3_message.h"
#include "mibdb/ber/snmp_value.h"
