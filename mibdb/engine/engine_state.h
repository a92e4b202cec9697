// The engine's process-wide state: the transport of the requests, the trap
// socket, packet buffer, request ids and the hooks that tests and programs
// may replace. Internal to the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/transport/snmp_transport.h"
#include "mibdb/transport/udp_socket.h"
#include "mibdb/usm/usm_client.h"
#include "mibdb/usm/usm_notification_receiver.h"

class ZuzaviOutput;

struct ZuzaviEngineState {
  // What requests go over: a UDP socket opened before the first request
  // and kept, unless one was handed in (zuzavi_engine_set_transport).
  std::unique_ptr<SnmpTransport> requestTransport;
  UdpSocket trapSocket;     // bound to the trap port on first use, kept
  ber::PacketBuffer packet;
  // Room for a received datagram: the largest that UDP over IPv4 carries.
  std::vector<uint8_t> receiveRoom = std::vector<uint8_t>(65535);
  int32_t nextRequestId = 1;
  // Version 3: the engines of the agents asked so far, the users' keys
  // localized to them, and the client that seals the requests.
  usm::UsmEngineCache usmEngines;
  usm::UsmClient usmClient{&usmEngines};
  // The trap listener's side of version 3, made at its first run.
  std::unique_ptr<usm::UsmNotificationReceiver> usmReceiver;
  uint16_t trapPort = 162;    // the listener's port when traplisten names none
  uint16_t trapSocketPort = 0;  // the port trapSocket is bound to

  // Where value texts go (nullptr: standard output); reads one input line
  // for set (default: standard input).
  ZuzaviOutput* valueOutput = nullptr;
  std::function<bool(std::string* line)> readLine;
};

ZuzaviEngineState& zuzavi_engine_state();

// The transport of the requests, a UDP socket opened on first use; nullptr
// with *error set when no socket can be had.
SnmpTransport* zuzavi_engine_transport(std::string* error);
