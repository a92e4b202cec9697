// The ICMP echo service: a real echo over loopback, and the rule that only
// the reply from the address pinged, with our identifier and sequence number,
// counts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <vector>

#include "platform/icmp/icmp_echo.h"
#include "platform/icmp/icmp_echo_window.h"

namespace {

constexpr uint16_t kRequestSize = 30;

std::vector<uint8_t> requestData() {
  std::vector<uint8_t> data(kRequestSize);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>('A' + i);
  return data;
}

uint32_t address(const char* text) { return ::inet_addr(text); }

TEST(IcmpEcho, LoopbackAnswersWithTheDataSent) {
  IcmpHandle handle = IcmpCreateFile();
  if (!handle) GTEST_SKIP() << "no ICMP socket on this machine";
  const auto data = requestData();
  alignas(IcmpEchoReply) unsigned char reply[390];
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(IcmpSendEcho(handle, address("127.0.0.1"), data.data(), kRequestSize, nullptr, reply, sizeof reply, 1000),
              1u);
    const auto* head = reinterpret_cast<const IcmpEchoReply*>(reply);
    EXPECT_EQ(head->Address, address("127.0.0.1"));
    EXPECT_EQ(head->Status, IP_SUCCESS);
    ASSERT_EQ(head->DataSize, kRequestSize);
    EXPECT_EQ(std::memcmp(head->Data, data.data(), kRequestSize), 0);
  }
  // A reply buffer too small for the reply head is refused without a send.
  unsigned char tiny[sizeof(IcmpEchoReply) + 7];
  EXPECT_EQ(IcmpSendEcho(handle, address("127.0.0.1"), data.data(), kRequestSize, nullptr, tiny, sizeof tiny, 100), 0u);
  EXPECT_TRUE(IcmpCloseHandle(handle));
  EXPECT_FALSE(IcmpCloseHandle(nullptr));
}

// A socket whose "network" answers each request with the scripted datagrams.
struct ScriptedReply {
  const char* from;
  uint8_t type;
  int identifierDelta;  // added to the right identifier
  int sequenceDelta;    // added to the right sequence number
  size_t cut = 0;       // bytes removed from the end
  bool ipHeader = false;
};

class ScriptedSocket : public IcmpSocket {
 public:
  ScriptedSocket(std::vector<ScriptedReply> script, bool raw) : script_(std::move(script)), raw_(raw) {}
  bool send(uint32_t, const uint8_t* message, size_t length) override {
    const uint16_t sequence = static_cast<uint16_t>(message[6] << 8 | message[7]);
    for (const ScriptedReply& r : script_) {
      std::vector<uint8_t> d(raw_ ? 20 : 0, 0);
      if (raw_) d[0] = 0x45;
      d.insert(d.end(), message, message + length);
      uint8_t* icmp = d.data() + (raw_ ? 20 : 0);
      icmp[0] = r.type;
      const uint16_t id = static_cast<uint16_t>(kIdentifier + r.identifierDelta);
      const uint16_t seq = static_cast<uint16_t>(sequence + r.sequenceDelta);
      icmp[4] = static_cast<uint8_t>(id >> 8);
      icmp[5] = static_cast<uint8_t>(id);
      icmp[6] = static_cast<uint8_t>(seq >> 8);
      icmp[7] = static_cast<uint8_t>(seq);
      d.resize(r.cut > d.size() ? 0 : d.size() - r.cut);
      queue_.push_back({address(r.from), d});
    }
    return true;
  }
  long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int) override {
    if (queue_.empty()) return 0;
    auto [sender, bytes] = queue_.front();
    queue_.pop_front();
    const size_t n = std::min(capacity, bytes.size());
    if (n != 0) std::memcpy(buffer, bytes.data(), n);
    *from = sender;
    return static_cast<long>(n);
  }
  bool includesIpHeader() const override { return raw_; }
  uint16_t identifier() const override { return kIdentifier; }

  static constexpr uint16_t kIdentifier = 0x4242;

 private:
  std::vector<ScriptedReply> script_;
  bool raw_;
  std::deque<std::pair<uint32_t, std::vector<uint8_t>>> queue_;
};

TEST(IcmpEcho, OnlyTheMatchingReplyCounts) {
  const struct {
    const char* name;
    std::vector<ScriptedReply> script;
    uint32_t expected;
  } cases[] = {
      {"right reply", {{"10.0.0.7", 0, 0, 0}}, 1},
      {"other host", {{"10.0.0.8", 0, 0, 0}}, 0},
      {"other identifier", {{"10.0.0.7", 0, 1, 0}}, 0},
      {"earlier sequence", {{"10.0.0.7", 0, 0, -1}}, 0},
      {"not a reply (our own request seen)", {{"10.0.0.7", 8, 0, 0}}, 0},
      {"unreachable notice", {{"10.0.0.7", 3, 0, 0}}, 0},
      {"header cut short", {{"10.0.0.7", 0, 0, 0, 30 + 3}}, 0},
      {"strays first, then the reply",
       {{"10.0.0.8", 0, 0, 0}, {"10.0.0.7", 0, 0, 1}, {"10.0.0.7", 0, 0, 0, 38}, {"10.0.0.7", 0, 0, 0}},
       1},
  };
  const auto data = requestData();
  for (bool raw : {false, true}) {
    for (const auto& c : cases) {
      IcmpHandle handle = IcmpCreateFile(std::make_unique<ScriptedSocket>(c.script, raw));
      ASSERT_NE(handle, nullptr);
      alignas(IcmpEchoReply) unsigned char reply[390];
      EXPECT_EQ(IcmpSendEcho(handle, address("10.0.0.7"), data.data(), kRequestSize, nullptr, reply, sizeof reply, 50),
                c.expected)
          << c.name << (raw ? " (raw)" : " (datagram)");
      IcmpCloseHandle(handle);

      // The window applies the same checks to each of its addresses.
      handle = IcmpCreateFile(std::make_unique<ScriptedSocket>(c.script, raw));
      std::vector<int> replied;
      IcmpEchoWindow window(handle);
      EXPECT_TRUE(window.Run({address("10.0.0.7")}, {1, 0, 0, 50, data}, nullptr,
                             [&](size_t, bool r) { replied.push_back(r ? 1 : 0); }));
      EXPECT_EQ(replied, std::vector<int>{static_cast<int>(c.expected)}) << c.name << (raw ? " (raw)" : " (datagram)");
      IcmpCloseHandle(handle);
    }
  }
}

// More addresses than the window holds, all of them answering (the whole of
// 127.0.0.0/8 is the loopback's): each is decided once, as replied.
TEST(IcmpEcho, WindowDecidesEachAddressOnce) {
  IcmpHandle handle = IcmpCreateFile();
  if (!handle) GTEST_SKIP() << "no ICMP socket on this machine";
  std::vector<IPAddr> addresses;
  for (uint32_t host = 1; host <= 300; ++host) addresses.push_back(htonl(0x7F000000 | host));
  std::vector<int> decided(addresses.size(), 0);
  IcmpEchoWindow window(handle, 64);
  EXPECT_TRUE(window.Run(addresses, {2, 0, 1, 2000, requestData()}, nullptr, [&](size_t index, bool replied) {
    ASSERT_LT(index, decided.size());
    decided[index] += replied ? 1 : 100;
  }));
  EXPECT_EQ(decided, std::vector<int>(addresses.size(), 1));
  // Given up at once when asked.
  EXPECT_FALSE(window.Run(addresses, {1, 0, 0, 2000, requestData()}, [] { return true; }, nullptr));
  IcmpCloseHandle(handle);
}

// ICMPv6 over the loopback: each entry of the list is answered, a repeated
// address once per entry.
TEST(IcmpEcho, Window6AnswersOverTheLoopback) {
  std::unique_ptr<Icmp6Socket> socket = OpenSystemIcmp6Socket();
  if (!socket) GTEST_SKIP() << "no ICMPv6 socket on this machine";
  Ipv6Address loopback{};
  loopback[15] = 1;
  std::vector<int> decided(3, 0);
  IcmpEcho6Window window(socket.get());
  EXPECT_TRUE(window.Run({loopback, loopback, loopback}, {2, 0, 1, 2000, requestData()}, nullptr,
                         [&](size_t index, bool replied) { decided.at(index) += replied ? 1 : 100; }));
  EXPECT_EQ(decided, std::vector<int>(3, 1));
}

TEST(IcmpEcho, NoSocketNoHandle) { EXPECT_EQ(IcmpCreateFile(nullptr), nullptr); }

// Where the ping group range admits us, the datagram socket is used, and its
// kernel-chosen identifier is the one replies are checked against. Tried in
// a child process inside a network namespace of its own, whose range the
// child may set.
TEST(IcmpEcho, DatagramSocketWhereThePingGroupRangeAllowsIt) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNET) != 0) ::_exit(77);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &lo) != 0) ::_exit(77);
    lo.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0) ::_exit(77);
    if (!(std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "0 2147483647\n")) ::_exit(77);
    auto socket = OpenSystemIcmpSocket();
    if (!socket) ::_exit(1);
    if (socket->includesIpHeader()) ::_exit(2);  // fell back to a raw socket
    IcmpHandle handle = IcmpCreateFile(std::move(socket));
    const auto data = requestData();
    alignas(IcmpEchoReply) unsigned char reply[390];
    for (int round = 0; round < 3; ++round)
      if (IcmpSendEcho(handle, address("127.0.0.1"), data.data(), kRequestSize, nullptr, reply, sizeof reply, 1000) != 1)
        ::_exit(3);
    IcmpCloseHandle(handle);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace of our own";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no socket, 2: raw socket, 3: no reply";
}

}  // namespace
