#include "traps/trap_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    // Every local address, so that traps sent to any of the host's
    // addresses arrive; the next port is tried when this one cannot be had.
    const int fd = OpenUdpSocket(htonl(INADDR_ANY), port, &error_);
    if (fd < 0) continue;
    // A larger receive buffer rides out bursts while the thread describes traps.
    int size = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    port_ = port;
    thread_.Start([fd, inbox = inbox_](std::stop_token stop) {
      Run(fd, *inbox, stop);
      ::close(fd);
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

void CTrapReceiver::Run(int fd, Inbox& inbox, std::stop_token stop) {
  std::vector<uint8_t> buffer(kMaxDatagram + 1);
  std::vector<uint8_t> reply(kMaxDatagram);
  ber::Message message;
  while (!stop.stop_requested()) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, kStopCheckMs);
    if (ready <= 0) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from),
                           &fromLength);
    if (n < 0) continue;
    if (static_cast<size_t>(n) > kMaxDatagram || fromLength != sizeof from || from.sin_family != AF_INET) {
      ++inbox.rejected;
      continue;
    }
    ber::DecodeOptions options;
    options.strict = false;
    options.version = ber::kAnyVersion;
    if (ber::decodeMessage({buffer.data(), static_cast<size_t>(n)}, &message, options) != ber::kAsnOk ||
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
      if (ber::encodeMessage(answer, reply, &bytes) == ber::kAsnOk)
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    CTrapRecord record;
    record.time = localTimeText();
    char dotted[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof dotted);
    record.address = dotted;
    record.port = ntohs(from.sin_port);
    record.hostName = inbox.names.Find(from.sin_addr.s_addr);
    DescribeTrap(message, &record);
    std::lock_guard<std::mutex> lock(inbox.mutex);
    if (inbox.pending.size() >= kMaxPending) {
      inbox.pending.pop_front();
      ++inbox.mailboxDrops;
    }
    inbox.pending.push_back(std::move(record));
  }
}
