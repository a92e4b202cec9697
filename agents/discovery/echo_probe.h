// The echo of both worker threads: the ICMP service they open and the data
// their requests carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/icmp/icmp_echo.h"

// Opens the echo service of a worker on the factory's socket (the system's
// when the factory is empty). Null with *message set for the operator when
// no ICMP socket can be had: the design's "Sever Error" text, then why the
// system refused and how that is changed.
IcmpHandle OpenEchoService(const IcmpSocketFactory& factory, std::string* message);

// The request data of every echo: 30 bytes "A" to "^".
std::vector<uint8_t> EchoData();

// Parses strict dotted-decimal IPv4 text ("a.b.c.d"); the address in network
// byte order.
bool ParseDottedAddress(const std::string& text, uint32_t* address);
// Parses IPv6 text ("::1", "2001:db8::5").
bool ParseIpv6Text(const std::string& text, Ipv6Address* address);
