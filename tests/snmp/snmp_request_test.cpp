/*
 * Runs the SNMP request layer against the shared snmpd fixture and against scripted agents, and
 * checks the results against what the net-snmp tools print for the same names. Every test builds
 * its record with recordFor, so the fixture's peer and communities come with it. The per-test
 * SessionTransports records session opens and datagrams sent, and can shorten the try timeout or
 * make the next closes fail. Walk tests count collected rows by their newlines. They check the
 * code, the end reason and the text against row, byte and time bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "snmp/netsnmp_tools.h"
#include "snmp/request/request_abandon.h"
#include "snmp/request/snmp_request.h"
#include "support/scripted_agent.h"
#include "snmp/snmp_test_mib.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

using testsupport::SnmpdFixture;

const char* const kSysDescr = ".1.3.6.1.2.1.1.1.0";
const char* const kSysObjectId = ".1.3.6.1.2.1.1.2.0";
const char* const kSysContact = ".1.3.6.1.2.1.1.4.0";
const char* const kSysLocation = ".1.3.6.1.2.1.1.6.0";
// A table column without an instance, used as the root of walks.
const char* const kIfDescr = ".1.3.6.1.2.1.2.2.1.2";

class SnmpRequestTest : public ::testing::Test {
 protected:
  // Loads the test MIB once, before any test, so result names come back in the symbolic form the
  // cases expect.
  static void SetUpTestSuite() { loadSnmpTestMib(); }
  void SetUp() override {
    // Every test talks to the shared agent; if it did not start, its error text explains why.
    ASSERT_TRUE(agent().running()) << agent().error();
  }

  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }

  // The default empty identifier leaves m_strOid unset for the list tests, which fill m_arrOids
  // instead.
  static CSNMPObject recordFor(const std::string& oid = {}) {
    CSNMPObject r;
    r.m_strAgent = agent().peer();
    r.m_strReadCommunity = agent().readCommunity();
    r.m_strWriteCommunity = agent().writeCommunity();
    r.m_strOid = oid;
    return r;
  }

  // What snmpget prints for the identifiers, in order.
  static std::vector<std::string> referenceValues(const std::vector<std::string>& oids) {
    std::vector<std::pair<std::string, std::string>> lines;
    // EXPECT rather than ASSERT: on failure fewer values come back, and a caller's at(0) then
    // throws std::out_of_range.
    EXPECT_TRUE(netsnmp::run("snmpget", agent().peer(), agent().readCommunity(), oids, &lines));
    std::vector<std::string> values;
    // Strips the tool's quoting so the text compares equal to m_strValue.
    for (const auto& [oid, value] : lines) values.push_back(netsnmp::unquote(value));
    return values;
  }

  testsupport::SessionTransports sessions_;
};

// A fresh record is all empty, with type 0 and mode 1.
TEST_F(SnmpRequestTest, NewRecordDefaults) {
  CSNMPObject r;
  EXPECT_TRUE(r.m_strOid.empty() && r.m_strResultOid.empty() && r.m_strAgent.empty() && r.m_strValue.empty());
  EXPECT_TRUE(r.m_strReadCommunity.empty() && r.m_strWriteCommunity.empty() && r.m_strSetValue.empty());
  EXPECT_TRUE(r.m_strCollected.empty() && r.m_arrOids.empty() && r.m_arrValues.empty());
  EXPECT_EQ(r.m_nType, 0);
  EXPECT_EQ(r.m_nMode, 1);
}

TEST_F(SnmpRequestTest, GetAndGetNextFillNameValueAndTypeUnderEveryProfile) {
  const std::string sysDescr = referenceValues({kSysDescr}).at(0);
  ASSERT_FALSE(sysDescr.empty());
  struct Case {
    int kind;
    const char* oid;
    const char* resultOid;
    int type;
  } requests[] = {
      {SNMP_KIND_GET, kSysDescr, ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", 0x04},
      {SNMP_KIND_GETNEXT, ".1.3.6.1.2.1.1.1", ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", 0x04},
      {SNMP_KIND_GETNEXT, kSysDescr, ".iso.org.dod.internet.mgmt.mib-2.system.sysObjectID.0", 0x06},
  };
  // Each of the four profiles runs all three requests. A get-next on the sysDescr column lands on
  // sysDescr.0, and a get-next on sysDescr.0 lands on sysObjectID.0.
  for (auto profile : {SnmpRequestProfile::Standard, SnmpRequestProfile::Browser, SnmpRequestProfile::ProbeFast,
                       SnmpRequestProfile::ProbeThorough}) {
    for (const auto& c : requests) {
      CSNMPObject r = recordFor(c.oid);
      ASSERT_EQ(SnmpRequest(r, c.kind, profile), SNMP_RESULT_OK) << c.oid;
      EXPECT_EQ(r.m_strResultOid, c.resultOid);
      EXPECT_EQ(r.m_nType, c.type);
      // Only the sysDescr rows have type 0x04; the other row is checked against sysObjectID as
      // snmpget reads it.
      const std::string expected = c.type == 0x04 ? sysDescr : referenceValues({kSysObjectId}).at(0);
      EXPECT_EQ(r.m_strValue, expected) << c.oid;
    }
  }
}

// Each operation must open exactly one session, with its profile's timeout and retries. Standard
// and get-list take 4000 ms with 2 retries, and browser 4000 ms with 3. The fast probe takes 1000
// ms with 1, the thorough probe 3000 ms with 3, and the list 3000 ms with 2. Only the set uses the
// write community.
TEST_F(SnmpRequestTest, EachOperationOpensItsSessionWithItsProfile) {
  sessions_.setRecording(true);
  struct Case {
    const char* what;
    std::function<int(CSNMPObject&)> run;
    int timeoutMs;
    int retries;
    bool writeCommunity;
  } cases[] = {
      {"standard get", [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, 4000, 2, false},
      {"browser get", [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET, SnmpRequestProfile::Browser); },
       4000, 3, false},
      {"fast probe", [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET, SnmpRequestProfile::ProbeFast); },
       1000, 1, false},
      {"thorough probe",
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET, SnmpRequestProfile::ProbeThorough); }, 3000, 3,
       false},
      {"browser set",
       [](CSNMPObject& r) {
         r.m_nType = 0x04;
         r.m_strSetValue = "profile test";
         r.m_strOid = kSysContact;
         return SnmpRequest(r, SNMP_KIND_SET, SnmpRequestProfile::Browser);
       },
       4000, 3, true},
      {"list", [](CSNMPObject& r) { return SnmpRequestList(r, SNMP_KIND_GET); }, 3000, 2, false},
      {"get list", [](CSNMPObject& r) { return SnmpGetList(r, SNMP_KIND_GET); }, 4000, 2, false},
      {"walk", [](CSNMPObject& r) { return SnmpWalkCollect(r); }, 4000, 2, false},
  };
  for (const auto& c : cases) {
    sessions_.reset();
    // Recording is switched on again after the reset, so each case sees its own open alone.
    sessions_.setRecording(true);
    CSNMPObject r = recordFor(kSysDescr);
    // The list operations read m_arrOids; the single ones read m_strOid.
    r.m_arrOids = {kSysDescr};
    EXPECT_EQ(c.run(r), SNMP_RESULT_OK) << c.what;
    auto opens = sessions_.recordedOpens();
    ASSERT_EQ(opens.size(), 1u) << c.what;
    EXPECT_EQ(opens[0].agent, agent().peer()) << c.what;
    EXPECT_EQ(opens[0].timeoutMs, c.timeoutMs) << c.what;
    EXPECT_EQ(opens[0].retries, c.retries) << c.what;
    EXPECT_EQ(opens[0].community, c.writeCommunity ? agent().writeCommunity() : agent().readCommunity()) << c.what;
  }
}

TEST_F(SnmpRequestTest, ListRequestsAnswerInRequestOrder) {
  // Deliberately not in tree order, so the answers must follow the request order. sysUpTime comes
  // last.
  const std::vector<std::string> oids = {kSysLocation, kSysDescr, kSysContact, ".1.3.6.1.2.1.1.3.0"};
  // snmpd's uptime moves on between two reads: compare it by its type only.
  std::vector<std::string> expected = referenceValues({kSysLocation, kSysDescr, kSysContact});

  // The unary plus turns each captureless lambda into a plain function pointer, so both share one
  // type in the list.
  for (auto op : {+[](CSNMPObject& r) { return SnmpRequestList(r, SNMP_KIND_GET); },
                  +[](CSNMPObject& r) { return SnmpGetList(r, SNMP_KIND_GETNEXT); }}) {
    CSNMPObject r = recordFor();
    r.m_arrOids = oids;
    // A stale entry must be replaced, not appended to: the size check below expects exactly four.
    r.m_arrValues = {"left over"};
    ASSERT_EQ(op(r), SNMP_RESULT_OK);
    ASSERT_EQ(r.m_arrValues.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(r.m_arrValues.begin(), r.m_arrValues.begin() + 3), expected);
    // Time ticks are rendered starting with '('.
    EXPECT_EQ(r.m_arrValues[3].front(), '(') << "time ticks text: " << r.m_arrValues[3];
    EXPECT_EQ(r.m_strOid, oids.back()) << "each entry passes through m_strOid";
  }

  CSNMPObject next = recordFor();
  // Get-next on two column prefixes must give the values of sysDescr.0 and the .5.0 instance.
  next.m_arrOids = {".1.3.6.1.2.1.1.1", ".1.3.6.1.2.1.1.5"};
  ASSERT_EQ(SnmpRequestList(next, SNMP_KIND_GETNEXT), SNMP_RESULT_OK);
  EXPECT_EQ(next.m_arrValues, referenceValues({kSysDescr, ".1.3.6.1.2.1.1.5.0"}));
}

TEST_F(SnmpRequestTest, SetWithTheWriteCommunityIsReadBack) {
  CSNMPObject set = recordFor(kSysContact);
  set.m_nType = 0x04;
  // The value is read back afterwards both through the layer and through snmpget.
  set.m_strSetValue = "Operator on duty <noc@example.net>";
  set.m_strValue = "untouched";
  ASSERT_EQ(SnmpRequest(set, SNMP_KIND_SET, SnmpRequestProfile::Browser), SNMP_RESULT_OK);
  // A set leaves m_strValue and m_nType as they were.
  EXPECT_EQ(set.m_strValue, "untouched") << "a set shows nothing of its answer";
  EXPECT_EQ(set.m_nType, 0x04);

  CSNMPObject get = recordFor(kSysContact);
  ASSERT_EQ(SnmpRequest(get, SNMP_KIND_GET, SnmpRequestProfile::Browser), SNMP_RESULT_OK);
  EXPECT_EQ(get.m_strValue, set.m_strSetValue);
  EXPECT_EQ(referenceValues({kSysContact}).at(0), set.m_strSetValue);
}

TEST_F(SnmpRequestTest, FailuresGiveTheirCodes) {
  // A local UDP port that never answers.
  testsupport::SilentUdpPort silent;
  struct Case {
    const char* what;
    std::function<void(CSNMPObject&)> prepare;
    std::function<int(CSNMPObject&)> run;
    int code;
    bool sendsNothing;
  } cases[] = {
      {"set refused: read-only object",
       [](CSNMPObject& r) { r.m_strOid = kSysDescr; r.m_nType = 0x04; r.m_strSetValue = "x"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_SET); }, SNMP_RESULT_NO_ANSWER, false},
      {"set refused: read community only",
       [](CSNMPObject& r) {
         r.m_strOid = kSysContact; r.m_nType = 0x04; r.m_strSetValue = "x";
         // A set sent with the read community.
         r.m_strWriteCommunity = r.m_strReadCommunity;
       },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_SET); }, SNMP_RESULT_NO_ANSWER, false},
      {"set of a wrong type", [](CSNMPObject& r) { r.m_strOid = kSysContact; r.m_nType = 0x02; r.m_strSetValue = "5"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_SET); }, SNMP_RESULT_NO_ANSWER, false},
      {"get answered noSuchName", [](CSNMPObject& r) { r.m_strOid = ".1.3.6.1.2.1.1.99.0"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, SNMP_RESULT_NO_ANSWER, false},
      {"wrong community", [](CSNMPObject& r) { r.m_strOid = kSysDescr; r.m_strReadCommunity = "wrong"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, SNMP_RESULT_NO_ANSWER, false},
      {"silent agent", [&](CSNMPObject& r) { r.m_strOid = kSysDescr; r.m_strAgent = "127.0.0.1:" + std::to_string(silent.port()); },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, SNMP_RESULT_NO_ANSWER, false},
      {"identifier text that does not convert", [](CSNMPObject& r) { r.m_strOid = "sysDescr.0"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, SNMP_RESULT_BAD_OID, true},
      {"one bad identifier of a list", [](CSNMPObject& r) { r.m_arrOids = {kSysDescr, ".1.3..6", kSysContact}; },
       [](CSNMPObject& r) { return SnmpRequestList(r, SNMP_KIND_GET); }, SNMP_RESULT_BAD_OID, true},
      {"bad walk root", [](CSNMPObject& r) { r.m_strOid = "ifDescr"; },
       [](CSNMPObject& r) { return SnmpWalkCollect(r); }, SNMP_RESULT_BAD_OID, true},
      {"set value that does not convert",
       [](CSNMPObject& r) { r.m_strOid = ".1.3.6.1.2.1.2.2.1.7.1"; r.m_nType = 0x02; r.m_strSetValue = "up"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_SET); }, SNMP_RESULT_BAD_VALUE, true},
      {"set of a type without text form",
       [](CSNMPObject& r) { r.m_strOid = kSysContact; r.m_nType = 0x44; r.m_strSetValue = "x"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_SET); }, SNMP_RESULT_BAD_VALUE, true},
      {"agent that cannot be opened", [](CSNMPObject& r) { r.m_strOid = kSysDescr; r.m_strAgent = "127.0.0.1:0"; },
       [](CSNMPObject& r) { return SnmpRequest(r, SNMP_KIND_GET); }, SNMP_RESULT_NO_SESSION, true},
  };
  for (const auto& c : cases) {
    sessions_.reset();
    sessions_.setRecording(true);
    // This keeps the unanswered cases short: each try waits only 150 ms.
    sessions_.setTryTimeout(150);  // the wrong community and the silent agent never answer
    CSNMPObject r = recordFor();
    c.prepare(r);
    // Every failure must leave m_arrValues as it was.
    r.m_arrValues = {"kept"};
    EXPECT_EQ(c.run(r), c.code) << c.what;
    EXPECT_EQ(r.m_arrValues, std::vector<std::string>{"kept"}) << c.what;
    // These failures are found before anything is sent. All except the session failure are also
    // found before a session is opened.
    if (c.sendsNothing) {
      EXPECT_EQ(sessions_.datagramsSent(), 0u) << c.what;
      if (c.code != SNMP_RESULT_NO_SESSION) {
        EXPECT_TRUE(sessions_.recordedOpens().empty()) << c.what;
      }
    }
  }
}

// A close failure turns the code into SNMP_RESULT_CLOSE_FAILED both after a successful get and
// after a failed list. The get's value is still filled in.
TEST_F(SnmpRequestTest, AFailedCloseReplacesTheRequestsCode) {
  CSNMPObject get = recordFor(kSysDescr);
  sessions_.failNextCloses(1);
  EXPECT_EQ(SnmpRequest(get, SNMP_KIND_GET), SNMP_RESULT_CLOSE_FAILED);
  EXPECT_FALSE(get.m_strValue.empty()) << "the answer was taken before the close";

  CSNMPObject walk = recordFor(kIfDescr);
  sessions_.failNextCloses(1);
  EXPECT_EQ(SnmpWalkCollect(walk), SNMP_RESULT_CLOSE_FAILED);

  CSNMPObject list = recordFor();
  list.m_arrOids = {".1.3.6.1.2.1.1.99.0"};
  sessions_.failNextCloses(1);
  EXPECT_EQ(SnmpRequestList(list, SNMP_KIND_GET), SNMP_RESULT_CLOSE_FAILED) << "replaces 4 as well";
}

TEST_F(SnmpRequestTest, WalkCollectsTheInterfaceDescriptionsAsSnmpwalkShowsThem) {
  std::vector<std::pair<std::string, std::string>> lines;
  ASSERT_TRUE(netsnmp::run("snmpwalk", agent().peer(), agent().readCommunity(), {kIfDescr}, &lines));
  ASSERT_FALSE(lines.empty());
  std::string expected;
  for (const auto& [oid, value] : lines) {
    // Each row becomes the last arc of its name, " - ", the value and a newline. For example,
    // ifDescr.2 with value "eth0" becomes "2 - eth0\n".
    expected += oid.substr(oid.rfind('.') + 1) + " - " + netsnmp::unquote(value) + "\n";
  }
  CSNMPObject r = recordFor(kIfDescr);
  ASSERT_EQ(SnmpWalkCollect(r), SNMP_RESULT_OK);
  EXPECT_EQ(r.m_strCollected, expected);
  // A walk leaves mode 3 in the record.
  EXPECT_EQ(r.m_nMode, 3);
}

TEST_F(SnmpRequestTest, WalkEndsAtTheSubtreeOrTheViewWithNothingCollected) {
  // A missing subtree, a leaf instance with nothing below it, and a name past the agent's view.
  // Each gives OK with nothing collected.
  for (const char* root : {".1.3.6.1.2.1.1.99", ".1.3.6.1.2.1.1.1.0", ".2.99"}) {
    CSNMPObject r = recordFor(root);
    EXPECT_EQ(SnmpWalkCollect(r), SNMP_RESULT_OK) << root;
    EXPECT_EQ(r.m_strCollected, "") << root;
  }
}

// A walk on a worker thread whose stop was requested (a sweep being
// stopped) ends at once: its request is abandoned, as an unanswered one.
TEST_F(SnmpRequestTest, WalkEndsAtOnceWhenItsThreadIsStopped) {
  std::stop_source stop;
  // The stop is requested before the walk starts, so its first request is already abandoned.
  stop.request_stop();
  SnmpAbandonScope abandon(stop.get_token());
  CSNMPObject stopped = recordFor(kIfDescr);
  EXPECT_EQ(SnmpWalkCollect(stopped), SNMP_RESULT_NO_ANSWER);
  EXPECT_EQ(stopped.m_strCollected, "");
}

TEST_F(SnmpRequestTest, WalkStopsWhenTheAgentDoesNotAdvance) {
  // One agent answers each get-next with the name asked plus ".1" twice,
  // then with the name asked; the other goes back to the root after one row.
  // Either would keep a walk going forever.
  struct Case {
    const char* what;
    std::function<ber::Oid(const ber::Oid& asked, int row)> answer;
    size_t rows;
  } cases[] = {
      {"same name again", [](const ber::Oid& asked, int row) {
         ber::Oid next = asked;
         // For "same name again", rows 1 and 2 append .1 to the asked name, and row 3 returns the
         // asked name itself: two rows are kept, then the walk gives NO_ANSWER.
         if (row < 3) next.push_back(1);
         return next;
       }, 2},
      {"earlier name", [](const ber::Oid& asked, int row) {
         ber::Oid next = asked;
         // For "earlier name", row 2 asks for ifDescr.1 and gets ifDescr back, a name before it:
         // one row is kept.
         if (row < 2) next.push_back(1); else next.pop_back();
         return next;
       }, 1},
  };
  for (const auto& c : cases) {
    int row = 0;
    // The agent's own request count is ignored; the captured row counter drives the script.
    ScriptedAgent looping([&](const ber::Message& request, int) {
      ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, "row"));
      // Only the first binding's name is replaced; the value stays "row".
      answer.bindings[0].oid = c.answer(request.bindings[0].oid, ++row);
      return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
    });
    CSNMPObject r = recordFor(kIfDescr);
    r.m_strAgent = looping.agentText();
    EXPECT_EQ(SnmpWalkCollect(r), SNMP_RESULT_NO_ANSWER) << c.what;
    EXPECT_EQ(size_t(std::count(r.m_strCollected.begin(), r.m_strCollected.end(), '\n')), c.rows) << c.what;
  }
}

}  // namespace

namespace {

// An agent whose ifDescr never ends (ifDescr.1, .2, ... each a value of
// `valueBytes` bytes), answering each request after `delay`, falling silent
// after `silentAfter` rows (< 0: never), or ending its table after
// `tableRows` rows (< 0: never).
ScriptedAgent::Behaviour EndlessInterfaces(size_t valueBytes, std::chrono::milliseconds delay, int silentAfter,
                                           int tableRows) {
  // The next index is the last arc plus one when the asked name is root plus one arc, and 1
  // otherwise. So ifDescr gives ifDescr.1 and ifDescr.4 gives ifDescr.5. With tableRows 5, asking
  // ifDescr.5 gives next 6, which moves the name to the column after the subtree.
  return [=](const ber::Message& request, int seen) {
    std::vector<ScriptedAgent::Reply> none;
    // Silence is decided before the delay, so a silent agent answers nothing at once.
    if (silentAfter >= 0 && seen >= silentAfter) return none;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    const ber::Oid root{1, 3, 6, 1, 2, 1, 2, 2, 1, 2};
    const ber::Oid& asked = request.bindings.at(0).oid;
    const uint32_t next = asked.size() == root.size() + 1 ? asked.back() + 1 : 1;
    ber::Oid name = root;
    if (tableRows >= 0 && next > static_cast<uint32_t>(tableRows))
      name.back() += 1;  // ifType: after the subtree
    else
      name.push_back(next);
    ber::Message answer =
        ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, std::string(valueBytes, 'x')));
    // Only one binding is kept in the answer.
    answer.bindings.resize(1);
    answer.bindings[0].oid = name;
    return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
  };
}

// However long the agent keeps answering, the walk ends at the first bound
// it reaches, with the rows read until then; an agent that ends its table
// exactly at the rows' bound gave the whole table.
TEST_F(SnmpRequestTest, WalkStopsAtItsBoundsWithTheRowsReadUntilThen) {
  using namespace std::chrono_literals;
  // Long enough that no case other than the two timed ones reaches the time bound.
  constexpr auto kLong = std::chrono::hours(1);
  const struct {
    const char* what;
    ScriptedAgent::Behaviour agent;
    SnmpWalkBounds bounds;
    SnmpWalkEnd end;
    size_t rows;  // collected; SIZE_MAX: at least one
  } cases[] = {
      {"rows", EndlessInterfaces(4, 0ms, -1, -1), {5, SIZE_MAX, kLong}, SnmpWalkEnd::RowBound, 5},
      {"a table as long as the rows' bound", EndlessInterfaces(4, 0ms, -1, 5), {5, SIZE_MAX, kLong},
       SnmpWalkEnd::Complete, 5},
      {"bytes", EndlessInterfaces(1000, 0ms, -1, -1), {SIZE_MAX, 2500, kLong}, SnmpWalkEnd::ByteBound, 2},
      {"time, the agent answering slowly", EndlessInterfaces(4, 20ms, -1, -1), {SIZE_MAX, SIZE_MAX, 300ms},
       SnmpWalkEnd::TimeBound, SIZE_MAX},
      // The request waiting at the deadline is abandoned, not waited out.
      {"time, the agent falling silent", EndlessInterfaces(4, 0ms, 2, -1), {SIZE_MAX, SIZE_MAX, 300ms},
       SnmpWalkEnd::TimeBound, 2},
  };
  for (const auto& c : cases) {
    ScriptedAgent endless(c.agent);
    CSNMPObject r = recordFor(kIfDescr);
    r.m_strAgent = endless.agentText();
    SnmpWalkEnd end = SnmpWalkEnd::Complete;
    // Reaching a bound is still SNMP_RESULT_OK; only the end value tells which bound ended the
    // walk.
    EXPECT_EQ(SnmpWalkCollect(r, c.bounds, &end), SNMP_RESULT_OK) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
    const size_t rows = size_t(std::count(r.m_strCollected.begin(), r.m_strCollected.end(), '\n'));
    if (c.rows == SIZE_MAX) {
      EXPECT_GE(rows, 1u) << c.what;
    } else {
      EXPECT_EQ(rows, c.rows) << c.what;
    }
    // The collected text never passes the byte bound. With SIZE_MAX this holds trivially.
    EXPECT_LE(r.m_strCollected.size(), c.bounds.bytes) << c.what;
  }
  // The probes' own bounds hold the walk of an endless agent too.
  ScriptedAgent endless(EndlessInterfaces(4, 0ms, -1, -1));
  CSNMPObject r = recordFor(kIfDescr);
  r.m_strAgent = endless.agentText();
  SnmpWalkEnd end = SnmpWalkEnd::Complete;
  // Against an endless agent, the probes' row bound is the one reached first.
  EXPECT_EQ(SnmpWalkCollect(r, kSnmpProbeWalkBounds, &end), SNMP_RESULT_OK);
  EXPECT_EQ(end, SnmpWalkEnd::RowBound);
  EXPECT_EQ(size_t(std::count(r.m_strCollected.begin(), r.m_strCollected.end(), '\n')), kSnmpProbeWalkBounds.rows);
}

}  // namespace
