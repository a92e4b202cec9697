/*
 * Drives one request to its answer over an SnmpTransport. RunSnmpExchange sends the request and
 * hands every datagram of the try to takeDatagram. takeDatagram filters by sender, then decodes
 * through the security layer (openDatagram) or the community decoder, and counts each rejection in
 * result->dropped. The outer loop resends after each unanswered try and checks the abandon hook
 * between tries.
 */
#include "mibdb/transport/snmp_exchange.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// How one datagram from the wait went.
enum class Taken { No, Answer, OverLimit };

// A datagram through the exchange's security layer in place of the
// community decoder.
Taken openDatagram(const SnmpExchange& x, SnmpExchangeHooks& hooks, std::span<const uint8_t> datagram,
                   ber::Message* answer, SnmpDrops& dropped) {
  ber::AsnError e = ber::kAsnOk;
  switch (x.opener->open(datagram, answer, &e)) {
    case SnmpMessageOpener::Verdict::Opened: break;
    case SnmpMessageOpener::Verdict::Undecodable:
      ++dropped.undecodable;
      dropped.lastDecodeError = e;
      // The security layer reports no codec limit, so such a datagram is dropped and never ends
      // the exchange as OverLimit.
      dropped.lastDecodeLimit = ber::DecodeLimit::None;
      return Taken::No;
    case SnmpMessageOpener::Verdict::OtherMessage: ++dropped.wrongRequestId; return Taken::No;
    case SnmpMessageOpener::Verdict::Unauthentic: ++dropped.unauthentic; return Taken::No;
  }
  // A report passes with any request id, since the layer has already matched its message id.
  if (answer->requestId != x.requestId && answer->type != ber::PduType::Report) {
    ++dropped.wrongRequestId;
    return Taken::No;
  }
  if (!hooks.accept(*answer)) {
    ++dropped.notAccepted;
    return Taken::No;
  }
  return Taken::Answer;
}

Taken takeDatagram(const SnmpExchange& x, SnmpExchangeHooks& hooks, std::span<const uint8_t> datagram,
                   const UdpEndpoint& from, ber::Message* answer, SnmpExchangeResult* result) {
  SnmpDrops& dropped = result->dropped;
  // The sender check comes first, so the received hook never sees datagrams from other endpoints.
  if (!(from == x.agent)) {
    ++dropped.otherSender;
    return Taken::No;
  }
  hooks.received(datagram, from);
  if (x.opener) return openDatagram(x, hooks, datagram, answer, dropped);
  ber::DecodeLimit limit = ber::DecodeLimit::None;
  ber::DecodeOptions options = x.decode;
  options.limitReached = &limit;
  if (ber::AsnError e = ber::decodeMessage(datagram, answer, options)) {
    // A limit is only reached past the header of a request-like PDU, so its
    // type and request id were read from this very datagram.
    if (limit != ber::DecodeLimit::None && answer->type == ber::PduType::Response &&
        answer->requestId == x.requestId) {
      result->decodeError = e;
      result->decodeLimit = limit;
      return Taken::OverLimit;
    }
    ++dropped.undecodable;
    dropped.lastDecodeError = e;
    dropped.lastDecodeLimit = limit;
    return Taken::No;
  }
  if (answer->requestId != x.requestId) {
    ++dropped.wrongRequestId;
    return Taken::No;
  }
  if (!hooks.accept(*answer)) {
    ++dropped.notAccepted;
    return Taken::No;
  }
  return Taken::Answer;
}

}  // namespace

SnmpExchangeResult RunSnmpExchange(const SnmpExchange& x, ber::Message* answer) {
  SnmpExchangeHooks none;
  // Without hooks, the defaults abandon nothing, accept every answer and allow every retry.
  SnmpExchangeHooks& hooks = x.hooks ? *x.hooks : none;
  SnmpExchangeResult result;
  auto end = [&result](SnmpExchangeOutcome outcome) {
    result.outcome = outcome;
    return result;
  };
  const bool polled = x.abandonPoll.count() > 0;

  for (int timeouts = 0;;) {
    if (!x.transport->send(x.agent, x.request)) {
      result.error = x.transport->errorText();
      return end(SnmpExchangeOutcome::SendFailed);
    }
    ++result.sends;
    hooks.sent(x.request);
    if (hooks.abandoned()) return end(SnmpExchangeOutcome::Abandoned);

    const auto deadline = Clock::now() + x.tryTimeout;
    for (;;) {
      // With polling, each wait ends at the sooner of the try's deadline and the next poll. A 5000
      // ms try with a 200 ms poll asks the abandon hook about every 200 ms.
      const auto until = polled ? std::min(deadline, Clock::now() + x.abandonPoll) : deadline;
      size_t size = 0;
      UdpEndpoint from;
      const SnmpTransport::Wait w = x.transport->receive(until, x.receiveRoom, &size, &from);
      if (w == SnmpTransport::Wait::Timeout) {
        // A timeout before the deadline is only the poll's turn, and the try goes on.
        if (Clock::now() >= deadline) break;
        if (hooks.abandoned()) return end(SnmpExchangeOutcome::Abandoned);
        continue;
      }
      if (w == SnmpTransport::Wait::Interrupted) {
        if (hooks.abandoned()) return end(SnmpExchangeOutcome::Abandoned);
        continue;
      }
      if (w == SnmpTransport::Wait::Refused) return end(SnmpExchangeOutcome::Refused);
      if (w == SnmpTransport::Wait::Error) {
        result.error = x.transport->errorText();
        return end(SnmpExchangeOutcome::ReceiveFailed);
      }
      // The datagram is clipped to the size the transport reports, never beyond the room itself.
      switch (takeDatagram(x, hooks, x.receiveRoom.first(std::min(size, x.receiveRoom.size())), from, answer,
                           &result)) {
        case Taken::Answer: return end(SnmpExchangeOutcome::Answered);
        case Taken::OverLimit: return end(SnmpExchangeOutcome::OverLimit);
        case Taken::No: break;
      }
      // A flood of dropped datagrams must not keep a polled abandon check
      // from being asked.
      if (polled && hooks.abandoned()) return end(SnmpExchangeOutcome::Abandoned);
    }

    // With retries at 2 the request goes out at most three times: after the third silent try
    // timeouts reaches 3 and exceeds retries.
    ++timeouts;
    if (hooks.abandoned()) return end(SnmpExchangeOutcome::Abandoned);
    if (timeouts > x.retries) return end(SnmpExchangeOutcome::TimedOut);
    if (!hooks.retry(timeouts)) return end(SnmpExchangeOutcome::Abandoned);
  }
}
