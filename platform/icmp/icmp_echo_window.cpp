#include "platform/icmp/icmp_echo_window.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/icmp/icmp_packet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFailuresToGiveUp = 1000;

// One address not yet decided.
struct InFlight {
  size_t index = 0;
  int triesLeft = 0;
  bool sent = false;        // a try is waiting for its reply
  uint16_t sequence = 0;    // of that try
  Clock::time_point due;    // when the next try goes out (not sent) or times out (sent)
};

// The window over one socket of either family.
template <typename Socket, typename Address>
bool runWindow(Socket& socket, bool withIpHeader, uint8_t requestType, uint8_t replyType, uint16_t& sequenceCounter,
               size_t maxWaiting, const std::vector<Address>& addresses, const IcmpEchoTries& tries,
               const IcmpEchoWindow::Abandon& abandon, const IcmpEchoWindow::Decided& decided) {
  const uint16_t identifier = socket.identifier();
  const auto ms = [](int n) { return std::chrono::milliseconds(std::max(0, n)); };
  const uint16_t dataSize = static_cast<uint16_t>(std::min<size_t>(tries.data.size(), 0xFFFF));

  std::vector<InFlight> pending;
  pending.reserve(addresses.size());
  // The sequence number of each try waiting for its reply, to the index of its address.
  std::unordered_map<uint16_t, size_t> waiting;
  // Addresses whose reply came, not yet taken out of `pending`.
  std::vector<size_t> replied;
  std::vector<uint8_t> datagram(icmp_packet::kReceiveRoom);
  size_t next = 0;
  int failures = 0;  // reads in a row that failed

  const auto finish = [&](size_t at, bool replied) {
    const size_t index = pending[at].index;
    if (pending[at].sent) waiting.erase(pending[at].sequence);
    pending[at] = pending.back();
    pending.pop_back();
    decided(index, replied);
  };

  // Reads what has arrived, waiting at most waitMs for the first datagram; the addresses that replied go
  // to `replied`. False when the socket failed.
  const auto receive = [&](int waitMs) {
    for (;;) {
      Address from{};
      const long got = socket.receive(datagram.data(), datagram.size(), &from, waitMs);
      // An error the system reports on the socket (an ICMP error for one of the requests) is read once and
      // ends only this read: the addresses' own timeouts decide; a socket that fails on and on is given up.
      if (got < 0) return ++failures < kFailuresToGiveUp;
      failures = 0;
      if (got == 0) return true;
      waitMs = 0;
      size_t length = 0;
      const uint8_t* message = icmp_packet::EchoReply(
          datagram.data(), std::min(static_cast<size_t>(got), datagram.size()), withIpHeader, &length, replyType);
      if (!message || icmp_packet::ReplyIdentifier(message) != identifier) continue;
      const auto found = waiting.find(icmp_packet::ReplySequence(message));
      if (found == waiting.end() || addresses[found->second] != from) continue;
      replied.push_back(found->second);
      waiting.erase(found);
    }
  };
  const auto takeReplied = [&] {
    for (const size_t index : replied) {
      const auto at = std::find_if(pending.begin(), pending.end(), [&](const InFlight& f) { return f.index == index; });
      if (at == pending.end()) continue;
      at->sent = false;  // its sequence number is no longer waited for
      finish(static_cast<size_t>(at - pending.begin()), true);
    }
    replied.clear();
  };

  for (;;) {
    if (abandon && abandon()) return false;
    auto now = Clock::now();
    // Every address starts its waits at once; the window bounds the requests waiting for replies.
    while (next < addresses.size()) {
      InFlight entry;
      entry.index = next++;
      entry.triesLeft = tries.tries;
      entry.due = now + ms(tries.waitBeforeFirstMs) + ms(tries.waitBeforeTryMs);
      if (entry.triesLeft <= 0) {
        decided(entry.index, false);
        continue;
      }
      pending.push_back(entry);
    }
    if (pending.empty() && next >= addresses.size()) return true;

    // Tries that timed out: the next one waits its turn, or the address is silent.
    for (size_t at = 0; at < pending.size();) {
      InFlight& f = pending[at];
      if (f.sent && f.due <= now) {
        waiting.erase(f.sequence);
        f.sent = false;
        if (f.triesLeft == 0) {
          finish(at, false);
          continue;
        }
        f.due += ms(tries.waitBeforeTryMs);
      }
      ++at;
    }
    // Tries whose wait has run.
    for (InFlight& f : pending) {
      if (waiting.size() >= maxWaiting) break;
      if (f.sent || f.due > now) continue;
      uint16_t sequence;
      do {
        sequence = ++sequenceCounter;
      } while (waiting.count(sequence));
      const std::vector<uint8_t> request = icmp_packet::EchoRequest(identifier, sequence, tries.data.data(), dataSize, requestType);
      --f.triesLeft;
      f.sent = true;
      f.sequence = sequence;
      waiting.emplace(sequence, f.index);
      // A send the system refused times out at once, as IcmpSendEcho gives up on it.
      f.due = socket.send(addresses[f.index], request.data(), request.size()) ? Clock::now() + ms(tries.timeoutMs)
                                                                               : Clock::now();
      // Replies are read as the requests go out, so that a burst of them never overflows the socket.
      if (!receive(0)) return false;
    }
    takeReplied();
    if (pending.empty()) continue;

    now = Clock::now();
    // With the window full, only a reply or a timeout lets the next request go.
    const bool full = waiting.size() >= maxWaiting;
    auto soonest = now + std::chrono::milliseconds(IcmpEchoWindow::kAbandonCheckMs);
    for (const InFlight& f : pending)
      if (f.sent || !full) soonest = std::min(soonest, f.due);
    const auto untilSoonest = std::chrono::ceil<std::chrono::milliseconds>(soonest - now).count();
    const int waitMs = static_cast<int>(std::clamp<long long>(untilSoonest, 0, IcmpEchoWindow::kAbandonCheckMs));
    if (!receive(waitMs)) return false;
    takeReplied();
  }
}

}  // namespace

IcmpEchoWindow::IcmpEchoWindow(IcmpHandle handle, size_t window)
    : handle_(handle), window_(std::clamp<size_t>(window, 1, 32768)) {}

bool IcmpEchoWindow::Run(const std::vector<IPAddr>& addresses, const IcmpEchoTries& tries, const Abandon& abandon,
                         const Decided& decided) {
  if (!handle_) return false;
  IcmpSocket& socket = *handle_->socket;
  return runWindow(socket, socket.includesIpHeader(), icmp_packet::kEchoRequest, icmp_packet::kEchoReply,
                   handle_->sequence, window_, addresses, tries, abandon, decided);
}

IcmpEcho6Window::IcmpEcho6Window(Icmp6Socket* socket, size_t window)
    : socket_(socket), window_(std::clamp<size_t>(window, 1, 32768)) {}

bool IcmpEcho6Window::Run(const std::vector<Ipv6Address>& addresses, const IcmpEchoTries& tries,
                          const IcmpEchoWindow::Abandon& abandon, const IcmpEchoWindow::Decided& decided) {
  if (!socket_) return false;
  return runWindow(*socket_, false, icmp_packet::kEcho6Request, icmp_packet::kEcho6Reply, sequence_, window_,
                   addresses, tries, abandon, decided);
}
