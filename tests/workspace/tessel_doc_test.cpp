// The workspace file: byte layouts, the order of work around the pages, and
// what a declined, failed or damaged file does to the file and the lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "workspace/snmp_setting_doc.h"
#include "workspace/tessel_doc.h"
#include "archive_bytes.h"

using namespace archive_bytes;

namespace {

// The two pages as the document sees them: grids of rows and community boxes.
struct FakePages : CWorkspaceAgentsPage, CWorkspaceGraphPage {
  // The document under test reads and writes these lists; the two store hooks refill them from the
  // row vectors.
  CWorkspaceData& data;
  // Receives the two community boxes each time the agent rows are stored.
  CSNMPSettingDoc& settings;
  std::vector<CSNMPAgent> agentRows;
  std::vector<CMonitorData> monitorRows;
  // Copied into settings on store; the storing test checks these exact values arrive there.
  std::string readBox = "rd", writeBox = "wr";
  // Passed to RebuildMonitorList; the polling-rate test sets values outside ten to thirty thousand
  // here.
  int pollingRate = 60;
  // False makes StoreMonitorRows refuse before the monitor list is touched, which the document
  // reports as a declined save.
  bool graphValidates = true;
  // Hook names in the order the document called them, so tests can check both the order and that
  // none ran.
  std::vector<std::string> calls;

  FakePages(CWorkspaceData& d, CSNMPSettingDoc& s) : data(d), settings(s) {}

  void StoreAgentRows() override {
    calls.push_back("StoreAgentRows");
    RebuildAgentList(data.agents, agentRows);
    settings.m_strReadCommunity = readBox;
    settings.m_strWriteCommunity = writeBox;
  }
  void LoadAgentRows() override { calls.push_back("LoadAgentRows"); }
  bool StoreMonitorRows() override {
    calls.push_back("StoreMonitorRows");
    if (!graphValidates) return false;
    RebuildMonitorList(data.monitors, monitorRows, pollingRate);
    return true;
  }
  void LoadMonitorRows() override { calls.push_back("LoadMonitorRows"); }
};

// Every text is non-empty except the host name by default; the IP address decides whether a stored
// row is kept.
CSNMPAgent Agent(const std::string& ip, const std::string& host = "") {
  CSNMPAgent a;
  a.m_nMonitor = 1;
  a.m_nSNMP = 1;
  a.m_strIfDescr = "1 - lo\n2 - eth0\n";
  a.m_strHostName = host;
  a.m_strIPAddress = ip;
  a.m_strReadCommunity = "public";
  a.m_strWriteCommunity = "private";
  a.m_strContact = "ops";
  a.m_strLocation = "rack 4";
  a.m_strDescription = "Linux";
  return a;
}

// The full variable name is an argument because an empty one changes the state the record is
// stored with.
CMonitorData Monitor(const std::string& oid, const std::string& full) {
  CMonitorData m;
  m.m_nGraph = 1;
  m.m_strOid = oid;
  m.m_nType = 65;
  m.m_strMultiInstance = "M";
  m.m_strHostName = "localhost";
  m.m_strIPAddress = "127.0.0.1";
  m.m_strReadCommunity = "public";
  m.m_strVariable = "ifInOctets";
  m.m_strFullVariable = full;
  m.m_strInterface = "1 - lo";
  m.m_strInterfaceChoices = "1 - lo\n";
  m.m_strValue = "42";
  return m;
}

// The fields of an agent as the file holds them, built by hand.
std::string AgentFields(const CSNMPAgent& a) {
  // Two DWords, then eight texts in a fixed order; a field moved in the document's layout must
  // move here too, or every expected byte string differs.
  return DWord(static_cast<uint32_t>(a.m_nMonitor)) + DWord(static_cast<uint32_t>(a.m_nSNMP)) +
         ShortText(a.m_strIfDescr) + ShortText(a.m_strHostName) + ShortText(a.m_strIPAddress) +
         ShortText(a.m_strReadCommunity) + ShortText(a.m_strWriteCommunity) +
         ShortText(a.m_strContact) + ShortText(a.m_strLocation) + ShortText(a.m_strDescription);
}

// storedRate is separate because the file holds the clamped page rate, not the record's own; each
// record ends with an empty text and a zero DWord.
std::string MonitorFields(const CMonitorData& m, int32_t storedRate) {
  return DWord(static_cast<uint32_t>(m.m_nState)) + DWord(static_cast<uint32_t>(m.m_nGraph)) +
         ShortText(m.m_strOid) + DWord(static_cast<uint32_t>(m.m_nType)) +
         ShortText(m.m_strMultiInstance) + ShortText(m.m_strHostName) +
         ShortText(m.m_strIPAddress) + ShortText(m.m_strReadCommunity) +
         ShortText(m.m_strVariable) + ShortText(m.m_strFullVariable) +
         ShortText(m.m_strInterface) + ShortText(m.m_strInterfaceChoices) +
         ShortText(m.m_strValue) + DWord(static_cast<uint32_t>(storedRate)) + ShortText("") +
         DWord(0);
}

// Sixteen zero bytes fill the pending-agent slot of a workspace with no pending agent set.
const std::string kEmptyAgent = std::string(8, '\0') + std::string(8, '\0');
// 0xFFFF tag, a schema word that must be zero (the damaged-file test rewrites it to 1), the name's
// length, then the name with no terminator.
const std::string kAgentClass = Word(0xFFFF) + Word(0) + Word(10) + "CSNMPAgent";
const std::string kMonitorClass = Word(0xFFFF) + Word(0) + Word(12) + "CMonitorData";

// Each test gets a fresh scratch folder and workspace; the document is wired to FakePages in
// SetUp, so every store and load goes through the hooks.
class TesselDocTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  CWorkspaceData data;
  CSNMPSettingDoc settings;
  FakePages pages{data, settings};
  CTesselDoc doc{data};
  std::string path = scratch.file("work.mgt");

  void SetUp() override { doc.SetPages(&pages, &pages); }

  // A failed save fails the test but still returns whatever bytes the file holds.
  std::string Save() {
    const DocResult r = doc.OnSaveDocument(path);
    EXPECT_TRUE(r.ok()) << r.message;
    return ReadFile(path);
  }
};

TEST_F(TesselDocTest, EmptyWorkspaceIsTwentyBytes) {
  // Monitor count, pending-agent slot, agent count: 2 + 16 + 2 bytes.
  EXPECT_EQ(Save(), Word(0) + kEmptyAgent + Word(0));
}

TEST_F(TesselDocTest, OneAgentNoMonitors) {
  pages.agentRows = {Agent("127.0.0.1", "localhost")};
  CSNMPAgent pending = Agent("127.0.0.9");
  data.pending.Set(pending);
  // The pending agent sits between the lists without a class header; the agent list follows with
  // its count and header.
  EXPECT_EQ(Save(), Word(0) + AgentFields(pending) + Word(1) + kAgentClass +
                        AgentFields(pages.agentRows[0]));
}

TEST_F(TesselDocTest, TwoMonitorsAndThreeAgentsShareOneIndexNumbering) {
  pages.monitorRows = {Monitor(".1.3.6.1.2.1.2.2.1.10", "ifInOctets"),
                       Monitor(".1.3.6.1.2.1.2.2.1.16", "ifOutOctets")};
  pages.agentRows = {Agent("127.0.0.1"), Agent("127.0.0.2"), Agent("127.0.0.3")};
  // Only the first object of each class carries the full header; later ones carry a single word
  // instead, and the agent word differs from the monitor word because both lists are numbered in
  // one sequence.
  const std::string expected =
      Word(2) + kMonitorClass + MonitorFields(pages.monitorRows[0], 60) + Word(0x8001) +
      MonitorFields(pages.monitorRows[1], 60) + kEmptyAgent + Word(3) + kAgentClass +
      AgentFields(pages.agentRows[0]) + Word(0x8004) + AgentFields(pages.agentRows[1]) +
      Word(0x8004) + AgentFields(pages.agentRows[2]);
  EXPECT_EQ(Save(), expected);
}

TEST_F(TesselDocTest, LongTextTakesTheWordPrefix) {
  CSNMPAgent a = Agent("127.0.0.1");
  a.m_strDescription = std::string(300, 'd');
  pages.agentRows = {a};
  const std::string bytes = Save();
  // 300 bytes do not fit a one-byte length, so the text gets 0xFF then a two-byte length, low byte
  // first: 0x2C + 0x01 × 256 = 300.
  const std::string tail = Bytes({0xFF, 0x2C, 0x01}) + std::string(300, 'd');
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST_F(TesselDocTest, StoringRebuildsTheListsFromTheGrids) {
  // Rows without an IP address are not stored, whatever else they hold.
  CSNMPAgent noAddress = Agent("");
  pages.agentRows = {Agent("127.0.0.1"), noAddress, Agent("127.0.0.2")};
  // Every record carries the page's polling rate; an empty full name makes a
  // network-performance point.
  CMonitorData perf = Monitor(".1.3.6.1.2.1.2.2.1.1", "");
  CMonitorData plain = Monitor(".1.3.6.1.2.1.1.3", "sysUpTime");
  perf.m_nPollingRate = 11;
  plain.m_nPollingRate = 12;
  pages.monitorRows = {perf, plain};
  pages.pollingRate = 45;
  data.agents.push_back(std::make_unique<CSNMPAgent>(Agent("127.0.0.77")));  // replaced

  Save();
  EXPECT_EQ(pages.calls, (std::vector<std::string>{"StoreAgentRows", "StoreMonitorRows"}));
  EXPECT_EQ(settings.m_strReadCommunity, "rd");
  EXPECT_EQ(settings.m_strWriteCommunity, "wr");

  // A second document over fresh data reads the file back, so the checks see what was stored
  // rather than what stayed in memory.
  CWorkspaceData loaded;
  CTesselDoc reader(loaded);
  ASSERT_TRUE(reader.OnOpenDocument(path).ok());
  ASSERT_EQ(loaded.agents.size(), 2u);
  EXPECT_EQ(*loaded.agents[0], pages.agentRows[0]);
  EXPECT_EQ(*loaded.agents[1], pages.agentRows[2]);
  ASSERT_EQ(loaded.monitors.size(), 2u);
  // perf, with its empty full name, is stored with state 1; plain keeps state 0.
  EXPECT_EQ(loaded.monitors[0]->m_nState, 1);
  EXPECT_EQ(loaded.monitors[1]->m_nState, 0);
  // The page rate 45 overrides the records' own 11 and 12.
  for (const auto& m : loaded.monitors) EXPECT_EQ(m->m_nPollingRate, 45);
}

TEST_F(TesselDocTest, PollingRateOutsideTenToThirtyThousandIsStoredAsThirty) {
  const struct {
    int32_t rate, stored;
  } cases[] = {{9, 30}, {10, 10}, {10000, 10000}, {30000, 30000}, {30001, 30}, {-5, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    pages.monitorRows = {Monitor(".1.3.6.1.2.1.1.3", "sysUpTime")};
    pages.pollingRate = c.rate;
    const std::string bytes = Save();
    const std::string expected = Word(1) + kMonitorClass +
                                 MonitorFields(pages.monitorRows[0], c.stored) + kEmptyAgent +
                                 Word(0);
    EXPECT_EQ(bytes, expected);
  }
}

TEST_F(TesselDocTest, DeclinedOrFailedSaveKeepsThePreviousFile) {
  pages.agentRows = {Agent("127.0.0.1")};
  const std::string before = Save();

  pages.agentRows = {};
  // With no agent rows and a refusing graph page, a completed save would write an empty workspace;
  // the file must keep the first save's bytes.
  pages.graphValidates = false;
  const DocResult declined = doc.OnSaveDocument(path);
  EXPECT_EQ(declined.status, DocResult::kDeclined);
  EXPECT_EQ(ReadFile(path), before);

  // Replacing a folder cannot work: the save fails, the folder stays.
  pages.graphValidates = true;
  const std::string folderPath = scratch.file("folder.mgt");
  // A non-empty directory at the target path cannot be replaced by a file.
  std::filesystem::create_directory(folderPath);
  WriteFile(std::filesystem::path(folderPath) / "inside", "x");
  const DocResult failed = doc.OnSaveDocument(folderPath);
  EXPECT_EQ(failed.status, DocResult::kFailed);
  EXPECT_FALSE(failed.message.empty());
  EXPECT_EQ(ReadFile(std::filesystem::path(folderPath) / "inside"), "x");

  // The missing parent folder is not created, so the save fails.
  const DocResult noFolder = doc.OnSaveDocument(scratch.file("missing/work.mgt"));
  EXPECT_EQ(noFolder.status, DocResult::kFailed);

  // No temporary file is left behind by any of them.
  std::vector<std::string> names;
  // Only the two targets may remain; a temporary file left by any of the three attempts would
  // appear here.
  for (const auto& e : std::filesystem::directory_iterator(scratch.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.mgt", "work.mgt"}));
}

TEST_F(TesselDocTest, LoadingReplacesTheListsAndRebuildsTheGrids) {
  pages.monitorRows = {Monitor(".1.3.6.1.2.1.2.2.1.10", "ifInOctets")};
  pages.agentRows = {Agent("127.0.0.1"), Agent("127.0.0.2")};
  data.pending.Set(Agent("127.0.0.5", "pending"));
  Save();

  // An empty pending agent and three unrelated agents prove that the load replaces both instead of
  // merging.
  data.pending.Set(CSNMPAgent());
  data.agents.clear();
  for (int i = 0; i < 3; ++i) data.agents.push_back(std::make_unique<CSNMPAgent>(Agent("10.0.0.1")));
  pages.calls.clear();
  const DocResult r = doc.OnOpenDocument(path);
  ASSERT_TRUE(r.ok()) << r.message;
  // Grids are rebuilt agents first, and only after the whole file was read.
  EXPECT_EQ(pages.calls, (std::vector<std::string>{"LoadAgentRows", "LoadMonitorRows"}));
  ASSERT_EQ(data.agents.size(), 2u);
  EXPECT_EQ(*data.agents[1], pages.agentRows[1]);
  ASSERT_EQ(data.monitors.size(), 1u);
  CMonitorData expected = pages.monitorRows[0];
  // The file holds the page rate 60, which the loaded record takes instead of its own.
  expected.m_nPollingRate = 60;
  EXPECT_EQ(*data.monitors[0], expected);
  EXPECT_EQ(data.pending.Get(), Agent("127.0.0.5", "pending"));
}

// Each case cuts or edits a valid file; whatever was fully read before the damage stays in the
// lists, and no grid is rebuilt.
TEST_F(TesselDocTest, DamagedFileStopsLoadingWithWhatWasRead) {
  pages.monitorRows = {Monitor(".1.3.6.1.2.1.2.2.1.10", "ifInOctets"),
                       Monitor(".1.3.6.1.2.1.2.2.1.16", "ifOutOctets")};
  pages.agentRows = {Agent("127.0.0.1"), Agent("127.0.0.2"), Agent("127.0.0.3")};
  const std::string good = Save();
  // Offset 2 skips the monitor count; the second monitor adds only a two-byte word before its
  // fields.
  const size_t firstMonitorEnd =
      2 + kMonitorClass.size() + MonitorFields(pages.monitorRows[0], 60).size();
  const size_t monitorsEnd = firstMonitorEnd + 2 + MonitorFields(pages.monitorRows[1], 60).size();
  // Past the pending agent and the two-byte agent count lies the agent class header.
  const size_t agentClassAt = monitorsEnd + kEmptyAgent.size() + 2;

  // Overwrites bytes in place, so the file keeps its size.
  auto replaced = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // monitors and agents are the list sizes once loading stops: 10 bytes into the second monitor
  // keeps one; dropping the last 3 bytes keeps two agents; +6 skips tag, schema and length words
  // to reach the name.
  const struct Case {
    const char* name;
    std::string bytes;
    size_t monitors, agents;
  } cases[] = {
      {"ends inside the second monitor", good.substr(0, firstMonitorEnd + 10), 1, 0},
      {"ends inside the pending agent", good.substr(0, monitorsEnd + 5), 2, 0},
      {"ends inside the third agent", good.substr(0, good.size() - 3), 2, 2},
      {"ends before the agent count", good.substr(0, agentClassAt - 1), 2, 0},
      {"unknown class name", replaced(agentClassAt + 6, "CSNMPAgenX"), 2, 0},
      {"schema 1", replaced(2 + 2, Word(1)), 0, 0},
      {"agent class where a monitor belongs", replaced(2, kAgentClass), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    data.agents.push_back(std::make_unique<CSNMPAgent>(Agent("10.9.9.9")));  // emptied by the load
    pages.calls.clear();
    const DocResult r = doc.OnOpenDocument(path);
    EXPECT_EQ(r.status, DocResult::kDamaged);
    // The message must name the file path.
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_EQ(data.monitors.size(), c.monitors);
    EXPECT_EQ(data.agents.size(), c.agents);
    EXPECT_TRUE(pages.calls.empty()) << "grids rebuilt after a damaged file";
  }
}

// An absent file is reported before anything is cleared: the preloaded agent stays and no hook
// runs.
TEST_F(TesselDocTest, FileThatCannotBeOpenedChangesNothing) {
  data.agents.push_back(std::make_unique<CSNMPAgent>(Agent("127.0.0.1")));
  const DocResult r = doc.OnOpenDocument(scratch.file("absent.mgt"));
  EXPECT_EQ(r.status, DocResult::kMissing);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(data.agents.size(), 1u);
  EXPECT_TRUE(pages.calls.empty());
}

}  // namespace
