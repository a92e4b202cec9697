// The request cycle against an agent that misbehaves: every datagram that is
// not the agent's, not for the request sent, or not a message at all is
// dropped and the wait goes on (the time-out says how many were dropped and
// why); wrong answers end the command with their warnings, and so does an
// answer beyond the codec's limits, with its cause; a walk never loops.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/engine_fixture.h"
#include "mibdb/engine/zuzavi_engine.h"
#include "mibdb/transport/snmp_transport.h"
#include "support/ber_by_hand.h"
#include "support/scripted_agent.h"

namespace {

using ber::Message;
using ber::Value;
using ber::ValueType;
using Reply = ScriptedAgent::Reply;
using Bytes = std::vector<uint8_t>;

// Identifiers as answered for sysDescr.0 and sysName.0.
const ber::Oid kSysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
const ber::Oid kSysName = {1, 3, 6, 1, 2, 1, 1, 5, 0};

// Every binding answered with the same text.
Message answered(const Message& request, const std::string& text) {
  // Echoes the request's id and bindings, then sets every value to the same octet string.
  Message m = ScriptedAgent::responseTo(request);
  for (auto& b : m.bindings) b.value = Value::makeOctets(ValueType::OctetString, text);
  return m;
}

Bytes encoded(const Message& m) { return ScriptedAgent::encode(m); }

// An answer whose one binding names an identifier of the given length.
Bytes answerWithOid(const Message& request, ber::Oid name) {
  // The first two sub-identifiers become 1.3 and the rest keep their count, so Oid(129, 1) yields
  // an identifier of 129 sub-identifiers.
  name[0] = 1;
  name[1] = 3;
  return berhand::responseNaming(request, {name});
}
Bytes answerWithBindings(const Message& request, size_t count) {
  // count bindings, each naming sysDescr.0.
  return berhand::responseNaming(request, std::vector<ber::Oid>(count, kSysDescr));
}

// The behaviours of the cases.
ScriptedAgent::Behaviour always(std::function<std::vector<Reply>(const Message&)> f) {
  // Drops the count of earlier requests for cases that answer every request alike.
  return [f](const Message& request, int) { return f(request); };
}

// command follows the agent prefix; printed is the whole expected output; warnings are the
// expected code and text pairs in order.
struct Case {
  const char* what;
  ScriptedAgent::Behaviour behaviour;
  const char* command;
  const char* printed;
  std::vector<EngineWarning> warnings;
};

class ScriptedAgentTest : public EngineTest {};

TEST_F(ScriptedAgentTest, AnswersThatAreNotTakenOrWrong) {
  const std::vector<Case> cases = {
      {"wrong request id first", always([](const Message& r) {
         Message stale = answered(r, "stale");
         // The first reply's id is one off; the right answer follows, so the stale one is dropped
         // with no warning.
         stale.requestId = r.requestId + 1;
         return std::vector<Reply>{{encoded(stale)}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"only wrong request ids", always([](const Message& r) {
         Message stale = answered(r, "stale");
         // Only a stale reply: with timeout 1 and retry 0 the wait ends after about a second and
         // the warning counts the dropped answer.
         stale.requestId = r.requestId - 1;
         return std::vector<Reply>{{encoded(stale)}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 with another request id than the one sent."}}},
      {"answer from another port first", always([](const Message& r) {
         // The second field true sends that reply from the agent's other socket.
         return std::vector<Reply>{{encoded(answered(r, "spoofed")), true}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"only answers from another port", always([](const Message& r) {
         return std::vector<Reply>{{encoded(answered(r, "spoofed")), true}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 from another address or port than the agent's."}}},
      {"wrong ids and another port", always([](const Message& r) {
         Message stale = answered(r, "stale");
         stale.requestId = r.requestId + 7;
         // Two stale replies and one spoofed; the warning totals 3 and gives each reason's count.
         return std::vector<Reply>{{encoded(stale)}, {encoded(answered(r, "spoofed")), true}, {encoded(stale)}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 3 answers were dropped: 2 with another request id than the one sent, "
            "1 from another address or port than the agent's."}}},
      {"garbage from another port first", always([](const Message& r) {
         return std::vector<Reply>{{Bytes{0x30, 0x83, 0xFF}, true}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"garbage from the agent's port first", always([](const Message& r) {
         return std::vector<Reply>{{Bytes{0xde, 0xad, 0xbe, 0xef}}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"a truncated answer first", always([](const Message& r) {
         Bytes cut = encoded(answered(r, "cut"));
         // Cuts the last three bytes.
         cut.resize(cut.size() - 3);
         return std::vector<Reply>{{cut}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"a get in place of a response", always([](const Message& r) {
         Message m = answered(r, "x");
         // The warning shows the PDU type as a number: 0 for a Get here, 3 for a Set below.
         m.type = ber::PduType::Get;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0", "", {{8, "Received message was not a SNMP response, was type 0."}}},
      {"a set in place of a response", always([](const Message& r) {
         Message m = answered(r, "x");
         m.type = ber::PduType::Set;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0", "", {{8, "Received message was not a SNMP response, was type 3."}}},
      {"fewer bindings than asked", always([](const Message& r) {
         Message m = answered(r, "x");
         // Three variables asked, two answered.
         m.bindings.pop_back();
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0 sysName.0 sysContact.0", "", {{8, "Requested 3 variables but received 2."}}},
      {"error status, index in range", always([](const Message& r) {
         Message m = ScriptedAgent::responseTo(r);
         // Status 3 appears as "bad value"; index 2 names the second variable asked, sysName.0.
         m.errorStatus = 3;
         m.errorIndex = 2;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0 sysName.0",
       "",
       {{8, "Error returned from agent: bad value"}, {8, "Variable in error: sysName.0"}}},
      {"error status, index beyond the list", always([](const Message& r) {
         Message m = ScriptedAgent::responseTo(r);
         // Index 9 lies beyond the two variables, so the warning gives the number instead of a
         // name.
         m.errorStatus = 5;
         m.errorIndex = 9;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0 sysName.0",
       "",
       {{8, "Error returned from agent: generic error"}, {8, "Variable number 9 in error."}}},
      {"error status, index 0", always([](const Message& r) {
         Message m = ScriptedAgent::responseTo(r);
         // A status with no text appears as "error 42"; errorIndex is left as responseTo sets it,
         // which the warning shows as 0.
         m.errorStatus = 42;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0", "", {{8, "Error returned from agent: error 42"}, {8, "Variable number 0 in error."}}},
      {"only a truncated message", always([](const Message& r) {
         Bytes b = encoded(answered(r, "right"));
         // Half an answer, the only reply, is dropped and counted in the time-out warning.
         b.resize(b.size() / 2);
         return std::vector<Reply>{{b}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 that could not be decoded (message too short)."}}},
      {"only a length octet 0x83", always([](const Message& r) {
         Bytes b = encoded(answered(r, "right"));
         // One octet of the encoding is overwritten; the case expects the answer to be dropped
         // with the reason shown.
         b[1] = 0x83;
         return std::vector<Reply>{{b}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 that could not be decoded (bad length)."}}},
      {"only a version 2c answer", always([](const Message& r) {
         Bytes b = encoded(answered(r, "right"));
         b[4] = 1;
         return std::vector<Reply>{{b}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 that could not be decoded (SNMP version not 1)."}}},
      {"an identifier of 129 sub-identifiers", always([](const Message& r) {
         // Unlike undecodable replies, an answer beyond the codec's limits ends the command with
         // its cause instead of being waited past.
         return std::vector<Reply>{{answerWithOid(r, ber::Oid(129, 1))}};
       }),
       "get sysDescr.0", "",
       {{99, "Could not decode SNMP packet: incorrectly encoded value (an object identifier of more than 128 "
             "sub-identifiers)"}}},
      {"257 bindings", always([](const Message& r) { return std::vector<Reply>{{answerWithBindings(r, 257)}}; }),
       "get sysDescr.0", "",
       {{99, "Could not decode SNMP packet: bad length (more than 256 variable bindings)"}}},
      {"an answer beyond the limits with another id is dropped", always([](const Message& r) {
         // With another request id, even an over-limit answer is dropped, and the right answer
         // that follows is taken.
         Message other = r;
         other.requestId = r.requestId + 1;
         return std::vector<Reply>{{answerWithBindings(other, 257)}, {encoded(answered(r, "right"))}};
       }),
       "get sysDescr.0", "sysDescr.0 \t\"right\"\n", {}},
      {"value type unlike the MIB's", always([](const Message& r) { return std::vector<Reply>{{encoded(answered(r, "soon"))}}; }),
       "checktype on; get sysUpTime.0",
       "sysUpTime.0 \t\"soon\"\n",
       {{19, "Type check error: variable type doesn't match MIB database type"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new agent per case; warnings are cleared so each case's list stands alone.
    ScriptedAgent agent(c.behaviour);
    warnings_.clear();
    EXPECT_EQ(run(agentAt(agent.port(), "public") + "timeout 1; retry 0; checktype off; " + c.command), c.printed);
    EXPECT_EQ(warnings_, c.warnings);
  }
}

// Answers getnext from a fixed list: the first identifier after the one asked.
ScriptedAgent::Behaviour tableOf(std::vector<std::pair<ber::Oid, std::string>> rows, bool endWithNoSuchName) {
  // For each binding, the first row after its identifier; rows must be in increasing order. Past
  // the last row, either noSuchName with a 1-based errorIndex or an endOfMibView value.
  return always([rows, endWithNoSuchName](const Message& r) {
    Message m = ScriptedAgent::responseTo(r);
    for (size_t i = 0; i < m.bindings.size(); ++i) {
      auto& b = m.bindings[i];
      auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return b.oid < row.first; });
      if (next == rows.end()) {
        if (endWithNoSuchName) {
          m.errorStatus = 2;
          m.errorIndex = static_cast<int32_t>(i + 1);
        } else {
          b.value = Value::makeNull(ValueType::EndOfMibView);
        }
        // The binding keeps its identifier.
        continue;
      }
      b.oid = next->first;
      b.value = Value::makeOctets(ValueType::OctetString, next->second);
    }
    return std::vector<Reply>{{encoded(m)}};
  });
}

TEST_F(ScriptedAgentTest, WalksEndAndNeverLoop) {
  // The third row lies outside the system subtree, so a walk of system stops there.
  const std::vector<std::pair<ber::Oid, std::string>> system = {
      {kSysDescr, "d"}, {kSysName, "n"}, {{1, 3, 6, 1, 2, 1, 2, 1, 0}, "outside"}};
  const std::vector<Case> cases = {
      {"leaving the subtree", tableOf(system, true), "walk system", "sysDescr.0 \t\"d\"\nsysName.0 \t\"n\"\n", {}},
      {"garbage before every answer", [](const Message& r, int seen) {
         // A short undecodable datagram goes before every real answer and must be skipped.
         std::vector<Reply> replies = tableOf({{kSysDescr, "d"}, {kSysName, "n"}}, true)(r, seen);
         replies.insert(replies.begin(), Reply{Bytes{0x30, 0x10, 0x02, 0x01, 0x00}});
         return replies;
       },
       "walk system", "sysDescr.0 \t\"d\"\nsysName.0 \t\"n\"\n", {}},
      {"end of the agent's view by noSuchName", tableOf({{kSysDescr, "d"}}, true), "walk system",
       "sysDescr.0 \t\"d\"\n", {}},
      {"end of MIB view values", tableOf({{kSysDescr, "d"}}, false), "walk system", "sysDescr.0 \t\"d\"\n", {}},
      {"two subtrees, one ending first", tableOf(system, true), "walk sysDescr sysName",
       "sysDescr.0 \t\"d\"\nsysName.0 \t\"n\"\n", {}},
      {"the same identifier forever", always([](const Message& r) {
         Message m = answered(r, "again");
         for (auto& b : m.bindings) b.oid = kSysDescr;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "walk system",
       "sysDescr.0 \t\"again\"\n",
       {{8, "Agent answered .1.3.6.1.2.1.1.1.0, which does not follow .1.3.6.1.2.1.1.1.0; walk stopped."}}},
      {"an identifier going backwards", always([](const Message& r) {
         Message m = answered(r, "back");
         // Walking system gives sysName.0, printed; asking after it gives sysDescr.0, which goes
         // backwards and stops the walk.
         for (auto& b : m.bindings) b.oid = b.oid == kSysName ? kSysDescr : kSysName;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "walk system",
       "sysName.0 \t\"back\"\n",
       {{8, "Agent answered .1.3.6.1.2.1.1.1.0, which does not follow .1.3.6.1.2.1.1.5.0; walk stopped."}}},
      {"an error status other than noSuchName", always([](const Message& r) {
         // Any status other than noSuchName ends the walk with warnings; index 1 names the walked
         // subtree.
         Message m = ScriptedAgent::responseTo(r);
         m.errorStatus = 5;
         m.errorIndex = 1;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "walk system", "", {{8, "Error returned from agent: generic error"}, {8, "Variable in error: system"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedAgent agent(c.behaviour);
    warnings_.clear();
    EXPECT_EQ(run(agentAt(agent.port(), "public") + "timeout 1; retry 0; " + c.command), c.printed);
    EXPECT_EQ(warnings_, c.warnings);
  }
}

// Answers getbulk from a fixed list in version 2c: for each asked variable
// up to max-repetitions successors, row by row; past the list's end, the
// end of the view.
ScriptedAgent::Behaviour bulkTableOf(std::vector<std::pair<ber::Oid, std::string>> rows) {
  // nonRepeaters is ignored; each repetition moves every variable's cursor one row, so bindings
  // come row by row. For "bulk system" with 50 repetitions: sysDescr.0, sysName.0, the outside
  // row, then 47 endOfMibView bindings.
  return always([rows](const Message& r) {
    Message m = ScriptedAgent::responseTo(r);
    m.bindings.clear();
    std::vector<ber::Oid> at;
    for (const auto& b : r.bindings) at.push_back(b.oid);
    for (int32_t rep = 0; rep < r.maxRepetitions(); ++rep) {
      for (ber::Oid& oid : at) {
        auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return oid < row.first; });
        if (next == rows.end()) {
          // The cursor stays, so each later repetition repeats endOfMibView for that variable.
          m.bindings.push_back({oid, Value::makeNull(ValueType::EndOfMibView)});
          continue;
        }
        oid = next->first;
        m.bindings.push_back({oid, Value::makeOctets(ValueType::OctetString, next->second)});
      }
    }
    return std::vector<Reply>{{encoded(m)}};
  });
}

TEST_F(ScriptedAgentTest, BulkWalksInVersion2c) {
  const std::vector<std::pair<ber::Oid, std::string>> system = {
      {kSysDescr, "d"}, {kSysName, "n"}, {{1, 3, 6, 1, 2, 1, 2, 1, 0}, "outside"}};
  const std::vector<Case> cases = {
      {"rows up to the subtree's end", bulkTableOf(system), "bulk system", "sysDescr.0 \t\"d\"\nsysName.0 \t\"n\"\n", {}},
      {"rows up to the end of the view", bulkTableOf({{kSysDescr, "d"}, {kSysName, "n"}}), "bulk sysDescr sysName",
       "sysDescr.0 \t\"d\"\nsysName.0 \t\"n\"\n", {}},
      {"an empty answer ends the walk, said", always([](const Message& r) {
         // An empty answer stops the walk with a warning.
         Message m = ScriptedAgent::responseTo(r);
         m.bindings.clear();
         return std::vector<Reply>{{encoded(m)}};
       }),
       "bulk system", "", {{8, "Agent answered with no variables; walk stopped."}}},
      {"an answer going backwards within one getbulk", always([](const Message& r) {
         Message m = ScriptedAgent::responseTo(r);
         // The first binding is printed; the second goes backwards within the same answer and
         // stops the walk.
         m.bindings = {{kSysName, Value::makeOctets(ValueType::OctetString, "n")},
                       {kSysDescr, Value::makeOctets(ValueType::OctetString, "d")}};
         return std::vector<Reply>{{encoded(m)}};
       }),
       "bulk system", "sysName.0 \t\"n\"\n",
       {{8, "Agent answered .1.3.6.1.2.1.1.1.0, which does not follow .1.3.6.1.2.1.1.5.0; walk stopped."}}},
      {"exceptions of a get", always([](const Message& r) {
         Message m = ScriptedAgent::responseTo(r);
         m.bindings[0].value = Value::makeNull(ValueType::NoSuchObject);
         m.bindings[1].value = Value::makeNull(ValueType::NoSuchInstance);
         // 0x123456789 prints as 4886718345 in decimal.
         m.bindings[2].value = Value::makeCounter64(0x123456789ull);
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0 sysName.0 sysUpTime.0",
       "sysDescr.0 \tSNMP error value -- no such object\nsysName.0 \tSNMP error value -- no such instance\n"
       "sysUpTime.0 \t4886718345 \n",
       {}},
      {"a version-1 answer to a version-2c request", always([](const Message& r) {
         Message m = answered(r, "old");
         // A version-1 answer to a version-2c request is dropped and the request times out.
         m.version = ber::kVersion1;
         return std::vector<Reply>{{encoded(m)}};
       }),
       "get sysDescr.0", "",
       {{7, "Receive timeout, giving up. 1 answer was dropped: 1 that could not be decoded (SNMP version not 1)."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedAgent agent(c.behaviour, ber::kVersion2c);
    warnings_.clear();
    EXPECT_EQ(run(agentAt(agent.port(), "public") + "timeout 1; retry 0; version 2c; " + c.command), c.printed);
    EXPECT_EQ(warnings_, c.warnings);
    // Checks the version command reached the wire.
    ASSERT_FALSE(agent.requests().empty());
    EXPECT_EQ(agent.requests()[0].version, ber::kVersion2c);
  }

  // Each getbulk of a bulk walk asks 50 rows, fewer when so many rows of all
  // its variables would not fit in one message (256 bindings).
  ScriptedAgent agent(bulkTableOf(system), ber::kVersion2c);
  run(agentAt(agent.port(), "public") + "version 2c; bulk system");
  run(agentAt(agent.port(), "public") + "version 2c; bulk system system system system system system");
  run(agentAt(agent.port(), "public") + "version 2c; getbulk system");
  const std::vector<Message> requests = agent.requests();
  // One request per command: each answer runs past the system subtree for every variable, so no
  // bulk walk needs a second getbulk.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].type, ber::PduType::GetBulk);
  EXPECT_EQ(requests[0].nonRepeaters(), 0);
  EXPECT_EQ(requests[0].maxRepetitions(), 50);
  EXPECT_EQ(requests[1].maxRepetitions(), 256 / 6);
  EXPECT_EQ(requests[2].nonRepeaters(), 0);
  EXPECT_EQ(requests[2].maxRepetitions(), 50);
}

TEST_F(ScriptedAgentTest, RetrySendsTheSameRequestAgain) {
  // Silent to the first try, answers the second.
  ScriptedAgent agent([](const Message& r, int seen) {
    // Silent to the first request, seen 0; the retry and the next command's request are answered.
    return seen == 0 ? std::vector<Reply>{} : std::vector<Reply>{{encoded(answered(r, "late"))}};
  });
  EXPECT_EQ(run(agentAt(agent.port(), "public") + "timeout 1; retry 1; get sysDescr.0; get sysName.0"),
            "sysDescr.0 \t\"late\"\nsysName.0 \t\"late\"\n");
  EXPECT_TRUE(warnings_.empty());
  const std::vector<Message> requests = agent.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The retry is the same request with the same id; the next command takes the following id.
  EXPECT_EQ(requests[0], requests[1]);
  EXPECT_EQ(requests[2].requestId, requests[1].requestId + 1);
  EXPECT_EQ(requests[0].community, "public");
  // Request bindings carry Null values.
  EXPECT_EQ(requests[0].bindings[0].value.type, ValueType::Null);
}

// A transport of the test's own in place of UDP: each request sent is
// answered with the datagrams the script gives, as if from the agent; with
// nothing to give, a wait lasts until its deadline.
class ScriptedTransport final : public SnmpTransport {
 public:
  using Script = std::function<std::vector<Bytes>(const Message& request)>;
  // A non-empty sendError makes every send fail with that text.
  explicit ScriptedTransport(Script script, std::string sendError = {})
      : script_(std::move(script)), sendError_(std::move(sendError)) {}

  // Decodes each request strictly and queues the script's datagrams; remembers the destination so
  // replies appear to come from the agent and pass the address check.
  bool send(const UdpEndpoint& to, std::span<const uint8_t> datagram) override {
    if (!sendError_.empty()) {
      error_ = sendError_;
      return false;
    }
    ++sends_;
    agent_ = to;
    Message request;
    if (ber::decodeMessage(datagram, &request, {true, ber::kAnyVersion}) == ber::kAsnOk)
      for (Bytes& b : script_(request)) queue_.push_back(std::move(b));
    return true;
  }
  // An empty queue sleeps until the deadline, so a time-out still takes real time.
  Wait receive(std::chrono::steady_clock::time_point deadline, std::span<uint8_t> room, size_t* size,
               UdpEndpoint* from) override {
    if (queue_.empty()) {
      std::this_thread::sleep_until(deadline);
      return Wait::Timeout;
    }
    const Bytes b = std::move(queue_.front());
    queue_.pop_front();
    *size = std::min(b.size(), room.size());
    std::copy_n(b.begin(), *size, room.begin());
    *from = agent_;
    return Wait::Datagram;
  }
  bool close() override { return true; }
  const std::string& errorText() const override { return error_; }

  // Counts only successful sends.
  int sends() const { return sends_; }

 private:
  Script script_;
  std::string sendError_;
  std::string error_;
  std::deque<Bytes> queue_;
  UdpEndpoint agent_;
  int sends_ = 0;
};

TEST_F(ScriptedAgentTest, RequestsGoOverTheTransportHandedIn) {
  auto owned = std::make_unique<ScriptedTransport>([](const Message& r) {
    // Each request is answered by a short undecodable datagram, then the real answer.
    return std::vector<Bytes>{{0x30, 0x03, 0x02, 0x01}, encoded(answered(r, "in memory"))};
  });
  // Kept to read sends() after ownership moves to the engine.
  ScriptedTransport* transport = owned.get();
  zuzavi_engine_set_transport(std::move(owned));
  // Port 161 is never contacted; the scripted transport answers any destination.
  EXPECT_EQ(run(agentAt(161, "public") + "timeout 1; retry 2; get sysDescr.0; get sysName.0"),
            "sysDescr.0 \t\"in memory\"\nsysName.0 \t\"in memory\"\n");
  EXPECT_TRUE(warnings_.empty());
  // retry 2 is never used: skipping the damaged datagram does not cause a resend.
  EXPECT_EQ(transport->sends(), 2) << "one datagram a request: the damaged one before each answer is skipped";

  // A transport that cannot send says why.
  zuzavi_engine_set_transport(
      std::make_unique<ScriptedTransport>([](const Message&) { return std::vector<Bytes>{}; }, "Network is unreachable"));
  EXPECT_EQ(run(agentAt(161, "public") + "get sysDescr.0"), "");
  // The transport's errorText is carried into warning 20.
  EXPECT_EQ(warnings_, (std::vector<EngineWarning>{{20, "Error sending SNMP packet: Network is unreachable"}}));
}

}  // namespace
