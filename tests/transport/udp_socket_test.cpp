// The one function that opens UDP sockets, and the socket over 127.0.0.1:
// connected (refusals seen) and not (answers from anyone, told apart by
// their sender).
#include "mibdb/transport/udp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <vector>

#include "support/scripted_agent.h"
#include "support/snmpd_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
// This is in network byte order, so it compares directly with sin_addr.s_addr.
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

TEST(OpenUdpSocket, BindsTheAddressAndPortAskedOrSaysWhyNot) {
  const uint16_t port = testsupport::freeUdpPort();
  std::string error;
  const int first = OpenUdpSocket(kLoopback, port, &error);
  ASSERT_GE(first, 0) << error;
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(getsockname(first, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  EXPECT_EQ(ntohs(bound.sin_port), port);
  EXPECT_EQ(bound.sin_addr.s_addr, kLoopback);

  // The second bind of the same address and port fails with -1, and error receives the system's
  // text for it.
  EXPECT_EQ(OpenUdpSocket(kLoopback, port, &error), -1) << "the port is taken";
  EXPECT_EQ(error, "Address already in use");
  ::close(first);

  // Any address and any port: left for the kernel to bind at the first send.
  const int any = OpenUdpSocket(htonl(INADDR_ANY), 0, &error);
  ASSERT_GE(any, 0);
  length = sizeof bound;
  ASSERT_EQ(getsockname(any, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  EXPECT_EQ(bound.sin_port, 0);
  ::close(any);
}

// Only a connected UDP socket is told about the ICMP port-unreachable reply. The receive surfaces
// it as Refused instead of waiting out the deadline.
TEST(UdpSocket, AConnectedSocketSeesTheRefusalOfAClosedPort) {
  UdpSocket socket;
  ASSERT_TRUE(socket.open(0));
  const UdpEndpoint closed{kLoopback, testsupport::freeUdpPort()};
  ASSERT_TRUE(socket.connect(closed));
  // The bytes do not matter, since nothing listens on the port.
  const std::vector<uint8_t> datagram = {0x30, 0x00};
  ASSERT_TRUE(socket.send(closed, datagram));
  std::vector<uint8_t> room(64);
  size_t size = 0;
  UdpEndpoint from;
  // The five-second deadline only bounds the test if no refusal arrives.
  EXPECT_EQ(socket.receive(Clock::now() + std::chrono::seconds(5), room, &size, &from), SnmpTransport::Wait::Refused);
  EXPECT_TRUE(socket.close());
  EXPECT_FALSE(socket.isOpen());
}

TEST(UdpSocket, AnUnconnectedSocketHearsEverySenderAndTellsThemApart) {
  // The agent sends the same response twice per request. The assertions below expect the first
  // from a port other than agent.port() and the second from agent.port().
  ScriptedAgent agent([](const ber::Message& request, int) {
    const auto bytes = ScriptedAgent::encode(ScriptedAgent::responseTo(request));
    return std::vector<ScriptedAgent::Reply>{{bytes, true}, {bytes, false}};
  });
  UdpSocket socket;
  ASSERT_TRUE(socket.open(0));
  ber::Message request;
  request.community = "public";
  request.requestId = 7;
  const UdpEndpoint to{kLoopback, agent.port()};
  ASSERT_TRUE(socket.send(to, ScriptedAgent::encode(request)));
  std::vector<uint8_t> room(65535);
  std::vector<uint16_t> ports;
  // The socket is unconnected, so both answers are read and their sender ports recorded in order
  // of arrival.
  for (int i = 0; i < 2; ++i) {
    size_t size = 0;
    UdpEndpoint from;
    ASSERT_EQ(socket.receive(Clock::now() + std::chrono::seconds(5), room, &size, &from),
              SnmpTransport::Wait::Datagram);
    EXPECT_EQ(from.address, kLoopback);
    ports.push_back(from.port);
  }
  EXPECT_NE(ports[0], agent.port()) << "the first answer comes from the agent's other port";
  EXPECT_EQ(ports[1], agent.port());

  // A deadline already past reads only what is there.
  size_t size = 0;
  UdpEndpoint from;
  // Both answers were already read, so nothing is queued and a past deadline returns Timeout
  // without waiting.
  EXPECT_EQ(socket.receive(Clock::now() - std::chrono::seconds(1), room, &size, &from),
            SnmpTransport::Wait::Timeout);
}

}  // namespace
