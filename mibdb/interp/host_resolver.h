// Resolution of an agent's host name or address, used by the agent command
// and, in the SNMP engine, by IP address values of the set command.
#pragma once

#include "mibdb/interp/interp_settings.h"

// Looks the text up as a host name; when that fails and the text is a dotted
// address, looks the address up in reverse. A host entry gives the official
// name, the aliases (each preceded by one blank) and the first IPv4 address.
// Without an entry, a text that is a dotted address is taken as it stands
// (name = text, no aliases). Returns false when the text resolves to nothing.
//
// IPv6: a name without an IPv4 address resolves to its first IPv6 one; an
// IPv6 address is taken as it stands (its name by reverse lookup, else the
// text). "[address]" and "[address]:port" give an IPv6 address with a port
// (out->port). A "udp6:" prefix looks for IPv6 only, a "udp:" prefix for
// IPv4 only; after either, "name:port" gives the port too.
bool zuzavi_resolve_host(const char* text, ZuzaviAgent* out);

// The dotted form of an address in network byte order.
std::string zuzavi_dotted_address(uint32_t address);
// The agent's address: dotted IPv4, or IPv6 text.
std::string zuzavi_agent_address_text(const ZuzaviAgent& agent);
