#include "mibdb/engine/request_cycle.h"

#include <arpa/inet.h>

#include <chrono>

#include "mibdb/engine/engine_state.h"
#include "mibdb/engine/packet_dump.h"
#include "mibdb/engine/response_printer.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"

namespace {

int32_t takeRequestId(ZuzaviEngineState& st) {
  const int32_t id = st.nextRequestId;
  st.nextRequestId = id == INT32_MAX ? 1 : id + 1;
  return id;
}

}  // namespace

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

int zuzavi_send_request(ber::PduType type, bool report, ber::Message& request, ber::Message& response) {
  ZuzaviSettings& settings = zuzavi_settings();
  ZuzaviEngineState& st = zuzavi_engine_state();
  if (!settings.agent.set) {
    zuzavi_warning(ZUZAVI_W_ADDRESS, "A valid agent name has not been specified.");
    return kSendFailed;
  }
  if (type == ber::PduType::GetBulk && settings.snmpVersion != kZuzaviVersion2c) {
    zuzavi_warning(ZUZAVI_W_VERSION, "Bulk only available with SNMP version 2.");
    return kSendFailed;
  }

  request.type = type;
  request.version = settings.snmpVersion == kZuzaviVersion2c ? ber::kVersion2c : ber::kVersion1;
  request.community = settings.community.value_or(std::string());
  if (type != ber::PduType::GetBulk) request.errorStatus = request.errorIndex = 0;
  request.requestId = takeRequestId(st);
  if (type == ber::PduType::Get || type == ber::PduType::GetNext)
    for (ber::VarBind& b : request.bindings) b.value.release();

  // A port the datagram cannot go to, or a socket that cannot send, is said
  // rather than failing without a word.
  if (settings.port < 1 || settings.port > 65535) {
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: port %d is not a UDP port", settings.port);
    return kSendFailed;
  }
  if (!st.requestSocket.isOpen() && !st.requestSocket.open(0)) {
    zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", st.requestSocket.errorText().c_str());
    return kSendFailed;
  }
  const uint32_t agent = settings.agent.address;
  const auto agentPort = static_cast<uint16_t>(settings.port);
  // An answer in another version than the request's is not an answer to it.
  const ber::DecodeOptions options{settings.strictSnmp, request.version};

  int timeouts = 0;
  for (;;) {
    if (ber::AsnError e = st.packet.encode(request)) {
      zuzavi_warning(ZUZAVI_W_CODEC, "Could not encode SNMP packet: %s", ber::asnErrorText(e).c_str());
      return kSendFailed;
    }
    zuzavi_dump_packet(true, st.packet.message(), agent, settings.dumpStyle);
    if (!st.requestSocket.sendTo(agent, agentPort, st.packet.message())) {
      zuzavi_warning(ZUZAVI_W_SOCKET, "Error sending SNMP packet: %s", st.requestSocket.errorText().c_str());
      return kSendFailed;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.timeout);
    for (;;) {
      size_t size = 0;
      uint32_t from = 0;
      uint16_t fromPort = 0;
      const UdpSocket::Wait w = st.requestSocket.receive(deadline, st.receiveRoom, &size, &from, &fromPort);
      if (w == UdpSocket::Wait::Timeout) break;
      if (w == UdpSocket::Wait::Error) {
        zuzavi_warning(ZUZAVI_W_SOCKET, "Error receiving SNMP packet: %s", st.requestSocket.errorText().c_str());
        return kSendFailed;
      }
      if (from != agent || fromPort != agentPort) continue;  // not the agent: drop, keep waiting
      const std::span<const uint8_t> packet(st.receiveRoom.data(), size);
      zuzavi_dump_packet(false, packet, from, settings.dumpStyle);
      if (ber::AsnError e = ber::decodeMessage(packet, &response, options)) {
        zuzavi_warning(ZUZAVI_W_CODEC, "Could not decode SNMP packet: %s", ber::asnErrorText(e).c_str());
        return kSendFailed;
      }
      if (response.requestId != request.requestId) continue;  // a stale or stray answer
      if (response.type != ber::PduType::Response) {
        zuzavi_warning(ZUZAVI_W_RESPONSE, "Received message was not a SNMP response, was type %d.",
                       static_cast<int>(response.type));
        return kSendWrongAnswer;
      }
      if (response.errorStatus == 0) {
        if (type != ber::PduType::GetBulk && response.bindings.size() != request.bindings.size()) {
          zuzavi_warning(ZUZAVI_W_RESPONSE, "Requested %d variables but received %d.",
                         static_cast<int>(request.bindings.size()), static_cast<int>(response.bindings.size()));
          return kSendWrongAnswer;
        }
        ++settings.lastQuery.messagesReceived;
        return kSendAnswered;
      }
      if (report) zuzavi_report_error_status(response);
      return kSendErrorStatus;
    }

    if (zuzavi_stop_requested()) return kSendFailed;  // interrupted: no retry
    if (++timeouts > settings.retry) {
      zuzavi_warning(ZUZAVI_W_TIMEOUT, "Receive timeout, giving up.");
      return kSendFailed;
    }
    zuzavi_info(ZUZAVI_I_RETRY, "Receive timeout, retrying.\n");
  }
}
