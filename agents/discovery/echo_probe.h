// The echo of both worker threads: 30 bytes "A" to "^", no IP options, a
// reply buffer of 390 bytes, a number of tries each preceded by a wait on
// the worker's gate.
#pragma once

#include <cstdint>
#include <string>

#include "platform/icmp/icmp_echo.h"

class CWorkerGate;

enum class EchoOutcome { Reply, NoReply, Stopped };

// Up to `tries` echoes to the address (network byte order), each after a
// wait of waitBeforeTryMs on the gate; the first reply ends the tries.
EchoOutcome EchoWithTries(IcmpHandle handle, uint32_t address, int tries, int waitBeforeTryMs, int timeoutMs,
                          CWorkerGate& gate);

// Parses strict dotted-decimal IPv4 text ("a.b.c.d"); the address in network
// byte order.
bool ParseDottedAddress(const std::string& text, uint32_t* address);
