/*
 * Tests the SNMP manager session layer: conversion between text and identifiers, identifier
 * comparison, the agent names SnmpMgrOpen accepts, and how SnmpMgrRequest treats wrong, missing
 * and refused answers, retries and timeouts. Requests go to a ScriptedAgent, a silent UDP port, an
 * snmpd fixture, or an in-memory transport built through the settings' makeTransport. The
 * fixture's SessionTransports counts the datagrams sent, sets the default port and can make closes
 * fail.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "support/scripted_agent.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Reply = ScriptedAgent::Reply;

// Returns empty text when the conversion fails, and the failure is recorded in the test; the
// converted text is released with SnmpUtilMemFree.
std::string textOf(const AsnObjectIdentifier& oid) {
  char* text = nullptr;
  EXPECT_TRUE(SnmpMgrOidToStr(&oid, &text));
  std::string s = text ? text : "";
  SnmpUtilMemFree(text);
  return s;
}

// A one-entry get list for .1.3.6.1.2.1.1.5.0 with a NULL value.
struct OneVariable {
  SnmpVarBindList list{nullptr, 0};
  OneVariable() {
    // The entry is allocated with the layer's own allocator so that SnmpUtilVarBindListFree in the
    // destructor can release it.
    list.list = static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind)));
    list.len = 1;
    EXPECT_TRUE(SnmpMgrStrToOid(".1.3.6.1.2.1.1.5.0", &list.list[0].name));
    // A request that gets an answer replaces this NULL; tests check that it is still NULL when no
    // answer was taken.
    list.list[0].value.asnType = ASN_NULL;
  }
  ~OneVariable() { SnmpUtilVarBindListFree(&list); }
};

class SnmpMgrTest : public ::testing::Test {
 protected:
  // Each test gets its own transports object, whose counters and settings the tests read and
  // change.
  testsupport::SessionTransports sessions_;
};

TEST(SnmpMgrOidText, ConvertsDottedDecimalBothWays) {
  struct Case {
    const char* text;
    bool converts;
    const char* back;  // SnmpMgrOidToStr of the result
  } cases[] = {
      {".1.3.6.1.2.1.1.1.0", true, ".1.3.6.1.2.1.1.1.0"},
      {"1.3.6.1.2.1.1.1.0", true, ".1.3.6.1.2.1.1.1.0"},
      {".1.3.4294967295", true, ".1.3.4294967295"},
      {".0", true, ".0"},
      {".1.3.4294967296", false, nullptr},
      {"", false, nullptr},
      {".", false, nullptr},
      {".1..3", false, nullptr},
      {".1.3.", false, nullptr},
      {"1.3.x", false, nullptr},
      {"sysDescr.0", false, nullptr},
      {" .1.3", false, nullptr},
  };
  // The identifier is freed even when the conversion failed, so SnmpUtilOidFree has to take the
  // {0, nullptr} it started as.
  for (const auto& c : cases) {
    AsnObjectIdentifier oid{0, nullptr};
    EXPECT_EQ(SnmpMgrStrToOid(c.text, &oid), c.converts) << "'" << c.text << "'";
    if (c.converts) {
      EXPECT_EQ(textOf(oid), c.back);
    }
    SnmpUtilOidFree(&oid);
  }
  // 128 arcs convert and 129 do not, which puts the length limit at 128.
  std::string longest, tooLong;
  for (int i = 0; i < 128; ++i) longest += ".1";
  tooLong = longest + ".1";
  AsnObjectIdentifier oid{0, nullptr};
  EXPECT_TRUE(SnmpMgrStrToOid(longest.c_str(), &oid));
  EXPECT_EQ(oid.idLength, 128u);
  SnmpUtilOidFree(&oid);
  EXPECT_FALSE(SnmpMgrStrToOid(tooLong.c_str(), &oid));
}

TEST(SnmpUtil, ComparesIdentifiersOverAPrefix) {
  // The identifiers borrow the vectors' storage without copying it, so the vectors must outlive
  // them.
  auto oid = [](std::vector<uint32_t>& ids) { return AsnObjectIdentifier{static_cast<uint32_t>(ids.size()), ids.data()}; };
  std::vector<uint32_t> root{1, 3, 6, 1, 2, 1, 2, 2, 1, 2}, inside{1, 3, 6, 1, 2, 1, 2, 2, 1, 2, 7},
      next{1, 3, 6, 1, 2, 1, 2, 2, 1, 3, 1}, shorter{1, 3, 6, 1};
  AsnObjectIdentifier r = oid(root), in = oid(inside), out = oid(next), s = oid(shorter);
  struct Case {
    const AsnObjectIdentifier* a;
    const AsnObjectIdentifier* b;
    uint32_t n;
    int sign;
  } cases[] = {
      {&in, &r, 10, 0},    // in the subtree
      {&out, &r, 10, 1},   // past it
      {&s, &r, 10, -1},    // a proper prefix is not in the subtree
      {&r, &r, 10, 0},
      {&in, &r, 0, 0},
      {&in, &out, 9, 0},
  };
  // Only the first n arcs are compared: inside and root agree on all 10, next is greater at the
  // tenth (3 against 2), shorter runs out after 4 and is less, and n 0 always gives equal.
  for (const auto& c : cases) {
    int got = SnmpUtilOidNCmp(c.a, c.b, c.n);
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.n;
  }
  EXPECT_LT(SnmpUtilOidCmp(&r, &in), 0);
  EXPECT_GT(SnmpUtilOidCmp(&out, &in), 0);

  AsnObjectIdentifier copy{0, nullptr};
  ASSERT_TRUE(SnmpUtilOidCpy(&copy, &in));
  // The copy has storage of its own, and freeing it leaves length 0 and a null pointer.
  EXPECT_NE(copy.ids, in.ids);
  EXPECT_EQ(SnmpUtilOidCmp(&copy, &in), 0);
  SnmpUtilOidFree(&copy);
  EXPECT_EQ(copy.ids, nullptr);
  EXPECT_EQ(copy.idLength, 0u);
}

TEST_F(SnmpMgrTest, OpenRefusesAgentsThatDoNotResolve) {
  // Rejected: an empty name, no host, port 0 or above 65535, a port that is not digits or is
  // empty, an unclosed bracket, text after the bracket, a bracketed IPv4 address, an unknown host
  // and two double-colon groups.
  for (const char* agent : {"", ":161", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:x", "127.0.0.1:", "[::1",
                            "[::1]x", "[::1]:", "[::1]:0", "[127.0.0.1]:161", "[no-such-host]", "::1::2"}) {
    LPSNMP_MGR_SESSION s = SnmpMgrOpen(agent, "public", 100, 0);
    EXPECT_EQ(s, nullptr) << agent;
    // A session that opened by mistake is still closed so that the loop does not leak it.
    if (s) SnmpMgrClose(s);
  }
}

TEST_F(SnmpMgrTest, DropsEveryDatagramThatIsNotTheAnswer) {
  // Before the real answer the agent sends: the answer from another port,
  // the answer with another request id, a request instead of a response,
  // a truncated answer, a length of 0x83 octets, and noise.
  ScriptedAgent agent([](const ber::Message& request, int) {
    ber::Message good = ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, "right"));
    ber::Message otherId = good;
    // The XOR changes the id and keeps it the same size.
    otherId.requestId ^= 0x55;
    otherId.bindings[0].value = ber::Value::makeOctets(ber::ValueType::OctetString, "wrong id");
    ber::Message notResponse = good;
    notResponse.type = ber::PduType::Get;
    std::vector<uint8_t> truncated = ScriptedAgent::encode(good);
    // Dropping the last three bytes leaves an answer whose lengths claim more than the datagram
    // holds.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> bigLength = {0x30, 0x83, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00};
    ber::Message fewer = good;
    // Same id and type, but no bindings for the one variable asked.
    fewer.bindings.clear();
    // The real answer from the agent's own port comes last, after each of the wrong ones.
    return std::vector<Reply>{
        {ScriptedAgent::encode(good), true},
        {ScriptedAgent::encode(otherId)},
        {ScriptedAgent::encode(notResponse)},
        {truncated},
        {bigLength},
        {{0xde, 0xad, 0xbe, 0xef}},
        {ScriptedAgent::encode(fewer)},
        {ScriptedAgent::encode(good)},
    };
  });
  // With 0 retries, the answer has to be taken within the first 2000 ms try.
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.agentText().c_str(), "public", 2000, 0);
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = -1, index = -1;
  ASSERT_TRUE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(status, 0);
  ASSERT_EQ(vars.list.len, 1u);
  const AsnAny& v = vars.list.list[0].value;
  ASSERT_EQ(v.asnType, ASN_OCTETSTRING);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.asnValue.string.stream), v.asnValue.string.length), "right");
  EXPECT_EQ(textOf(vars.list.list[0].name), ".1.3.6.1.2.1.1.5.0");
  EXPECT_TRUE(SnmpMgrClose(session));
}

TEST_F(SnmpMgrTest, WrongAnswersOnlyMeanNoAnswerAfterEveryTry) {
  ScriptedAgent agent([](const ber::Message& request, int) {
    ber::Message otherId = ScriptedAgent::answerTo(request, ber::Value::makeInteger(1));
    // Adding 1 gives an id the session did not send; the second reply is right but comes from the
    // other port.
    otherId.requestId += 1;
    return std::vector<Reply>{{ScriptedAgent::encode(otherId)},
                              {ScriptedAgent::encode(ScriptedAgent::answerTo(request, ber::Value::makeInteger(1))), true}};
  });
  // With 60 ms and 2 retries the session sends three times, and each try sees only wrong answers.
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.agentText().c_str(), "public", 60, 2);
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(agent.requestsSeen(), 3) << "the request and its two retries";
  // A failed request leaves the list untouched, so its value is still the NULL it started with.
  EXPECT_EQ(vars.list.list[0].value.asnType, ASN_NULL) << "the list is left as it was";
  SnmpMgrClose(session);
}

TEST_F(SnmpMgrTest, ASilentAgentGetsOneTryPlusTheRetriesEachWaitingTheTimeout) {
  testsupport::SilentUdpPort silent;
  std::string agent = "127.0.0.1:" + std::to_string(silent.port());
  // Three tries of 80 ms each cannot end in less than 240 ms.
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.c_str(), "public", 80, 2);
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  auto start = Clock::now();
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(240));
  // The port and the fixture's counter both see the same three datagrams.
  EXPECT_EQ(silent.drain(), 3);
  EXPECT_EQ(sessions_.datagramsSent(), 3u);
  SnmpMgrClose(session);
}

// Nothing listens on the port: the host's refusal ends the request after the
// first try instead of waiting out the timeout and every retry.
TEST_F(SnmpMgrTest, AClosedPortEndsTheRequestWithoutRetrying) {
  // With a 60 s timeout and 3 retries, ignoring the refusal would keep the test waiting for
  // minutes.
  std::string agent = "127.0.0.1:" + std::to_string(testsupport::freeUdpPort());
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.c_str(), "public", 60000, 3);
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(sessions_.datagramsSent(), 1u);
  SnmpMgrClose(session);
}

TEST_F(SnmpMgrTest, TheDefaultPortComesFromTheSessionSettings) {
  testsupport::SilentUdpPort silent;
  sessions_.setDefaultPort(silent.port());
  // The name carries no port, so the session takes the default port from the settings; 10 ms and
  // no retries keep it to one send.
  LPSNMP_MGR_SESSION session = SnmpMgrOpen("127.0.0.1", "public", 10, 0);
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(silent.drain(), 1);
  SnmpMgrClose(session);
}

// The environment is read when the settings are made (at start-up), never
// when a session opens.
TEST_F(SnmpMgrTest, TheEnvironmentsPortIsReadIntoTheSettings) {
  struct Case {
    const char* value;  // nullptr: unset
    uint16_t port;
  } cases[] = {{nullptr, 161}, {"", 161}, {"16100", 16100}, {"1", 1}, {"65535", 65535},
               {"0", 161},     {"65536", 161}, {"16x", 161}, {"-5", 161}};
  for (const auto& c : cases) {
    if (c.value) {
      setenv("OIDSCOPE_SNMP_PORT", c.value, 1);
    } else {
      unsetenv("OIDSCOPE_SNMP_PORT");
    }
    const SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
    EXPECT_EQ(settings.defaultPort, c.port) << (c.value ? c.value : "(unset)");
    // Settings read from the environment carry no transport maker.
    EXPECT_FALSE(settings.makeTransport);
  }
  unsetenv("OIDSCOPE_SNMP_PORT");
  testsupport::SilentUdpPort silent;
  SnmpSessionSettings settings;
  settings.defaultPort = silent.port();
  setenv("OIDSCOPE_SNMP_PORT", "9", 1);  // too late: sessions take their settings, not the environment
  // The settings are passed in, so the port comes from settings.defaultPort and the silent port
  // gets the one datagram.
  LPSNMP_MGR_SESSION session = SnmpMgrOpen("127.0.0.1", "public", 10, 0, settings);
  unsetenv("OIDSCOPE_SNMP_PORT");
  ASSERT_NE(session, nullptr);
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(silent.drain(), 1);
  SnmpMgrClose(session);
}

TEST_F(SnmpMgrTest, ErrorStatusAndIndexComeBackWithTheAnswer) {
  // The shared snmpd instance serves every case; a separate session is opened for each.
  testsupport::SnmpdFixture& snmpd = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  struct Case {
    uint8_t pdu;
    const char* oid;
    AsnInteger32 status;
    uint8_t type;
  } cases[] = {
      {SNMP_PDU_GET, ".1.3.6.1.2.1.1.5.0", 0, ASN_OCTETSTRING},
      {SNMP_PDU_GET, ".1.3.6.1.2.1.1.3.0", 0, ASN_TIMETICKS},
      {SNMP_PDU_GETNEXT, ".1.3.6.1.2.1.1.2", 0, ASN_OBJECTIDENTIFIER},
      {SNMP_PDU_GET, ".1.3.6.1.2.1.1.99.0", SNMP_ERRORSTATUS_NOSUCHNAME, ASN_NULL},
  };
  for (const auto& c : cases) {
    LPSNMP_MGR_SESSION session = SnmpMgrOpen(snmpd.peer().c_str(), snmpd.readCommunity().c_str(), 2000, 1);
    ASSERT_NE(session, nullptr);
    OneVariable vars;
    // The old name is freed before the new one is converted into the same place, otherwise it
    // would leak.
    SnmpUtilOidFree(&vars.list.list[0].name);
    ASSERT_TRUE(SnmpMgrStrToOid(c.oid, &vars.list.list[0].name));
    AsnInteger32 status = -1, index = -1;
    ASSERT_TRUE(SnmpMgrRequest(session, c.pdu, &vars.list, &status, &index)) << c.oid;
    EXPECT_EQ(status, c.status) << c.oid;
    EXPECT_EQ(index, c.status ? 1 : 0) << c.oid;
    EXPECT_EQ(vars.list.list[0].value.asnType, c.type) << c.oid;
    EXPECT_TRUE(SnmpMgrClose(session));
  }
}

// An agent on udp6:[::1]:PORT, named by its address as it stands, in
// brackets with its port, or with the settings' default port.
TEST_F(SnmpMgrTest, Ipv6AgentsAnswerInEachForm) {
  // This snmpd fixture has its own instance started with the IPv6 option, not the shared one.
  testsupport::SnmpdFixture snmpd;
  testsupport::SnmpdFixture::Options options;
  options.ipv6 = true;
  ASSERT_TRUE(snmpd.start(options)) << snmpd.error();
  // The default port is set so that the forms without a port ("::1" and "[::1]") still reach the
  // fixture.
  SnmpSessionSettings settings = SnmpMgrSessionSettings();
  settings.defaultPort = snmpd.port();
  for (const std::string& agent :
       std::vector<std::string>{"[::1]:" + std::to_string(snmpd.port()), "::1", "[::1]"}) {
    LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent.c_str(), "public", 2000, 1, settings);
    ASSERT_NE(session, nullptr) << agent;
    OneVariable vars;
    AsnInteger32 status = -1, index = -1;
    EXPECT_TRUE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index)) << agent;
    EXPECT_EQ(status, 0) << agent;
    EXPECT_EQ(vars.list.list[0].value.asnType, ASN_OCTETSTRING) << agent;
    EXPECT_TRUE(SnmpMgrClose(session));
  }
}

TEST_F(SnmpMgrTest, CloseFailureOfTheTransportIsTheClosesResult) {
  // Only the next close fails, so the order of the closes decides which result is false.
  sessions_.failNextCloses(1);
  LPSNMP_MGR_SESSION first = SnmpMgrOpen("127.0.0.1", "public", 10, 0);
  LPSNMP_MGR_SESSION second = SnmpMgrOpen("127.0.0.1", "public", 10, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(SnmpMgrClose(first));
  EXPECT_TRUE(SnmpMgrClose(second));
}

// An agent in memory behind the transport a session is handed: each
// request is answered with a damaged datagram, then the answer (the value
// "in memory"), both from the address the request went to. With `silent`
// nothing comes, and each wait first runs `onWait`.
class InMemoryAgent final : public SnmpTransport {
 public:
  // Records each destination; unless the agent is silent or the datagram does not decode, it
  // queues a damaged datagram and then the answer.
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override {
    sentTo.push_back(to);
    ber::Message request;
    if (silent || ber::decodeMessage(datagram, &request, {true, ber::kAnyVersion}) != ber::kAsnOk) return true;
    queue_.push_back({0x30, 0x05, 0x02});
    queue_.push_back(ScriptedAgent::encode(
        ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, "in memory"))));
    return true;
  }
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override {
    // With nothing queued the wait lasts until the deadline, so a silent agent costs each try its
    // full timeout; onWait runs before the sleep.
    if (queue_.empty()) {
      if (onWait) onWait();
      std::this_thread::sleep_until(deadline);
      return Wait::Timeout;
    }
    const std::vector<uint8_t> b = std::move(queue_.front());
    queue_.pop_front();
    *size = std::min(b.size(), room.size());
    std::copy_n(b.begin(), *size, room.begin());
    *from = sentTo.back();
    return Wait::Datagram;
  }
  bool close() override {
    closed = true;
    return true;
  }
  const std::string& errorText() const override { return error_; }

  bool silent = false;
  std::function<void()> onWait;
  std::vector<UdpEndpoint> sentTo;
  bool closed = false;

 private:
  std::deque<std::vector<uint8_t>> queue_;
  std::string error_;
};

std::string valueText(const SnmpVarBindList& list) {
  // Reads the first binding's value as an octet string; callers must make sure it is one.
  const AsnOctetString& s = list.list[0].value.asnValue.string;
  return std::string(reinterpret_cast<const char*>(s.stream), s.length);
}

TEST_F(SnmpMgrTest, SessionsGoOverTheTransportTheirSettingsMake) {
  std::vector<SnmpSessionOpening> openings;
  InMemoryAgent* agent = nullptr;
  SnmpSessionSettings settings;
  settings.defaultPort = 16161;
  // The maker records each opening and keeps a raw pointer to the transport it hands over, which
  // the session then owns.
  settings.makeTransport = [&](const SnmpSessionOpening& opening) {
    openings.push_back(opening);
    auto made = std::make_unique<InMemoryAgent>();
    agent = made.get();
    return made;
  };
  LPSNMP_MGR_SESSION session = SnmpMgrOpen("127.0.0.1", "secret", 500, 2, settings);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].agent, "127.0.0.1");
  EXPECT_EQ(openings[0].community, "secret");
  EXPECT_EQ(openings[0].timeoutMs, 500);
  EXPECT_EQ(openings[0].retries, 2);
  // The name has no port, so the address is loopback in network byte order with 16161 from the
  // settings.
  const UdpEndpoint expected{htonl(INADDR_LOOPBACK), 16161};
  EXPECT_EQ(openings[0].address, expected);

  OneVariable vars;
  AsnInteger32 status = -1, index = -1;
  ASSERT_TRUE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(valueText(vars.list), "in memory") << "the damaged datagram before the answer was skipped";
  // Only one send: the damaged datagram did not start a retry.
  EXPECT_EQ(agent->sentTo, std::vector<UdpEndpoint>{expected});
  EXPECT_TRUE(SnmpMgrClose(session));

  // A maker that has no transport to give fails the open.
  settings.makeTransport = [](const SnmpSessionOpening&) { return std::unique_ptr<SnmpTransport>(); };
  // The failed open returns null, so there is no session to close.
  EXPECT_EQ(SnmpMgrOpen("127.0.0.1", "public", 10, 0, settings), nullptr);
}

// A stop requested on the worker's token while the request waits ends it:
// no retry goes out. A token no stop can come to changes nothing.
TEST_F(SnmpMgrTest, AStopTokenAbandonsTheWaitingRequest) {
  InMemoryAgent* agent = nullptr;
  std::stop_source stop;
  SnmpSessionSettings settings;
  settings.makeTransport = [&](const SnmpSessionOpening&) {
    auto made = std::make_unique<InMemoryAgent>();
    made->silent = true;
    // The stop is requested as the first try begins to wait, and the request ends without sending
    // any of its 3 retries.
    made->onWait = [&stop] { stop.request_stop(); };
    agent = made.get();
    return made;
  };
  LPSNMP_MGR_SESSION session = SnmpMgrOpen("127.0.0.1", "public", 2000, 3, settings);
  ASSERT_NE(session, nullptr);
  // The token is attached after the session opens and is checked while the request waits.
  SnmpMgrSetAbandonCheck(session, stop.get_token());
  OneVariable vars;
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  EXPECT_EQ(agent->sentTo.size(), 1u) << "abandoned in the first try's wait";
  SnmpMgrClose(session);

  // This agent is not silent, so the request gets its answer at once.
  settings.makeTransport = [](const SnmpSessionOpening&) { return std::make_unique<InMemoryAgent>(); };
  session = SnmpMgrOpen("127.0.0.1", "public", 2000, 3, settings);
  ASSERT_NE(session, nullptr);
  // A default-constructed token has no stop state, so no stop can ever come through it.
  SnmpMgrSetAbandonCheck(session, std::stop_token());
  EXPECT_TRUE(SnmpMgrRequest(session, SNMP_PDU_GET, &vars.list, &status, &index));
  SnmpMgrClose(session);
}

}  // namespace
