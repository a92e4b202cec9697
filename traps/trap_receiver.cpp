#include "traps/trap_receiver.h"

#include <chrono>
#include <ctime>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/transport/udp_socket.h"
#include "traps/trap_describer.h"

namespace {

std::string localTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

CTrapReceiver::~CTrapReceiver() { Stop(); }

bool CTrapReceiver::Start(const std::vector<uint16_t>& ports) {
  Stop();
  error_.clear();
  for (uint16_t port : ports) {
    // Every local address of both families, so that traps sent to any of
    // the host's addresses arrive; the next port is tried when this one
    // cannot be had.
    auto socket = std::make_shared<UdpSocket>();
    if (!socket->openBoth(port)) {
      error_ = socket->errorText();
      continue;
    }
    // A larger receive buffer rides out bursts while the thread describes traps.
    socket->setReceiveBuffer(4 << 20);
    port_ = port;
    thread_.Start([socket, inbox = inbox_](std::stop_token stop) {
      Run(*socket, *inbox, stop);
      socket->close();
    });
    return true;
  }
  return false;
}

void CTrapReceiver::Stop() { thread_.Shutdown(); }

std::vector<CTrapRecord> CTrapReceiver::TakePending() {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  std::vector<CTrapRecord> out(std::make_move_iterator(inbox_->pending.begin()),
                               std::make_move_iterator(inbox_->pending.end()));
  inbox_->pending.clear();
  return out;
}

void CTrapReceiver::Run(UdpSocket& socket, Inbox& inbox, std::stop_token stop) {
  // One byte more than the largest datagram taken: a datagram that fills it was larger.
  std::vector<uint8_t> buffer(kMaxDatagram + 1);
  std::vector<uint8_t> reply(kMaxDatagram);
  ber::Message message;
  while (!stop.stop_requested()) {
    size_t n = 0;
    UdpEndpoint from;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopCheckMs);
    if (socket.receive(deadline, buffer, &n, &from) != SnmpTransport::Wait::Datagram) continue;
    if (n > kMaxDatagram) {
      ++inbox.rejected;
      continue;
    }
    ber::DecodeOptions options;
    options.strict = false;
    options.version = ber::kAnyVersion;
    if (ber::decodeMessage({buffer.data(), n}, &message, options) != ber::kAsnOk ||
        (message.type != ber::PduType::Trap && message.type != ber::PduType::TrapV2 &&
         message.type != ber::PduType::Inform)) {
      ++inbox.rejected;
      continue;
    }
    if (message.type == ber::PduType::Inform) {
      // The answer echoes the inform: same id, same bindings, no error.
      ber::Message answer = message;
      answer.type = ber::PduType::Response;
      answer.errorStatus = 0;
      answer.errorIndex = 0;
      std::span<const uint8_t> bytes;
      if (ber::encodeMessage(answer, reply, &bytes) == ber::kAsnOk) socket.send(from, bytes);
    }
    CTrapRecord record;
    record.time = localTimeText();
    record.address = UdpAddressText(from);
    record.port = from.port;
    record.hostName = inbox.names.Find(record.address);
    DescribeTrap(message, &record);
    std::lock_guard<std::mutex> lock(inbox.mutex);
    if (inbox.pending.size() >= kMaxPending) {
      inbox.pending.pop_front();
      ++inbox.mailboxDrops;
    }
    inbox.pending.push_back(std::move(record));
  }
}
