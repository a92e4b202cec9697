// The name lookups of the sweep: the name of an address that answered, and
// the address of a start given as a host name.
//
// QHostInfo::fromName blocks and cannot be cancelled, so each lookup runs on
// a thread of its own while the sweep waits for it on its stop token: a Stop
// ends the wait at once, and a lookup left behind finishes by itself and is
// forgotten (it owns everything it touches).
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

// The first IPv4 address (network byte order) of the host name. False when
// the lookup failed or the stop came first.
bool ResolveName(std::stop_token stop, const std::string& name, uint32_t* address);
// The host name of the address (network byte order), as a stored text. An
// address without a name is a failed lookup.
bool ResolveAddress(std::stop_token stop, uint32_t address, std::string* name);
