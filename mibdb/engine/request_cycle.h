// The request and response cycle of the engine.
#pragma once

#include "mibdb/ber/snmp_message.h"

// Results of a request.
enum ZuzaviSendResult : int {
  kSendAnswered = 0,     // answered without error
  kSendWrongAnswer = 1,  // answered, but with the wrong count or not a response
  kSendErrorStatus = 2,  // answered with an error status
  kSendFailed = 3,       // not sent or not answered
};

// Sends the request as the given PDU type to the agent of the settings and
// waits for the answer, with timeout and retries, through the exchange
// shared with the GUI's sessions (mibdb/transport/snmp_exchange.h). Only a
// datagram from the agent's address and port that decodes and carries the
// request id sent is taken; any other is dropped and the wait goes on for
// the rest of the timeout, and the time-out warning says how many were
// dropped and why. With `report` an error status is reported through
// warnings.
int zuzavi_send_request(ber::PduType type, bool report, ber::Message& request, ber::Message& response);

// The error report of a response: "Error returned from agent: %s", then the
// variable in error (by name or number).
void zuzavi_report_error_status(const ber::Message& response);
