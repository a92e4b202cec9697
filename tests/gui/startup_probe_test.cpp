// Start-up with an agent on the local host that never ends its interface
// list: the window comes up and answers while the local host is probed, the
// probe's walk stops at its bound, and the row comes with what was read.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agents/discovery/auto_discovery_page.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "main_window_fixture.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "snmp/request/snmp_result.h"
#include "support/find_child.h"
#include "support/scripted_agent.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"

namespace {

using namespace main_window_fixture;

// The local host's agent: it answers gets with texts, and get-next and
// getbulk below ifDescr with ever higher interfaces (a getbulk gets as many
// as it asks). After kHeldAfter interfaces it holds each answer until the
// test lets it go on, each for less than a request's timeout and all
// together for kLongestHold at most; it ends its table only after three
// times the probes' bound of rows. So a start-up that waits for the walk
// fails after a while instead of hanging.
class EndlessLocalAgent {
 public:
  static constexpr int kHeldAfter = 100;
  static constexpr auto kLongestHoldOfOne = std::chrono::milliseconds(3000);
  static constexpr auto kLongestHold = std::chrono::seconds(20);
  static constexpr uint32_t kTableEnd = 3 * kSnmpProbeWalkBounds.rows;

  EndlessLocalAgent()
      : agent_([this](const ber::Message& request, int) { return answer(request); }, ber::kAnyVersion) {}
  ~EndlessLocalAgent() { release(); }

  uint16_t port() const { return agent_.port(); }
  // Interfaces answered so far.
  uint32_t rows() const { return rows_.load(); }
  int requests() const { return agent_.requestsSeen(); }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

 private:
  std::vector<ScriptedAgent::Reply> answer(const ber::Message& request) {
    if (request.bindings.empty()) return {};
    if (request.type == ber::PduType::Get) {
      ber::Message got =
          ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, "endless host"));
      return {{ScriptedAgent::encode(got)}};
    }
    if (rows_.load() >= kHeldAfter) hold();
    const ber::Oid ifDescr{1, 3, 6, 1, 2, 1, 2, 2, 1, 2};
    const ber::Oid& asked = request.bindings[0].oid;
    uint32_t next = asked.size() == ifDescr.size() + 1 &&
                            std::equal(ifDescr.begin(), ifDescr.end(), asked.begin())
                        ? asked.back() + 1
                        : 1;
    const int wanted = request.type == ber::PduType::GetBulk ? std::clamp(request.maxRepetitions(), 1, 50) : 1;
    ber::Message response = ScriptedAgent::responseTo(request);
    response.bindings.clear();
    for (int i = 0; i < wanted; ++i, ++next) {
      ber::VarBind row;
      row.oid = ifDescr;
      if (next > kTableEnd) {
        row.oid.back() += 1;  // ifType: after the list
      } else {
        row.oid.push_back(next);
        rows_.store(next);
      }
      row.value = ber::Value::makeOctets(ber::ValueType::OctetString, "if" + std::to_string(next));
      response.bindings.push_back(std::move(row));
      if (next > kTableEnd) break;
    }
    return {{ScriptedAgent::encode(response)}};
  }

  void hold() {
    std::unique_lock lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!holdEnd_) holdEnd_ = now + kLongestHold;
    if (now >= *holdEnd_) return;
    wake_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kLongestHoldOfOne, *holdEnd_ - now),
                   [this] { return released_; });
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::optional<std::chrono::steady_clock::time_point> holdEnd_;
  std::atomic<uint32_t> rows_{0};
  ScriptedAgent agent_;  // last: its thread stops before the state above goes
};

class StartUpProbeTest : public MainWindowTest {
 protected:
  StartUpProbeTest() { waitForLocalHost_ = false; }
  // The agent is the local one: the local host is 127.0.0.1
  // (OIDSCOPE_LOCAL_HOST) and agents without a port are asked on its port.
  void PrepareProgramDir() override {
    SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
    settings.defaultPort = agent_.port();
    SnmpMgrSetSessionSettings(settings);
  }
  void TearDown() override {
    agent_.release();
    MainWindowTest::TearDown();
    SnmpMgrSetSessionSettings(SnmpSessionSettingsFromEnvironment());
  }

  EndlessLocalAgent agent_;
};

TEST_F(StartUpProbeTest, TheWindowComesUpAndAnswersWhileTheLocalAgentsEndlessListIsRead) {
  // The window is up while the agent still holds the probe's walk.
  ASSERT_TRUE(frame_->isVisible());
  CAutoDiscoveryPage* agents = frame_->TabHost()->AgentsPage();
  EXPECT_TRUE(agents->LocalHostProbeRunning()) << "the start-up waited for the walk";
  EXPECT_LT(agent_.rows(), kSnmpProbeWalkBounds.rows);
  EXPECT_EQ(agents->AgentCount(), 0);

  // It answers the operator meanwhile: a click on a tab shows that page.
  QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CTabHostDlg::kBrowserTab).center());
  EXPECT_EQ(tabs->currentIndex(), int(CTabHostDlg::kBrowserTab));
  EXPECT_TRUE(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab)->isVisible());
  EXPECT_TRUE(agents->LocalHostProbeRunning());

  // Let go, the walk runs into its bound and the row comes.
  agent_.release();
  ASSERT_TRUE(QTest::qWaitFor([agents] { return !agents->LocalHostProbeRunning(); }, 60000));
  ASSERT_EQ(agents->AgentCount(), 1);
  const CSNMPAgent row = agents->Rows()[0];
  EXPECT_EQ(row.m_strIPAddress, "127.0.0.1");
  EXPECT_EQ(row.m_nSNMP, 1);
  EXPECT_EQ(row.m_strDescription, "endless host");
  const size_t bound = kSnmpProbeWalkBounds.rows;
  EXPECT_EQ(size_t(std::count(row.m_strIfDescr.begin(), row.m_strIfDescr.end(), '\n')), bound);
  const std::string last = std::to_string(bound);
  EXPECT_TRUE(row.m_strIfDescr.ends_with("\n" + last + " - if" + last + "\n"));
  EXPECT_EQ(ProgramEnv().localSnmp, 1);
  CSNMPAgent chosen;
  ASSERT_EQ(GetDefaultAgent(chosen), 1);
  EXPECT_EQ(chosen.m_strIPAddress, "127.0.0.1");

  // The operator is told that the list is cut short.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dir_->messages().empty(); }, 5000));
  const OperatorMessage said = dir_->messages().back();
  EXPECT_EQ(said.text, "The interface list of 127.0.0.1 holds its first " + std::to_string(bound) +
                           " interfaces only: the agent kept answering past " + std::to_string(bound) +
                           " interfaces, the most a probe reads.");
  EXPECT_EQ(said.icon, MessageIcon::Exclamation);

  // The walk has ended: the agent is asked nothing more, however long it
  // would have gone on.
  EXPECT_LT(agent_.rows(), EndlessLocalAgent::kTableEnd);
  const int asked = agent_.requests();
  QTest::qWait(300);
  EXPECT_EQ(agent_.requests(), asked);
}

}  // namespace
