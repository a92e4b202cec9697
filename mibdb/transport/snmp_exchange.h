// One SNMP request and its answer: the request/retry exchange that zuzavi's
// engine and the GUI's sessions share.
//
// The encoded request is sent, then datagrams are read until the try's
// deadline. A datagram counts as the answer only when it comes from the
// agent's address and port, decodes (in the version and strictness asked)
// and carries the request id sent; the caller may still refuse it (a wrong
// PDU type or binding count). Anything else is dropped, counted by reason,
// and the wait goes on for the rest of the try, so that one stray, stale or
// forged datagram cannot end a request. When a try passes unanswered the
// same datagram goes again (a late answer to an earlier try carries the same
// id and counts), up to the retries.
//
// One answer ends the exchange without being taken: a response from the
// agent with the request id sent that breaks a limit of the codec (more than
// 128 sub-identifiers in an identifier, more than 256 bindings). It is the
// agent's answer, and asking again would get the same.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "mibdb/ber/ber_reader.h"
#include "mibdb/ber/snmp_message.h"
#include "mibdb/transport/snmp_transport.h"

// What the caller of an exchange may watch and decide. Every hook runs on
// the calling thread.
class SnmpExchangeHooks {
 public:
  virtual ~SnmpExchangeHooks() = default;
  // True once the request is to be given up: asked after each send, when a
  // wait is interrupted by a signal, every SnmpExchange::abandonPoll while
  // waiting (when that is set), and before each retry.
  virtual bool abandoned() { return false; }
  // Each datagram as it is sent, retries included.
  virtual void sent(std::span<const uint8_t> /*datagram*/) {}
  // Each datagram from the agent's address and port, before it is decoded.
  virtual void received(std::span<const uint8_t> /*datagram*/, const UdpEndpoint& /*from*/) {}
  // A decoded datagram with the request id sent: true takes it as the
  // answer, false drops it and waits on.
  virtual bool accept(const ber::Message& /*answer*/) { return true; }
  // Before each retry (timeouts: the tries that passed unanswered so far);
  // false gives up at once.
  virtual bool retry(int /*timeouts*/) { return true; }
};

// A security layer over the message (version 3): when an exchange has one,
// it turns each datagram from the agent into the answer in place of the
// community decoder, checks that it belongs to the request sent (its message
// id), and verifies and decrypts it. A version-3 report carries the message
// id sent but not always the request id, so the layer's word decides for a
// report.
class SnmpMessageOpener {
 public:
  enum class Verdict {
    Opened,        // *answer holds the PDU
    Undecodable,   // *error says why
    OtherMessage,  // another message id than the one sent
    Unauthentic,   // failed authentication or decryption: dropped, never shown
  };
  virtual ~SnmpMessageOpener() = default;
  virtual Verdict open(std::span<const uint8_t> datagram, ber::Message* answer, ber::AsnError* error) = 0;
};

struct SnmpExchange {
  SnmpTransport* transport = nullptr;
  UdpEndpoint agent;
  std::span<const uint8_t> request;  // encoded, carrying requestId
  int32_t requestId = 0;
  std::chrono::milliseconds tryTimeout{0};
  int retries = 0;
  ber::DecodeOptions decode;
  std::span<uint8_t> receiveRoom;  // a datagram longer than this is cut and fails to decode
  // How often a wait asks the abandon hook; zero asks it only between tries
  // and when a signal interrupts the wait.
  std::chrono::milliseconds abandonPoll{0};
  SnmpExchangeHooks* hooks = nullptr;  // nullptr: none
  SnmpMessageOpener* opener = nullptr;  // nullptr: a community message of decode.version
};

// The datagrams an exchange dropped, by reason.
struct SnmpDrops {
  int otherSender = 0;     // from another address or port than the agent's
  int undecodable = 0;     // from the agent, but not a message of the version asked
  int wrongRequestId = 0;  // a stale answer to an earlier request, or a stray one
  int notAccepted = 0;     // refused by SnmpExchangeHooks::accept
  int unauthentic = 0;     // failed the security layer's authentication or decryption
  ber::AsnError lastDecodeError = ber::kAsnOk;  // of the last undecodable one
  ber::DecodeLimit lastDecodeLimit = ber::DecodeLimit::None;

  int total() const { return otherSender + undecodable + wrongRequestId + notAccepted + unauthentic; }
};

enum class SnmpExchangeOutcome {
  Answered,     // *answer holds the answer
  TimedOut,     // every try passed unanswered
  Abandoned,    // the abandon hook said so, or the retry hook gave up
  Refused,      // the agent's host said nothing listens on the port
  OverLimit,    // the agent's answer broke a limit of the codec (decodeError, decodeLimit)
  SendFailed,   // error: the transport's text
  ReceiveFailed,
};

struct SnmpExchangeResult {
  SnmpExchangeOutcome outcome = SnmpExchangeOutcome::TimedOut;
  int sends = 0;  // datagrams sent, retries included
  SnmpDrops dropped;
  ber::AsnError decodeError = ber::kAsnOk;  // OverLimit
  ber::DecodeLimit decodeLimit = ber::DecodeLimit::None;
  std::string error;  // SendFailed, ReceiveFailed
};

// Runs the exchange; *answer is decoded into as datagrams come (its storage
// kept across calls), and holds the answer when the outcome is Answered.
SnmpExchangeResult RunSnmpExchange(const SnmpExchange& exchange, ber::Message* answer);
