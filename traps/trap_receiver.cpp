#include "traps/trap_receiver.h"

#include <chrono>
#include <ctime>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/ber/snmp_v3_message.h"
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
  // The engine of informs is made once: its clock goes on across restarts.
  if (!inbox_->usmReceiver) {
    if (engineId_.empty()) engineId_ = usm::stableEngineId("oidscope");
    inbox_->usmReceiver = std::make_unique<usm::UsmNotificationReceiver>(engineId_, boots_);
  }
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

void CTrapReceiver::SetEngine(std::string engineId, int32_t boots) {
  engineId_ = std::move(engineId);
  boots_ = boots;
}

void CTrapReceiver::SetUsers(std::vector<usm::UsmUser> users) {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  inbox_->newUsers = std::move(users);
  inbox_->usersChanged = true;
}

bool CTrapReceiver::TakeVersion3(UdpSocket& socket, Inbox& inbox, const UdpEndpoint& from,
                                 std::span<const uint8_t> datagram, ber::Message* message, std::string* user) {
  {
    std::lock_guard<std::mutex> lock(inbox.mutex);
    if (inbox.usersChanged) {
      inbox.usmReceiver->setUsers(std::move(inbox.newUsers));
      inbox.newUsers.clear();
      inbox.usersChanged = false;
    }
  }
  const int unauthenticBefore = inbox.usmReceiver->unauthentic();
  const usm::UsmNotificationReceiver::Result r = inbox.usmReceiver->take(datagram, message);
  // A discovery, a report or an inform's response goes back at once.
  if (!r.reply.empty()) socket.send(from, r.reply);
  const int unauthentic = inbox.usmReceiver->unauthentic() - unauthenticBefore;
  inbox.unauthentic += static_cast<uint64_t>(unauthentic);
  if (r.outcome == usm::UsmNotificationReceiver::Outcome::Notification) {
    *user = r.userName;
    return true;
  }
  if (r.outcome == usm::UsmNotificationReceiver::Outcome::Dropped && unauthentic == 0) ++inbox.rejected;
  return false;
}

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
    std::string user;
    const bool v3 = ber::peekMessageVersion({buffer.data(), n}) == ber::kVersion3;
    if (v3) {
      // Answered (when it asks an answer) and counted there.
      if (!TakeVersion3(socket, inbox, from, {buffer.data(), n}, &message, &user)) continue;
    } else {
      ber::DecodeOptions options;
      options.strict = false;
      options.version = ber::kAnyVersion;
      if (ber::decodeMessage({buffer.data(), n}, &message, options) != ber::kAsnOk) {
        ++inbox.rejected;
        continue;
      }
    }
    if (message.type != ber::PduType::Trap && message.type != ber::PduType::TrapV2 &&
        message.type != ber::PduType::Inform) {
      ++inbox.rejected;
      continue;
    }
    if (message.type == ber::PduType::Inform && !v3) {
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
    if (v3) {
      record.kind = message.type == ber::PduType::Inform ? "v3 Inform" : "v3 Trap";
      record.community.clear();
      record.user = user;
    }
    std::lock_guard<std::mutex> lock(inbox.mutex);
    if (inbox.pending.size() >= kMaxPending) {
      inbox.pending.pop_front();
      ++inbox.mailboxDrops;
    }
    inbox.pending.push_back(std::move(record));
  }
}
