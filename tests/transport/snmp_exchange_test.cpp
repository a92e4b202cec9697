// The exchange against a scripted transport: what is taken as the answer,
// what is dropped and counted, when it sends again and when it gives up.
#include "mibdb/transport/snmp_exchange.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mibdb/ber/snmp_ber.h"
#include "support/ber_by_hand.h"
#include "support/scripted_agent.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Wait = SnmpTransport::Wait;
using Outcome = SnmpExchangeOutcome;

// The exchange is sent to this endpoint. Datagrams from any other address or port count as another
// sender.
const UdpEndpoint kAgent{0x0100007F, 16100};  // 127.0.0.1:16100
// This differs from kAgent only in the port, so the exchange must compare the port as well as the
// address.
const UdpEndpoint kOtherPort{0x0100007F, 16101};
// This differs from kAgent only in the address, so matching on the port alone would wrongly take
// datagrams from it.
const UdpEndpoint kOtherHost{0x0200007F, 16100};
// This is the request id both sent and expected; the tests build stale answers with kId - 1 or kId
// + 1.
constexpr int32_t kId = 4242;

// What the transport hands the exchange after the n-th send: datagrams with
// their sender, or one of the other ends of a wait.
struct Event {
  // Datagram is the default, so an Event carries bytes unless ending() sets one of the other
  // waits, which carry none.
  Wait wait = Wait::Datagram;
  Bytes datagram;
  UdpEndpoint from = kAgent;
};
using Script = std::function<std::vector<Event>(int send)>;

Event datagram(Bytes bytes, UdpEndpoint from = kAgent) {
  Event e;
  e.datagram = std::move(bytes);
  e.from = from;
  return e;
}
Event ending(Wait wait) {
  Event e;
  e.wait = wait;
  return e;
}

// Each successful send calls the script with the zero-based index of that send and queues what it
// returns. Each receive takes one queued event. With nothing queued, receive sleeps until the
// deadline and reports Timeout, so every silent try costs the real tryTimeout.
class ScriptedTransport final : public SnmpTransport {
 public:
  explicit ScriptedTransport(Script script, bool failSend = false)
      : script_(std::move(script)), failSend_(failSend) {}
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override {
    // A failing send records nothing and never calls the script, so sent stays empty and no event
    // is ever queued.
    if (failSend_) {
      error_ = "No buffer space available";
      return false;
    }
    sentTo.push_back(to);
    sent.emplace_back(datagram.begin(), datagram.end());
    // The first send gets index 0. Events not read after an earlier send stay queued ahead of the
    // new ones.
    for (Event& e : script_(static_cast<int>(sent.size()) - 1)) events_.push_back(std::move(e));
    return true;
  }
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override {
    // Every call is counted, including ones that end in Timeout or in a scripted ending.
    ++receives;
    if (events_.empty()) {
      std::this_thread::sleep_until(deadline);
      return Wait::Timeout;
    }
    Event e = std::move(events_.front());
    events_.pop_front();
    // Non-datagram endings return at once and leave *size and *from untouched.
    if (e.wait != Wait::Datagram) return e.wait;
    *size = std::min(e.datagram.size(), room.size());
    std::copy_n(e.datagram.begin(), *size, room.begin());
    *from = e.from;
    return Wait::Datagram;
  }
  bool close() override { return true; }
  const std::string& errorText() const override { return error_; }

  std::vector<Bytes> sent;
  std::vector<UdpEndpoint> sentTo;
  int receives = 0;

 private:
  Script script_;
  bool failSend_;
  std::deque<Event> events_;
  std::string error_;
};

// This Get for one binding with a Null value is encoded by exchange() as the request, so answer()
// builds its replies from the same message.
ber::Message request() {
  ber::Message m;
  m.type = ber::PduType::Get;
  m.community = "public";
  m.requestId = kId;
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, ber::Value::makeNull()});
  return m;
}

// This builds the agent's reply to request() with text as an OctetString, then overwrites the id
// and PDU type so a test can make stale replies.
Bytes answer(const std::string& text, int32_t id = kId, ber::PduType type = ber::PduType::Response) {
  ber::Message m = ScriptedAgent::answerTo(request(), ber::Value::makeOctets(ber::ValueType::OctetString, text));
  m.requestId = id;
  m.type = type;
  return ScriptedAgent::encode(m);
}

std::string textOf(const ber::Message& m) {
  // at(0) throws if the message has no bindings.
  const auto& octets = m.bindings.at(0).value.octets;
  return std::string(octets.begin(), octets.end());
}

// Records what the exchange asked; refuses answers whose text is "refuse";
// says "abandoned" once `abandonAfter` checks were made (-1: never).
class RecordingHooks final : public SnmpExchangeHooks {
 public:
  // With abandonAfter = N this returns false for the first N calls and true from then on, so 0
  // abandons at the first check. Because of the short-circuit, checks only counts when
  // abandonAfter >= 0.
  bool abandoned() override { return abandonAfter >= 0 && ++checks > abandonAfter; }
  void sent(std::span<const uint8_t>) override { ++sends; }
  void received(std::span<const uint8_t>, const UdpEndpoint& from) override { receivedFrom.push_back(from); }
  bool accept(const ber::Message& m) override { return textOf(m) != "refuse"; }
  // The timeouts count is recorded before deciding. For example, giveUpAtRetry = 2 returns true
  // for 1 and false for 2.
  bool retry(int timeouts) override {
    retries.push_back(timeouts);
    return giveUpAtRetry < 0 || timeouts < giveUpAtRetry;
  }

  int abandonAfter = -1;
  int giveUpAtRetry = -1;
  int checks = 0;
  int sends = 0;
  std::vector<UdpEndpoint> receivedFrom;
  std::vector<int> retries;
};

struct Exchanged {
  SnmpExchangeResult result;
  ber::Message answer;
};

// Each try waits 30 ms, so a silent agent with retries = 2 takes about 90 ms. abandonPoll 0 is the
// unpolled case the abandonment tests contrast with.
Exchanged exchange(SnmpTransport& transport, RecordingHooks& hooks, int retries,
             std::chrono::milliseconds abandonPoll = std::chrono::milliseconds(0)) {
  // A single buffer is reused by every run and handed to the exchange as receiveRoom.
  static std::vector<uint8_t> room(65535);
  const Bytes datagram = ScriptedAgent::encode(request());
  SnmpExchange x;
  x.transport = &transport;
  x.agent = kAgent;
  x.request = datagram;
  x.requestId = kId;
  x.tryTimeout = std::chrono::milliseconds(30);
  x.retries = retries;
  x.decode = {true, ber::kVersion1};
  x.receiveRoom = room;
  x.abandonPoll = abandonPoll;
  x.hooks = &hooks;
  Exchanged run;
  run.result = RunSnmpExchange(x, &run.answer);
  return run;
}

TEST(SnmpExchange, TakesTheAnswerPastEveryDatagramThatIsNotIt) {
  ScriptedTransport transport([](int) {
    Bytes truncated = answer("cut");
    // Dropping the last two bytes leaves lengths that promise more than is present, which gives
    // kAsnTooShort.
    truncated.resize(truncated.size() - 2);
    return std::vector<Event>{
        datagram({0xde, 0xad, 0xbe, 0xef}),  // garbage from the agent's own port
        datagram(truncated),
        datagram(answer("spoofed"), kOtherPort),
        datagram(answer("spoofed"), kOtherHost),
        datagram(answer("stale", kId - 1)),
        datagram(answer("refuse")),  // the caller's accept says no
        ending(Wait::Interrupted),   // a signal: the wait goes on
        datagram(answer("right")),
        datagram(answer("after")),
    };
  });
  // No abandonment or give-up is set, so only the datagrams decide the outcome.
  RecordingHooks hooks;
  const Exchanged run = exchange(transport, hooks, 3);
  ASSERT_EQ(run.result.outcome, Outcome::Answered);
  EXPECT_EQ(textOf(run.answer), "right");
  EXPECT_EQ(run.result.sends, 1);
  EXPECT_EQ(transport.sentTo, std::vector<UdpEndpoint>{kAgent});
  // The two are the garbage and the truncated answer. lastDecodeError keeps the cause of the later
  // one.
  EXPECT_EQ(run.result.dropped.undecodable, 2);
  EXPECT_EQ(run.result.dropped.lastDecodeError, ber::kAsnTooShort);
  // The spoofed datagrams decode fine but are dropped on their sender before any id check. They
  // are also kept from the received hook.
  EXPECT_EQ(run.result.dropped.otherSender, 2);
  EXPECT_EQ(run.result.dropped.wrongRequestId, 1);
  EXPECT_EQ(run.result.dropped.notAccepted, 1);
  // The five are the garbage, the truncated answer, the stale answer, "refuse" and "right".
  // "after" is never read.
  EXPECT_EQ(hooks.receivedFrom.size(), 5u) << "every datagram from the agent, and only those, is shown";
  // The Interrupted wait is not a timeout, so it spends no retry.
  EXPECT_TRUE(hooks.retries.empty());
}

TEST(SnmpExchange, SendsTheSameDatagramAgainUntilTheRetriesAreSpent) {
  struct Case {
    const char* what;
    Script script;
    int retries;
    Outcome outcome;
    int sends;
    int wrongIds;
  } cases[] = {
      {"silent", [](int) { return std::vector<Event>{}; }, 2, Outcome::TimedOut, 3, 0},
      {"only stale answers", [](int) { return std::vector<Event>{datagram(answer("stale", kId + 1))}; }, 1,
       Outcome::TimedOut, 2, 2},
      {"answered at the second try",
       [](int send) { return send == 0 ? std::vector<Event>{} : std::vector<Event>{datagram(answer("ok"))}; },
       3, Outcome::Answered, 2, 0},
      {"a refusal by the agent's host", [](int) { return std::vector<Event>{ending(Wait::Refused)}; }, 3,
       Outcome::Refused, 1, 0},
      {"a failed receive", [](int) { return std::vector<Event>{ending(Wait::Error)}; }, 3, Outcome::ReceiveFailed, 1,
       0},
  };
  // The expected sends count is 1 + retries when every try times out, for example 3 for "silent"
  // with retries 2. Refused and Error end after the first send whatever retries allow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTransport transport(c.script);
    RecordingHooks hooks;
    const Exchanged run = exchange(transport, hooks, c.retries);
    EXPECT_EQ(run.result.outcome, c.outcome);
    EXPECT_EQ(run.result.sends, c.sends);
    EXPECT_EQ(hooks.sends, c.sends);
    // "only stale answers" queues one stale answer per send, so two sends give two wrong ids.
    EXPECT_EQ(run.result.dropped.wrongRequestId, c.wrongIds);
    ASSERT_EQ(transport.sent.size(), static_cast<size_t>(c.sends));
    for (const Bytes& b : transport.sent) EXPECT_EQ(b, transport.sent[0]) << "the same request id each time";
    std::vector<int> retries;
    // Before resend number i the exchange asks retry(i), so three sends give {1, 2} and one send
    // gives none.
    for (int i = 1; i < c.sends; ++i) retries.push_back(i);
    EXPECT_EQ(hooks.retries, retries);
  }
}

// An answer with the request id sent that breaks a limit of the codec is
// the agent's answer: it ends the exchange with its cause. With another id
// it is dropped like any datagram that does not decode.
TEST(SnmpExchange, AnAnswerBeyondTheCodecsLimitsEndsTheExchangeWithItsCause) {
  ber::Message stale = request();
  stale.requestId = kId + 1;
  // This makes 129 sub-identifiers, one over the limit of 128 that decodeLimitText states below.
  const ber::Oid longName(129, 1);
  struct Case {
    const char* what;
    Bytes first;
    Outcome outcome;
    ber::AsnError error;
    ber::DecodeLimit limit;
  } cases[] = {
      {"129 sub-identifiers", berhand::responseNaming(request(), {longName}), Outcome::OverLimit, ber::kAsnBadValue,
       ber::DecodeLimit::SubIdentifiers},
      {"257 bindings", berhand::responseNaming(request(), std::vector<ber::Oid>(257, {1, 3, 6})), Outcome::OverLimit,
       ber::kAsnBadLength, ber::DecodeLimit::Bindings},
      {"257 bindings of another request", berhand::responseNaming(stale, std::vector<ber::Oid>(257, {1, 3, 6})),
       Outcome::Answered, ber::kAsnOk, ber::DecodeLimit::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTransport transport(
        [&](int) { return std::vector<Event>{datagram(c.first), datagram(answer("right"))}; });
    RecordingHooks hooks;
    // With no retries, the first try alone decides the outcome.
    const Exchanged run = exchange(transport, hooks, 0);
    EXPECT_EQ(run.result.outcome, c.outcome);
    EXPECT_EQ(run.result.decodeError, c.error);
    EXPECT_EQ(run.result.decodeLimit, c.limit);
    // For a dropped datagram the limit goes to the drop counters. The result's decodeError and
    // decodeLimit stay kAsnOk and None.
    if (c.outcome == Outcome::Answered) {
      EXPECT_EQ(run.result.dropped.undecodable, 1);
      EXPECT_EQ(run.result.dropped.lastDecodeLimit, ber::DecodeLimit::Bindings);
    }
  }
  EXPECT_EQ(ber::decodeLimitText(ber::DecodeLimit::SubIdentifiers),
            "an object identifier of more than 128 sub-identifiers");
  EXPECT_EQ(ber::decodeLimitText(ber::DecodeLimit::Bindings), "more than 256 variable bindings");
}

TEST(SnmpExchange, GivesUpWhenAbandonedOrWhenTheRetryHookSaysSo) {
  // Abandoned before the first wait: nothing is read.
  {
    ScriptedTransport transport([](int) { return std::vector<Event>{datagram(answer("right"))}; });
    RecordingHooks hooks;
    // The first check already says abandoned. It comes after the send and before any receive.
    hooks.abandonAfter = 0;
    const Exchanged run = exchange(transport, hooks, 3);
    EXPECT_EQ(run.result.outcome, Outcome::Abandoned);
    EXPECT_EQ(run.result.sends, 1);
    EXPECT_EQ(transport.receives, 0);
  }
  // Abandoned while a polled wait goes on: the try ends, no retry is sent.
  {
    ScriptedTransport transport([](int) { return std::vector<Event>{}; });
    RecordingHooks hooks;
    // Checks 1 and 2 pass and check 3 abandons. Each 5 ms slice ends in Timeout from the empty
    // queue, so the try never reaches its own timeout.
    hooks.abandonAfter = 2;
    const Exchanged run = exchange(transport, hooks, 3, std::chrono::milliseconds(5));
    EXPECT_EQ(run.result.outcome, Outcome::Abandoned);
    EXPECT_EQ(run.result.sends, 1);
    EXPECT_GE(transport.receives, 2) << "the wait was sliced to ask the check";
  }
  // Without polling a signal's interruption is when the check is asked.
  {
    ScriptedTransport transport([](int) { return std::vector<Event>{ending(Wait::Interrupted)}; });
    RecordingHooks hooks;
    // The check before the wait passes. The Interrupted ending triggers the second check, which
    // abandons.
    hooks.abandonAfter = 1;
    const Exchanged run = exchange(transport, hooks, 3);
    EXPECT_EQ(run.result.outcome, Outcome::Abandoned);
    EXPECT_EQ(transport.receives, 1);
  }
  // The retry hook gives up before the second retry.
  {
    ScriptedTransport transport([](int) { return std::vector<Event>{}; });
    RecordingHooks hooks;
    // Try 1 times out and retry(1) sends again. Try 2 times out and retry(2) refuses, which gives
    // Abandoned with two sends even though retries allow five.
    hooks.giveUpAtRetry = 2;
    const Exchanged run = exchange(transport, hooks, 5);
    EXPECT_EQ(run.result.outcome, Outcome::Abandoned);
    EXPECT_EQ(run.result.sends, 2);
    EXPECT_EQ(hooks.retries, (std::vector<int>{1, 2}));
  }
  // A send that fails ends it with the transport's text.
  {
    // With a failing send, nothing is sent, so sends stays 0 and only the transport's errorText
    // reaches the result.
    ScriptedTransport transport([](int) { return std::vector<Event>{}; }, true);
    RecordingHooks hooks;
    const Exchanged run = exchange(transport, hooks, 3);
    EXPECT_EQ(run.result.outcome, Outcome::SendFailed);
    EXPECT_EQ(run.result.error, "No buffer space available");
    EXPECT_EQ(run.result.sends, 0);
  }
}

}  // namespace
