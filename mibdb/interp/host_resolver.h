// Resolution of an agent's host name or address, used by the agent command
// and, in the SNMP engine, by IP address values of the set command.
#pragma once

#include "mibdb/interp/interp_settings.h"

// Looks the text up as a host name; when that fails and the text is a dotted
// address, looks the address up in reverse. A host entry gives the official
// name, the aliases (each preceded by one blank) and the first IPv4 address.
// Without an entry, a text that is a dotted address is taken as it stands
// (name = text, no aliases). Returns false when the text resolves to nothing.
bool zuzavi_resolve_host(const char* text, ZuzaviAgent* out);

// The dotted form of an address in network byte order.
std::string zuzavi_dotted_address(uint32_t address);
