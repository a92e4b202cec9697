/*
 * Sends one SNMP request to the agent named in the settings and sorts the result into the
 * ZuzaviSendResult codes. zuzavi_send_request checks the settings, then fills in the version, the
 * community and a fresh request id from the shared engine state. It encodes v1/v2c messages into
 * st.packet and hands an SnmpExchange either to the USM client (v3) or to RunSnmpExchange.
 * EngineHooks connect that exchange to packet dumps, the stop request and the retry notice. Each
 * exchange outcome becomes a warning, and an answered message is checked for its PDU type, binding
 * count and error status.
 */
#include "mibdb/engine/request_cycle.h"

#include <chrono>
#include <string>
#include <vector>

#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/packet_dump.h"
#include "mibdb/engine/response_printer.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/transport/snmp_exchange.h"

namespace {

// After INT32_MAX the next id is 1, so the counter wraps instead of overflowing.
int32_t takeRequestId(ZuzaviEngineState& st) {
  const int32_t id = st.nextRequestId;
  st.nextRequestId = id == INT32_MAX ? 1 : id + 1;
  return id;
}

}  // namespace

// errorIndex is 1-based. Only an index in 1..bindings.size() names a variable: with 3 bindings,
// index 2 names bindings[1], while 0 or 4 prints the raw number.
void zuzavi_report_error_status(const ber::Message& response) {
  zuzavi_warning(ZUZAVI_W_RESPONSE, "Error returned from agent: %s", ber::errorStatusText(response.errorStatus).c_str());
  const int index = response.errorIndex;
  if (index >= 1 && static_cast<size_t>(index) <= response.bindings.size()) {
    zuzavi_warning(ZUZAVI_W_RESPONSE, "Variable in error: %s",
                   zuzavi_binding_name(response.bindings[static_cast<size_t>(index) - 1].oid).c_str());
  } else {
    zuzavi_warning(ZUZAVI_W_RESPONSE, "Variable number %d in error.", index);
  }
}

namespace {

// Where the agent is asked (its port set by the caller).
UdpEndpoint agentEndpoint(const ZuzaviAgent& agent) {
  // The port stays at its default here; zuzavi_send_request sets it from the settings right after.
  UdpEndpoint e;
  e.v6 = agent.v6;
  if (agent.v6)
    e.address6 = agent.address6;
  else
    e.address = agent.address;
  return e;
}

// The engine's side of an exchange: packet dumps, the stop of Ctrl-C, and
// the retry notice.
class EngineHooks final : public SnmpExchangeHooks {
 public:
  EngineHooks(const UdpEndpoint& agent, int dumpStyle) : agent_(agent), dumpStyle_(dumpStyle) {}
  // Hands the engine's stop request to the exchange; an interrupted exchange ends as Abandoned,
  // which is given up without a warning.
  bool abandoned() override { return zuzavi_stop_requested(); }
  void sent(std::span<const uint8_t> datagram) override { zuzavi_dump_packet(true, datagram, agent_, dumpStyle_); }
  void received(std::span<const uint8_t> datagram, const UdpEndpoint& from) override {
    zuzavi_dump_packet(false, datagram, from, dumpStyle_);
  }
  // Always agrees to retry and only prints the notice; how many retries are offered is left to the
  // exchange.
  bool retry(int) override {
    zuzavi_info(ZUZAVI_I_RETRY, "Receive timeout, retrying.\n");
    return true;
  }

 private:
  UdpEndpoint agent_;
  int dumpStyle_;
};

// plural(1, ...) gives "1 answer was", plural(2, ...) gives "2 answers were".
std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Why answers were dropped, for the time-out warning: "2 answers were
// dropped: 1 with another request id than the one sent, 1 from another
// address or port than the agent's."; empty when none was.
std::string dropsText(const SnmpDrops& dropped) {
  // An empty result lets the time-out warning leave out the separating blank.
  if (dropped.total() == 0) return {};
  std::vector<std::string> reasons;
  if (dropped.wrongRequestId)
    reasons.push_back(std::to_string(dropped.wrongRequestId) + " with another request id than the one sent");
  if (dropped.otherSender)
    reasons.push_back(std::to_string(dropped.otherSender) + " from another address or port than the agent's");
  if (dropped.undecodable) {
    std::string why = ber::asnErrorText(dropped.lastDecodeError);
    // The decode limit is added only when one was hit, e.g. "(<error>: <limit>)".
    if (dropped.lastDecodeLimit != ber::DecodeLimit::None) why += ": " + ber::decodeLimitText(dropped.lastDecodeLimit);
    reasons.push_back(std::to_string(dropped.undecodable) + " that could not be decoded (" + why + ")");
  }
  if (dropped.unauthentic)
    reasons.push_back(std::to_string(dropped.unauthentic) + " that failed authentication or decryption");
  if (dropped.notAccepted) reasons.push_back(std::to_string(dropped.notAccepted) + " not taken as the answer");
  // With only wrongRequestId = 2 the text is "2 answers were dropped: 2 with another request id
  // than the one sent."
  std::string text = plural(dropped.total(), "answer was", "answers were") + " dropped: ";
  for (size_t i = 0; i < reasons.size(); ++i) text += (i ? ", " : "") + reasons[i];
  return text + ".";
}

}  // namespace

int zuzavi_send_request(ber::PduType type, bool report, ber::Message& request, ber::Message& response) {
  ZuzaviSettings& settings = zuzavi_settings();
  ZuzaviEngineState& st = zuzavi_engine_state();
  // These checks come before takeRequestId, so a request refused here does not use up an id.
  if (!settings.agent.set) {
    zuzavi_warning(ZUZAVI_W_ADDRESS, "A valid agent name has not been specified.");
    return kSendFailed;
  }
  if (type == ber::PduType::GetBulk && settings.snmpVersion == kZuzaviVersion1) {
    zuzavi_warning(ZUZAVI_W_VERSION, "Bulk only available with SNMP version 2.");
    return kSendFailed;
  }

  request.type = type;
  const bool v3 = settings.snmpVersion == kZuzaviVersion3;
  if (v3 && !settings.usm.set) {
    zuzavi_warning(ZUZAVI_W_VERSION, "No SNMPv3 user has been given (see the usm command).");
    return kSendFailed;
  }
  request.version = v3 ? ber::kVersion3 : settings.snmpVersion == kZuzaviVersion2c ? ber::kVersion2c : ber::kVersion1;
  request.community = v3 ? std::string() : settings.community.value_or(std::string());
  // A getbulk carries non-repeaters and max-repetitions in these two fields, so they are zeroed
  // only for the other PDU types.
  if (type != ber::PduType::GetBulk) request.errorStatus = request.errorIndex = 0;
  // From here on, an id is used up even if the port check, the transport or the encoding fails
  // below.
  request.requestId = takeRequestId(st);
  // Values left in the bindings, for example by a walk that reuses its request, are emptied so
  // that get and getnext ask with empty values.
  if (type == ber::PduType::Get || type == ber::PduType::GetNext)
    for (ber::VarBind& b : request.bindings) b.value.release();

  // A port the datagram cannot go to, or a socket that cannot send, is said
  // rather than failing without a word.
  if (settings.port < 1 || settings.port > 65535) {
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: port %d is not a UDP port", settings.port);
    return kSendFailed;
  }
  std::string openError;
  SnmpTransport* transport = zuzavi_engine_transport(&openError);
  if (!transport) {
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", openError.c_str());
    return kSendFailed;
  }
  // Only v1/v2c are encoded here; for v3 the USM client is given the request message itself.
  if (!v3) {
    if (ber::AsnError e = st.packet.encode(request)) {
      zuzavi_warning(ZUZAVI_W_CODEC, "Could not encode SNMP packet: %s", ber::asnErrorText(e).c_str());
      return kSendFailed;
    }
  }

  UdpEndpoint agent = agentEndpoint(settings.agent);
  agent.port = static_cast<uint16_t>(settings.port);
  EngineHooks hooks(agent, settings.dumpStyle);
  SnmpExchange exchange;
  exchange.transport = transport;
  exchange.agent = agent;
  exchange.request = st.packet.message();
  exchange.requestId = request.requestId;
  // The timeout setting counts in seconds and applies to each try.
  exchange.tryTimeout = std::chrono::seconds(settings.timeout);
  exchange.retries = settings.retry;
  // An answer in another version than the request's is not an answer to it.
  exchange.decode = {settings.strictSnmp, request.version};
  exchange.receiveRoom = st.receiveRoom;
  exchange.hooks = &hooks;
  SnmpExchangeResult r;
  if (v3) {
    const usm::UsmTarget target{&settings.usm.user, settings.usm.context, {}};
    // A USM problem ends the request before the outcome switch: an encode failure is reported as a
    // codec warning, any other problem as a response warning.
    const usm::UsmRequestResult v3Result = st.usmClient.run(exchange, target, request, &response);
    r = v3Result.exchange;
    if (v3Result.problem == usm::UsmProblem::EncodeFailed) {
      zuzavi_warning(ZUZAVI_W_CODEC, "%s", usm::usmProblemText(v3Result, settings.usm.user.name).c_str());
      return kSendFailed;
    }
    if (v3Result.problem != usm::UsmProblem::None) {
      zuzavi_warning(ZUZAVI_W_RESPONSE, "%s", usm::usmProblemText(v3Result, settings.usm.user.name).c_str());
      return kSendFailed;
    }
  } else {
    r = RunSnmpExchange(exchange, &response);
  }

  // Every outcome except Answered warns (Abandoned excepted) and returns kSendFailed.
  switch (r.outcome) {
    case SnmpExchangeOutcome::Answered: break;
    case SnmpExchangeOutcome::Abandoned: return kSendFailed;  // interrupted: no retry, no word
    case SnmpExchangeOutcome::TimedOut: {
      const std::string dropped = dropsText(r.dropped);
      zuzavi_warning(ZUZAVI_W_TIMEOUT, "Receive timeout, giving up.%s%s", dropped.empty() ? "" : " ",
                     dropped.c_str());
      return kSendFailed;
    }
    case SnmpExchangeOutcome::OverLimit:
      zuzavi_warning(ZUZAVI_W_CODEC, "Could not decode SNMP packet: %s (%s)", ber::asnErrorText(r.decodeError).c_str(),
                     ber::decodeLimitText(r.decodeLimit).c_str());
      return kSendFailed;
    case SnmpExchangeOutcome::SendFailed:
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", r.error.c_str());
      return kSendFailed;
    case SnmpExchangeOutcome::Refused:
    case SnmpExchangeOutcome::ReceiveFailed:
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error receiving SNMP packet: %s",
                     r.outcome == SnmpExchangeOutcome::Refused ? "Connection refused" : r.error.c_str());
      return kSendFailed;
  }

  if (response.type != ber::PduType::Response) {
    zuzavi_warning(ZUZAVI_W_RESPONSE, "Received message was not a SNMP response, was type %d.",
                   static_cast<int>(response.type));
    return kSendWrongAnswer;
  }
  if (response.errorStatus == 0) {
    // A getbulk answer may hold any number of bindings, so the count is compared only for the
    // other types.
    if (type != ber::PduType::GetBulk && response.bindings.size() != request.bindings.size()) {
      zuzavi_warning(ZUZAVI_W_RESPONSE, "Requested %d variables but received %d.",
                     static_cast<int>(request.bindings.size()), static_cast<int>(response.bindings.size()));
      return kSendWrongAnswer;
    }
    // Only answers without an error status are counted as received.
    ++settings.lastQuery.messagesReceived;
    return kSendAnswered;
  }
  // With report false, the caller decides on the error status itself; a walk, for instance, treats
  // noSuchName as the end of a variable.
  if (report) zuzavi_report_error_status(response);
  return kSendErrorStatus;
}
