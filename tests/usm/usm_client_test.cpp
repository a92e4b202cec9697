// The version-3 client over a transport of the test's own that plays the
// agent: what it takes as the answer and what it drops and counts.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/usm/usm_client.h"

namespace {

using usm::AuthProtocol;
using usm::PrivProtocol;

// Default sender of every scripted reply and the endpoint the exchange targets; a reply from any
// other endpoint, such as port 1162 in the first test, is counted as another sender.
const UdpEndpoint kAgent{0x0100007F, 1161};
// Engine ID that the agent seals with and localises its keys to. The client learns it from the
// discovery report, so keys localised to it on either side agree.
const std::string kEngine("\x80\x00\x1f\x88\x04" "agent", 10);

// Answers each datagram sent with what the script makes of it; a reply
// comes from the agent unless the script says otherwise.
class ScriptedTransport final : public SnmpTransport {
 public:
  // One queued answer: the octets and the endpoint they appear to come from.
  struct Reply {
    std::vector<uint8_t> datagram;
    UdpEndpoint from = kAgent;
  };
  using Script = std::function<std::vector<Reply>(std::span<const uint8_t> request)>;
  // The script runs once per send with the request's octets and returns zero or more replies,
  // which receive then hands out oldest first.
  explicit ScriptedTransport(Script script) : script_(std::move(script)) {}

  // Queues every reply the script makes for this datagram behind any replies still left from
  // earlier sends; it never reports a send failure.
  bool send(const UdpEndpoint&, std::span<const uint8_t> datagram) override {
    ++sends;
    for (Reply& r : script_(datagram)) queue_.push_back(std::move(r));
    return true;
  }
  // The deadline is ignored: an empty queue gives Timeout at once. Otherwise the oldest reply is
  // copied, cut to the room's size if it is longer.
  Wait receive(std::chrono::steady_clock::time_point, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override {
    if (queue_.empty()) return Wait::Timeout;
    Reply r = std::move(queue_.front());
    queue_.pop_front();
    *size = std::min(room.size(), r.datagram.size());
    std::copy_n(r.datagram.begin(), *size, room.begin());
    *from = r.from;
    return Wait::Datagram;
  }
  bool close() override { return true; }
  const std::string& errorText() const override { return error_; }

  // Number of datagrams the client has passed to send.
  int sends = 0;

 private:
  Script script_;
  std::deque<Reply> queue_;
  std::string error_;
};

// The agent's side: opens a request with the user's keys and seals answers.
struct AgentSide {
  // Same name and passwords as the client's user in both tests, so the keys match unless a test
  // seals with other ones.
  usm::UsmUser user = usm::makeUser("dave", AuthProtocol::Sha256, "dave-auth-pw", PrivProtocol::Aes128, "dave-priv-pw");
  usm::LocalKeys keys = usm::localizeUser(user, usm::asBytes(kEngine));
  // Boots and time go into every header the agent seals, and the client takes them from the
  // discovery report. The second test sends a clock report whenever a request's boots differ from
  // these.
  int32_t boots = 4;
  int32_t time = 1000;

  struct Request {
    usm::OpenedMessage opened;
    ber::Message pdu;
    usm::OpenStatus status;
  };
  // Opens with the agent's keys whatever user name the message carries. The status is stored, not
  // checked, so each script decides what a failed open means.
  Request open(std::span<const uint8_t> datagram) const {
    Request r;
    ber::AsnError e = ber::kAsnOk;
    r.status = usm::openMessage(datagram, [this](const ber::UsmParameters&) { return &keys; }, &r.pdu, &r.opened, &e);
    return r;
  }
  // Seals pdu under flags with the given keys. Empty keys with flags 0 give an unauthenticated
  // message, and other keys give one whose digest the client's keys cannot verify.
  std::vector<uint8_t> seal(int32_t msgId, uint8_t flags, const ber::Message& pdu, const usm::LocalKeys& with) const {
    ber::V3Header h;
    h.msgId = msgId;
    h.flags = flags;
    h.usm.engineId = kEngine;
    h.usm.engineBoots = boots;
    h.usm.engineTime = time;
    h.usm.userName = user.name;
    std::vector<uint8_t> scratch(3000), room(4000);
    std::span<const uint8_t> out;
    EXPECT_EQ(usm::sealMessage(h, with, kEngine, "", pdu, 1, scratch, room, &out), ber::kAsnOk);
    return {out.begin(), out.end()};
  }
  // An unauthenticated Report with one Counter binding whose OID ends in counter then 0; the tests
  // pass 4 to answer a discovery.
  std::vector<uint8_t> report(int32_t msgId, uint32_t counter) const {
    ber::Message r;
    r.version = ber::kVersion3;
    r.type = ber::PduType::Report;
    r.bindings.push_back({{1, 3, 6, 1, 6, 3, 15, 1, 1, counter, 0}, ber::Value::makeUnsigned(ber::ValueType::Counter, 1)});
    return seal(msgId, 0, r, {});
  }
  // Echoes the request as a Response, keeping its request ID, and puts text in the first binding's
  // value, so the request needs at least one binding.
  ber::Message response(const ber::Message& request, const std::string& text) const {
    ber::Message m = request;
    m.type = ber::PduType::Response;
    m.bindings[0].value = ber::Value::makeOctets(ber::ValueType::OctetString, text);
    return m;
  }
};

// A Get with one Null-valued binding; the request ID lets a reply be matched to its request or,
// with an offset, mismatched on purpose.
ber::Message getSysName(int32_t requestId) {
  ber::Message m;
  m.version = ber::kVersion3;
  m.type = ber::PduType::Get;
  m.requestId = requestId;
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, ber::Value::makeNull()});
  return m;
}

// A 1 ms try timeout and no retries: the transport answers at once or never, so an empty queue
// ends the try quickly. The room is borrowed and must outlive the exchange.
SnmpExchange exchangeOver(SnmpTransport* transport, std::vector<uint8_t>& room) {
  SnmpExchange x;
  x.transport = transport;
  x.agent = kAgent;
  x.tryTimeout = std::chrono::milliseconds(1);
  x.retries = 0;
  x.decode = {true, ber::kVersion3};
  x.receiveRoom = room;
  return x;
}

// Forged, stale and downgraded answers come first; only the good one is
// taken, and each of the others is dropped and counted by its reason.
TEST(UsmClientTest, OnlyTheAuthenticAnswerToTheMessageSentIsTaken) {
  // The script answers a discovery (empty engine ID) with a report, and answers a real request
  // with six bad replies before the good one, so the client must drop each one and keep reading.
  AgentSide agent;
  // Same user name, other passwords: replies sealed with these keys fail the client's digest
  // check.
  const usm::LocalKeys forgedKeys =
      usm::localizeUser(usm::makeUser("dave", AuthProtocol::Sha256, "not-daves-pw", PrivProtocol::Aes128, "not-daves-pw"),
                        usm::asBytes(kEngine));
  int discoveries = 0;
  ScriptedTransport transport([&](std::span<const uint8_t> datagram) {
    const AgentSide::Request r = agent.open(datagram);
    EXPECT_EQ(r.status, usm::OpenStatus::Opened);
    const int32_t msgId = r.opened.header.msgId;
    if (r.opened.header.usm.engineId.empty()) {
      ++discoveries;
      return std::vector<ScriptedTransport::Reply>{{agent.report(msgId, 4)}};
    }
    // The low two message flags are auth and priv, and both must be set because the user is
    // authPriv.
    EXPECT_EQ(r.opened.header.flags & 3, 3);
    const uint8_t authPriv = ber::kFlagAuth | ber::kFlagPriv;
    std::vector<uint8_t> tampered = agent.seal(msgId, authPriv, agent.response(r.pdu, "tampered"), agent.keys);
    // Flipping the last octet leaves the message well formed but breaks its digest.
    tampered.back() ^= 0x01;
    return std::vector<ScriptedTransport::Reply>{
        {agent.seal(msgId, authPriv, agent.response(r.pdu, "from elsewhere"), agent.keys), {0x0100007F, 1162}},
        {tampered},
        {agent.seal(msgId, authPriv, agent.response(r.pdu, "forged"), forgedKeys)},
        {agent.seal(msgId, 0, agent.response(r.pdu, "downgraded"), {})},
        {agent.seal(msgId + 1, authPriv, agent.response(r.pdu, "stale"), agent.keys)},
        {agent.seal(msgId, authPriv, agent.response(getSysName(r.pdu.requestId + 1), "other request"), agent.keys)},
        {agent.seal(msgId, authPriv, agent.response(r.pdu, "the answer"), agent.keys)},
    };
  });
  // Holds the engine ID, boots and time learned by discovery, and it is shared by both runs of the
  // client below.
  usm::UsmEngineCache cache;
  usm::UsmClient client(&cache);
  std::vector<uint8_t> room(65535);
  ber::Message answer;
  const usm::UsmUser me = usm::makeUser("dave", AuthProtocol::Sha256, "dave-auth-pw", PrivProtocol::Aes128, "dave-priv-pw");
  const usm::UsmRequestResult r =
      client.run(exchangeOver(&transport, room), {&me, "", ""}, getSysName(7), &answer);
  ASSERT_EQ(r.exchange.outcome, SnmpExchangeOutcome::Answered);
  EXPECT_EQ(r.problem, usm::UsmProblem::None);
  EXPECT_EQ(discoveries, 1);
  ASSERT_EQ(answer.bindings.size(), 1u);
  EXPECT_EQ(std::string(answer.bindings[0].value.octets.begin(), answer.bindings[0].value.octets.end()), "the answer");
  // The first reply comes from port 1162, and the good answer is the seventh; the counts below
  // cover the five in between.
  EXPECT_EQ(r.exchange.dropped.otherSender, 1);
  EXPECT_EQ(r.exchange.dropped.unauthentic, 3);  // tampered, other keys, downgraded
  EXPECT_EQ(r.exchange.dropped.wrongRequestId, 2);  // another message id, another request id
  // The engine is known now: the next request goes without discovery.
  client.run(exchangeOver(&transport, room), {&me, "", ""}, getSysName(8), &answer);
  EXPECT_EQ(discoveries, 1);
}

// A notInTimeWindow report resynchronises once; a second one ends the
// request with its message.
TEST(UsmClientTest, NotInTimeWindowResynchronisesOnce) {
  AgentSide agent;
  int requests = 0;
  // Number of requests answered with a clock report before the real answer; the second run raises
  // it to 2, so one resynchronisation is not enough.
  int answerAfter = 1;  // not-in-time-window reports before the answer
  ScriptedTransport transport([&](std::span<const uint8_t> datagram) {
    const AgentSide::Request r = agent.open(datagram);
    const ber::V3Header& h = r.opened.header;
    // Discovery is answered with an unauthenticated report, as in the first test.
    if (h.usm.engineId.empty()) return std::vector<ScriptedTransport::Reply>{{agent.report(h.msgId, 4)}};
    ++requests;
    // Sends the report whenever the boots are wrong or the request is still within answerAfter.
    // The report is sealed with auth, so the client can take the boots and time from its header.
    if (h.usm.engineBoots != agent.boots || requests <= answerAfter) {
      ber::Message report;
      report.version = ber::kVersion3;
      report.type = ber::PduType::Report;
      report.bindings.push_back({{1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0}, ber::Value::makeUnsigned(ber::ValueType::Counter, 1)});
      return std::vector<ScriptedTransport::Reply>{{agent.seal(h.msgId, ber::kFlagAuth, report, agent.keys)}};
    }
    return std::vector<ScriptedTransport::Reply>{
        {agent.seal(h.msgId, ber::kFlagAuth | ber::kFlagPriv, agent.response(r.pdu, "in time"), agent.keys)}};
  });
  usm::UsmEngineCache cache;
  usm::UsmClient client(&cache);
  std::vector<uint8_t> room(65535);
  ber::Message answer;
  const usm::UsmUser me = agent.user;
  usm::UsmRequestResult r = client.run(exchangeOver(&transport, room), {&me, "", ""}, getSysName(1), &answer);
  EXPECT_EQ(r.exchange.outcome, SnmpExchangeOutcome::Answered);
  EXPECT_EQ(r.problem, usm::UsmProblem::None);
  EXPECT_EQ(r.exchanges, 3);  // discovery, the request, the request again

  // Second run: the engine is cached, so there is no discovery. Both the request and its one
  // resend get reports, and the client gives up with NotInTimeWindow.
  requests = 0;
  answerAfter = 2;
  r = client.run(exchangeOver(&transport, room), {&me, "", ""}, getSysName(2), &answer);
  EXPECT_EQ(r.problem, usm::UsmProblem::NotInTimeWindow);
  EXPECT_EQ(usm::usmProblemText(r, me.name), "Not in time window: the agent's clock could not be synchronised.");
}

}  // namespace
