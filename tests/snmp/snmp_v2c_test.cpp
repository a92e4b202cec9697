// Version 2c in the GUI's SNMP access: the version memory of agents (v2c
// asked first, v1 when 2c gets no answer, remembered and kept in its file),
// the subtree walk by getbulk against the v1 walk, Counter64 and exception
// values through the session layer, and utilization by the 64-bit counters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/netsnmp_tools.h"
#include "snmp/probes/counter_point.h"
#include "snmp/probes/hc_utilization.h"
#include "snmp/request/agent_versions.h"
#include "snmp/request/snmp_request.h"
#include "snmp/request/subtree_walk.h"
#include "snmp/snmp_test_mib.h"
#include "support/scripted_agent.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SnmpdFixture;

class SnmpV2cTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loadSnmpTestMib(); }
  void SetUp() override {
    ASSERT_TRUE(agent().running()) << agent().error();
    std::string pattern = (fs::temp_directory_path() / "agent-versions-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/" + CAgentVersions::kFileName;
  }
  void TearDown() override {
    CAgentVersions::Instance().Reset();
    fs::remove_all(dir_);
  }
  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }
  std::string fileText() const {
    std::stringstream s;
    s << std::ifstream(file_).rdbuf();
    return s.str();
  }
  std::string dir_, file_;
  testsupport::SessionTransports sessions_;
};

// An agent that speaks version 1 only: version-2c requests go unanswered.
ScriptedAgent::Behaviour versionOneOnly() {
  return [](const ber::Message& request, int) -> std::vector<ScriptedAgent::Reply> {
    if (request.version != ber::kVersion1) return {};
    return {{ScriptedAgent::encode(ScriptedAgent::answerTo(request, ber::Value::makeInteger(7)))}};
  };
}

TEST_F(SnmpV2cTest, FirstContactFindsTheVersionAndRemembersIt) {
  ASSERT_TRUE(CAgentVersions::Instance().Load(file_));  // no file yet: empty memory
  sessions_.setTryTimeout(300);
  ScriptedAgent v1only(versionOneOnly());

  CSNMPObject r;
  r.m_strAgent = v1only.agentText();
  r.m_strReadCommunity = "public";
  r.m_strOid = ".1.3.6.1.2.1.1.7.0";
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(r.m_strValue, "7");
  // One try in 2c (which the agent cannot even read), then one in 1; from
  // now on version 1 at once.
  EXPECT_EQ(sessions_.datagramsSent(), 2u);  // 2c once, without the profile's retries
  ASSERT_EQ(v1only.requestsSeen(), 1);
  EXPECT_EQ(v1only.requests()[0].version, ber::kVersion1);
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(sessions_.datagramsSent(), 3u);
  EXPECT_EQ(v1only.requestsSeen(), 2);

  // net-snmp's agent answers version 2c.
  CSNMPObject s;
  s.m_strAgent = agent().peer();
  s.m_strReadCommunity = agent().readCommunity();
  s.m_strOid = ".1.3.6.1.2.1.1.1.0";
  ASSERT_EQ(SnmpRequest(s, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(CAgentVersions::Instance().Find(agent().peer()), (CAgentVersions::Entry{SNMP_VERSION_2C, false}));

  // Both kept in the file, and read back by the next run.
  std::vector<std::string> kept = {agent().peer() + " 2c found", v1only.agentText() + " 1 found"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(fileText(), "Oidscope agent versions 1\n" + kept[0] + "\n" + kept[1] + "\n");
  CAgentVersions::Instance().Reset();
  ASSERT_TRUE(CAgentVersions::Instance().Load(file_));
  EXPECT_EQ(CAgentVersions::Instance().Find(v1only.agentText()), (CAgentVersions::Entry{SNMP_VERSION_1, false}));

  // An agent that answers nothing is not remembered.
  testsupport::SilentUdpPort silent;
  CSNMPObject q;
  q.m_strAgent = "127.0.0.1:" + std::to_string(silent.port());
  q.m_strOid = ".1.3.6.1.2.1.1.1.0";
  sessions_.reset();
  sessions_.setTryTimeout(100);
  EXPECT_EQ(SnmpRequest(q, SNMP_KIND_GET, SnmpRequestProfile::ProbeThorough), SNMP_RESULT_NO_ANSWER);
  EXPECT_FALSE(CAgentVersions::Instance().Find(q.m_strAgent).has_value());
  EXPECT_EQ(sessions_.datagramsSent(), 1u + 4u);  // 2c once, then 1 with its 3 retries
  EXPECT_EQ(silent.drain(), 5);
}

TEST_F(SnmpV2cTest, ForcedVersionWinsAndFindingIsOffUntilLoaded) {
  ScriptedAgent any([](const ber::Message& request, int) {
    return std::vector<ScriptedAgent::Reply>{
        {ScriptedAgent::encode(ScriptedAgent::answerTo(request, ber::Value::makeInteger(1)))}};
  });
  CSNMPObject r;
  r.m_strAgent = any.agentText();
  r.m_strOid = ".1.3.6.1.2.1.1.7.0";
  // Without the memory every request is version 1, as it always was.
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  ASSERT_EQ(any.requestsSeen(), 1);
  EXPECT_EQ(any.requests()[0].version, ber::kVersion1);

  // The scripted agent decodes only version 1, so a version-2c request of a
  // forced agent is never answered there: the force is what went out.
  ASSERT_TRUE(CAgentVersions::Instance().Load(file_));
  CAgentVersions::Instance().Force(any.agentText(), SNMP_VERSION_1);
  CAgentVersions::Instance().Remember(any.agentText(), SNMP_VERSION_2C);  // finding never replaces a force
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(any.requests().back().version, ber::kVersion1);
  EXPECT_EQ(fileText(), "Oidscope agent versions 1\n" + any.agentText() + " 1 forced\n");

  CAgentVersions::Instance().Forget(any.agentText());
  EXPECT_EQ(fileText(), "Oidscope agent versions 1\n");
}

TEST_F(SnmpV2cTest, DamagedVersionFileIsIgnored) {
  const std::vector<std::string> damaged = {
      "",                                                      // no header
      "Oidscope agent versions 1\n10.0.0.1 3 found\n",         // no such version
      "Oidscope agent versions 1\n10.0.0.1 2c maybe\n",        // neither found nor forced
      "Oidscope agent versions 1\n10.0.0.1 2c found extra\n",  // a field too many
      "Oidscope agent versions 1\n10.0.0.1\n",                 // fields missing
      "Oidscope agent versions 1\n" + std::string(300, 'a') + " 1 found\n",  // agent text too long
      std::string(CAgentVersions::kMaxFileBytes + 1, '\n'),
      std::string("Oidscope agent versions 1\n\xff\x00\x01 1 found\n", 37),
  };
  for (const std::string& text : damaged) {
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(CAgentVersions::Instance().Load(file_)) << text.substr(0, 60);
    EXPECT_FALSE(CAgentVersions::Instance().Find("10.0.0.1").has_value());
  }
  // Blank lines and line ends of either kind are no damage.
  std::ofstream(file_, std::ios::binary | std::ios::trunc)
      << "Oidscope agent versions 1\r\n\n10.0.0.1 2c forced\r\n  \n10.0.0.3 1 found\n";
  EXPECT_TRUE(CAgentVersions::Instance().Load(file_));
  EXPECT_EQ(CAgentVersions::Instance().Find("10.0.0.1"), (CAgentVersions::Entry{SNMP_VERSION_2C, true}));
  EXPECT_EQ(CAgentVersions::Instance().Find("10.0.0.3"), (CAgentVersions::Entry{SNMP_VERSION_1, false}));
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "garbage";
  EXPECT_FALSE(CAgentVersions::Instance().Load(file_));

  // The next change replaces the damaged file with a sound one.
  CAgentVersions::Instance().Force("10.0.0.2", SNMP_VERSION_2C);
  EXPECT_EQ(fileText(), "Oidscope agent versions 1\n10.0.0.2 2c forced\n");
  EXPECT_TRUE(CAgentVersions::Instance().Load(file_));
}

struct WalkedRow {
  std::string name;
  uint8_t type;
  bool operator==(const WalkedRow&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const WalkedRow& r) { return o << r.name << " " << int(r.type); }
};

// Tables whose rows differ from one client to the next: the UDP sockets and
// the processes of the host (each client is one of them).
bool clientDependent(const std::string& name) {
  for (const char* prefix : {".1.3.6.1.2.1.7.5.", ".1.3.6.1.2.1.7.7.", ".1.3.6.1.2.1.25.4.", ".1.3.6.1.2.1.25.5."})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<WalkedRow> walkRows(const std::string& peer, int version, const char* root, int* requests) {
  std::vector<WalkedRow> rows;
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(peer.c_str(), SnmpdFixture::shared().readCommunity().c_str(), 4000, 2);
  EXPECT_NE(session, nullptr);
  SnmpMgrSetVersion(session, version);
  AsnObjectIdentifier rootOid{0, nullptr};
  EXPECT_TRUE(SnmpMgrStrToOid(root, &rootOid));
  {
    CSubtreeWalk walk(session, peer);
    EXPECT_TRUE(walk.Start(rootOid));
    const SnmpVarBind* row = nullptr;
    CSubtreeWalk::Step step;
    while ((step = walk.Next(&row)) == CSubtreeWalk::Step::Row) {
      char* text = nullptr;
      EXPECT_TRUE(SnmpMgrOidToStr(&row->name, &text));
      if (!clientDependent(text)) rows.push_back({text, row->value.asnType});
      SnmpUtilMemFree(text);
    }
    EXPECT_EQ(step, CSubtreeWalk::Step::End);
    *requests = walk.Requests();
  }
  SnmpUtilOidFree(&rootOid);
  SnmpMgrClose(session);
  return rows;
}

TEST_F(SnmpV2cTest, BulkWalkGivesTheRowsOfTheGetNextWalk) {
  for (const char* root : {".1.3.6.1.6.3", ".1.3.6.1.2.1.2", ".1.3.6.1.2.1.1.1", ".1.3.6.1.2.1.1.1.0"}) {
    SCOPED_TRACE(root);
    int v1Requests = 0, bulkRequests = 0;
    const auto v1 = walkRows(agent().peer(), SNMP_VERSION_1, root, &v1Requests);
    const auto bulk = walkRows(agent().peer(), SNMP_VERSION_2C, root, &bulkRequests);
    EXPECT_EQ(bulk, v1);
    if (v1.size() > 100) {
      EXPECT_LE(bulkRequests, 2 + static_cast<int>(v1.size()) / CSubtreeWalk::kBulkRepetitions);
    }
  }
  // The v2c walk of the whole agent ends at the end of its view: every row
  // that snmpbulkwalk lists, in its order.
  int requests = 0;
  const auto all = walkRows(agent().peer(), SNMP_VERSION_2C, ".1", &requests);
  std::string listed;
  const std::string conf = dir_ + "/conf";
  fs::create_directories(conf);
  ASSERT_EQ(testsupport::runProgram({"snmpbulkwalk", "-v2c", "-Cr50", "-On", "-Oq", "-m", "", "-M", dir_, "-c",
                                     agent().readCommunity(), agent().peer(), ".1"},
                                    &listed, {"SNMPCONFPATH=" + conf}),
            0);
  std::vector<std::string> theirs;
  std::istringstream in(listed);
  for (std::string line; std::getline(in, line);) {
    // The tool also prints the end of the view, under the last name.
    if (line.find("No more variables left in this MIB View") != std::string::npos) continue;
    if (!line.empty() && line[0] == '.' && !clientDependent(line.substr(0, line.find(' '))))
      theirs.push_back(line.substr(0, line.find(' ')));
  }
  for (size_t i = 0; i < std::min(all.size(), theirs.size()); ++i) ASSERT_EQ(all[i].name, theirs[i]) << i;
  ASSERT_EQ(all.size(), theirs.size()) << theirs.back() << " / " << all.back().name;
}

// The walk's stop rules against agents that answer getbulk oddly.
TEST_F(SnmpV2cTest, SubtreeWalkStopsOnOddBulkAnswers) {
  using Reply = ScriptedAgent::Reply;
  const ber::Oid a = {1, 3, 6, 1, 2, 1, 1, 1, 0}, b = {1, 3, 6, 1, 2, 1, 1, 5, 0}, outside = {1, 3, 6, 1, 2, 1, 2, 1, 0};
  // The first row answers the walk's get-next, the others its getbulk.
  auto answer = [](std::vector<ber::VarBind> rows) {
    return [rows](const ber::Message& r, int) {
      ber::Message m = ScriptedAgent::responseTo(r);
      if (r.type == ber::PduType::GetBulk)
        m.bindings.assign(rows.begin() + (rows.empty() ? 0 : 1), rows.end());
      else
        m.bindings.assign(rows.begin(), rows.begin() + (rows.empty() ? 0 : 1));
      return std::vector<Reply>{{ScriptedAgent::encode(m)}};
    };
  };
  const ber::Value text = ber::Value::makeOctets(ber::ValueType::OctetString, "x");
  struct Case {
    const char* what;
    ScriptedAgent::Behaviour behaviour;
    size_t rows;
    CSubtreeWalk::Step end;
  };
  const std::vector<Case> cases = {
      {"leaves the subtree", answer({{a, text}, {b, text}, {outside, text}}), 2, CSubtreeWalk::Step::End},
      {"end of the view", answer({{a, text}, {b, ber::Value::makeNull(ber::ValueType::EndOfMibView)}}), 1,
       CSubtreeWalk::Step::End},
      {"goes backwards", answer({{b, text}, {a, text}}), 1, CSubtreeWalk::Step::Failed},
      {"repeats a name", answer({{a, text}, {a, text}}), 1, CSubtreeWalk::Step::Failed},
      {"empty getbulk answer", answer({{a, text}}), 1, CSubtreeWalk::Step::Failed},
      {"error status", [](const ber::Message& r, int) {
         ber::Message m = ScriptedAgent::responseTo(r);
         m.errorStatus = 5;
         m.errorIndex = 1;
         return std::vector<Reply>{{ScriptedAgent::encode(m)}};
       }, 0, CSubtreeWalk::Step::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedAgent scripted(c.behaviour, ber::kVersion2c);
    LPSNMP_MGR_SESSION session = SnmpMgrOpen(scripted.agentText().c_str(), "public", 1000, 0);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(SnmpMgrSetVersion(session, SNMP_VERSION_2C));
    AsnObjectIdentifier root{0, nullptr};
    ASSERT_TRUE(SnmpMgrStrToOid(".1.3.6.1.2.1.1", &root));
    size_t rows = 0;
    CSubtreeWalk::Step step;
    {
      CSubtreeWalk walk(session, scripted.agentText());
      ASSERT_TRUE(walk.Start(root));
      const SnmpVarBind* row = nullptr;
      while ((step = walk.Next(&row)) == CSubtreeWalk::Step::Row) ++rows;
      EXPECT_EQ(walk.Next(&row), step);  // over stays over
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(step, c.end);
    // The first request of the walk is a get-next (it would find the
    // version); the rest are getbulks of 50 rows.
    const auto requests = scripted.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].type, ber::PduType::GetNext);
    for (size_t i = 1; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].type, ber::PduType::GetBulk);
      EXPECT_EQ(requests[i].maxRepetitions(), CSubtreeWalk::kBulkRepetitions);
    }
    SnmpUtilOidFree(&root);
    SnmpMgrClose(session);
  }

  // getbulk needs a version-2c session and counts of 0 and more.
  ScriptedAgent scripted(answer({}), ber::kAnyVersion);
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(scripted.agentText().c_str(), "public", 200, 0);
  SnmpVarBindList none{nullptr, 0};
  AsnInteger32 status = 0, index = 0;
  EXPECT_FALSE(SnmpMgrRequestBulk(session, 0, 10, &none, &status, &index));
  EXPECT_FALSE(SnmpMgrSetVersion(session, 3));
  EXPECT_EQ(SnmpMgrGetVersion(session), SNMP_VERSION_1);
  ASSERT_TRUE(SnmpMgrSetVersion(session, SNMP_VERSION_2C));
  EXPECT_FALSE(SnmpMgrRequestBulk(session, -1, 10, &none, &status, &index));
  EXPECT_TRUE(SnmpMgrRequestBulk(session, 0, 10, &none, &status, &index));
  EXPECT_EQ(scripted.requestsSeen(), 1);
  SnmpMgrClose(session);
}

TEST_F(SnmpV2cTest, Counter64AndExceptionsThroughTheRequestLayer) {
  ASSERT_TRUE(CAgentVersions::Instance().Load(file_));
  CSNMPObject r;
  r.m_strAgent = agent().peer();
  r.m_strReadCommunity = agent().readCommunity();
  r.m_strOid = ".1.3.6.1.2.1.31.1.1.1.6.1";  // ifHCInOctets of the loopback interface
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(r.m_nType, ASN_COUNTER64);
  std::string printed;
  const std::string conf = dir_ + "/conf";
  fs::create_directories(conf);
  ASSERT_EQ(testsupport::runProgram({"snmpget", "-v2c", "-On", "-Oqv", "-m", "", "-M", dir_, "-c",
                                     agent().readCommunity(), agent().peer(), r.m_strOid},
                                    &printed, {"SNMPCONFPATH=" + conf}),
            0);
  // Our own requests are traffic on the loopback interface: the counter only grows.
  const unsigned long long ours = std::stoull(r.m_strValue), later = std::stoull(printed);
  EXPECT_LE(ours, later);
  EXPECT_GT(ours, 0u);

  // sysDescr has instance 0 only: a failed get, as noSuchName is in
  // version 1, whose record shows the exception.
  r.m_strOid = ".1.3.6.1.2.1.1.1.5";
  ASSERT_EQ(SnmpRequest(r, SNMP_KIND_GET), SNMP_RESULT_NO_ANSWER);
  EXPECT_EQ(r.m_nType, SNMP_EXCEPTION_NOSUCHINSTANCE);
  EXPECT_EQ(r.m_strValue, "No Such Instance currently exists at this OID");
  r.m_arrOids = {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.99.0"};
  r.m_arrValues = {"kept"};
  EXPECT_EQ(SnmpRequestList(r, SNMP_KIND_GET), SNMP_RESULT_NO_ANSWER);
  EXPECT_EQ(r.m_arrValues, std::vector<std::string>{"kept"});
  r.m_arrOids.pop_back();
  ASSERT_EQ(SnmpRequestList(r, SNMP_KIND_GET), SNMP_RESULT_OK);
  EXPECT_EQ(r.m_arrValues.size(), 1u);
}

TEST_F(SnmpV2cTest, Counter64PointsPlotTheirIncrease) {
  CCounterPoint64 point;
  EXPECT_EQ(point.Sample(UINT64_MAX - 5), 0u);  // the first reading only sets the base
  EXPECT_EQ(point.Sample(5), 11u);              // across the 64-bit wrap
  EXPECT_EQ(point.Sample(5'000'000'005ull), 5'000'000'000ull);
  point.Reset();
  EXPECT_EQ(point.Sample(7), 0u);

  const std::vector<std::pair<std::string, bool>> texts = {
      {"18446744073709551615", true}, {"0", true},  {"18446744073709551616", false}, {"", false},
      {"-1", false}, {"12 ", false}, {"No Such Instance currently exists at this OID", false}};
  for (const auto& [text, good] : texts) {
    uint64_t v = 42;
    EXPECT_EQ(ParseCounterText(text, &v), good) << text;
    if (!good) { EXPECT_EQ(v, 42u); }
  }
  uint64_t v = 0;
  ASSERT_TRUE(ParseCounterText("18446744073709551615", &v));
  EXPECT_EQ(v, UINT64_MAX);
}

TEST_F(SnmpV2cTest, UtilizationByTheHighCapacityCounters) {
  // The arithmetic: 10 Gb/s over 10 s carries 12.5 GB; 2.5 GB in and out
  // past the 32-bit range, across a 64-bit wrap, is 20 %.
  CHcTrafficSample s;
  s.speedMbps = 10000;
  s.curIn = UINT64_MAX - 999;
  s.curOut = 6'000'000'000ull;
  s.curTime = 100;
  EXPECT_EQ(ComputeHcUtilization(s, 1, 10), 0u);  // first reading sets the base
  s.curIn = 1'250'000'000ull - 1000;
  s.curOut = 6'000'000'000ull + 1'250'000'000ull;
  s.curTime = 110;
  EXPECT_EQ(ComputeHcUtilization(s, 1, 60), 20u);
  EXPECT_EQ(ComputeHcUtilization(s, 0, 10), 20u);  // failed: last figure kept, restart marked
  s.curIn += 125'000'000'000ull;                   // far beyond the link: ignored after a restart...
  s.curTime = 130;
  EXPECT_EQ(ComputeHcUtilization(s, 1, 10), 20u);
  s.curIn += 125'000'000'000ull;                   // ...and above 100 % keeps the previous figure
  s.curTime = 140;
  EXPECT_EQ(ComputeHcUtilization(s, 1, 10), 20u);

  // The loopback interface of net-snmp's agent offers the HC counters in 2c.
  ASSERT_TRUE(CAgentVersions::Instance().Load(file_));
  CSNMPObject r;
  r.m_strAgent = agent().peer();
  r.m_strReadCommunity = agent().readCommunity();
  CMibData sample;
  CHcTrafficSample hc;
  ComputeUtilizationPreferringHc(r, "1", sample, hc, 10);
  ASSERT_EQ(hc.offer, CHcTrafficSample::Offer::Offered);
  EXPECT_GT(hc.curIn, 0u);
  EXPECT_GT(hc.speedMbps, 0u);
  const uint64_t first = hc.curIn;
  const uint32_t figure = ComputeUtilizationPreferringHc(r, "1", sample, hc, 10);
  EXPECT_GE(hc.curIn, first);
  EXPECT_LE(figure, 100u);
  EXPECT_EQ(sample.m_nUtilization, figure);

  // An agent that is forced to version 1 is read by the 32-bit counters.
  CAgentVersions::Instance().Force(agent().peer(), SNMP_VERSION_1);
  CHcTrafficSample v1;
  CMibData v1Sample;
  ComputeUtilizationPreferringHc(r, "1", v1Sample, v1, 10);
  EXPECT_EQ(v1.offer, CHcTrafficSample::Offer::NotOffered);
  EXPECT_GT(v1Sample.m_nCurSpeed, 0u);  // ifSpeed came by the 32-bit path
}

}  // namespace
