// The echo of both worker threads: 30 bytes "A" to "^", no IP options, a
// reply buffer of 390 bytes, a number of tries each preceded by one of the
// worker's waits.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "platform/icmp/icmp_echo.h"

class CStepWait;

// Opens the echo service of a worker on the factory's socket (the system's
// when the factory is empty). Null with *message set for the operator when
// no ICMP socket can be had: the design's "Sever Error" text, then why the
// system refused and how that is changed.
IcmpHandle OpenEchoService(const IcmpSocketFactory& factory, std::string* message);

enum class EchoOutcome { Reply, NoReply, Stopped };

// Up to `tries` echoes to the address (network byte order), each after a
// wait of waitBeforeTryMs; the first reply ends the tries, the stop ends
// them in a wait.
EchoOutcome EchoWithTries(IcmpHandle handle, uint32_t address, int tries, int waitBeforeTryMs, int timeoutMs,
                          CStepWait& wait, std::stop_token stop);

// Parses strict dotted-decimal IPv4 text ("a.b.c.d"); the address in network
// byte order.
bool ParseDottedAddress(const std::string& text, uint32_t* address);
