// Packet dumps of the dump setting.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mibdb/transport/snmp_transport.h"

// The whole dump of one packet: the header line ("Sent %d byte packet to
// ADDRESS" or "Received %d byte packet from ADDRESS"), then by style (flag 1
// hex, flag 2 pretty) the hex lines or the pretty-dump notice. Line ends are
// single line feeds (zuzavi_print widens them).
std::string zuzavi_packet_dump_text(bool sent, std::span<const uint8_t> packet, const std::string& address,
                                    int style);

// Prints the dump through zuzavi_print when a style is set.
void zuzavi_dump_packet(bool sent, std::span<const uint8_t> packet, const UdpEndpoint& peer, int style);
