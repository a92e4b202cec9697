// Start-up on a machine whose own SNMP agent answers: the local host becomes
// a row of the Agents page and the default agent. The test program moves
// into a network namespace of its own before anything else runs, so the
// agent on 127.0.0.1:161 is private to it and nothing leaves the loopback.
#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "agents/discovery/auto_discovery_page.h"
#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"
#include "program_dir.h"
#include "snmp/probes/agent_probes.h"

namespace {

std::string privateNetworkProblem;

// Runs before main, while the process has a single thread: a new network
// namespace applies to the whole program and to the agent it starts.
bool enterPrivateNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) {
    privateNetworkProblem = std::string("no network namespace: ") + std::strerror(errno);
    return false;
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq lo{};
  std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
  const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &lo) == 0 &&
                  (lo.ifr_flags |= IFF_UP | IFF_RUNNING, ::ioctl(s, SIOCSIFFLAGS, &lo) == 0);
  if (s >= 0) ::close(s);
  if (!up) privateNetworkProblem = "the namespace's loopback does not come up";
  return up;
}
const bool inPrivateNetwork = enterPrivateNetwork();

// snmpd on 127.0.0.1:161 of the private namespace.
class LocalAgent {
 public:
  explicit LocalAgent(const std::string& dir) {
    const std::string conf = dir + "snmpd.conf";
    std::ofstream(conf) << "agentAddress udp:127.0.0.1:161\nrocommunity public 127.0.0.1\n";
    const std::string log = dir + "snmpd.log", state = "--persistentDir=" + dir;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Should the test die (a sanitizer's report ends it at once), the
      // agent goes with it instead of holding the test's output open.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::execl("/usr/sbin/snmpd", "snmpd", "-f", "-Lf", log.c_str(), "-C", "-c", conf.c_str(), state.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 50 && pid_ > 0; ++i) {
      if (ProbeSysObjectId("127.0.0.1", "public", true)) {
        answering_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~LocalAgent() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool answering() const { return answering_; }

 private:
  pid_t pid_ = -1;
  bool answering_ = false;
};

TEST(LocalAgentStartUp, TheLocalHostAnsweringSnmpBecomesTheDefaultAgent) {
  if (!inPrivateNetwork) GTEST_SKIP() << privateNetworkProblem;
  TestProgramDir dir;
  LocalAgent agent(dir.path());
  ASSERT_TRUE(agent.answering()) << "snmpd did not answer on 127.0.0.1:161";

  CTesselApp app;
  CTesselApp::Options options;
  options.splash = false;
  ASSERT_TRUE(app.InitInstance(options, "oidscope"));
  CMainFrame* frame = app.MainFrame();
  // The probe runs after start-up; the row and the default come with its answer.
  auto* agents = static_cast<CAutoDiscoveryPage*>(frame->TabHost()->Page(CTabHostDlg::kAgentsTab));
  ASSERT_TRUE(QTest::qWaitFor([agents] { return !agents->LocalHostProbeRunning(); }, 30000));
  EXPECT_EQ(ProgramEnv().localSnmp, 1);

  ASSERT_EQ(FindChild<CDefaultAgentBox>(frame, "defaultAgentBox")->count(), 1);
  EXPECT_EQ(FindChild<CDefaultAgentBox>(frame, "defaultAgentBox")->itemText(0), QStringLiteral("127.0.0.1"));
  CSNMPAgent chosen;
  ASSERT_EQ(GetDefaultAgent(chosen), 1);
  EXPECT_EQ(chosen.m_strIPAddress, "127.0.0.1");
  EXPECT_EQ(chosen.m_strReadCommunity, "public");
  EXPECT_EQ(chosen.m_strWriteCommunity, "public");

  // The row carries what the agent told about itself.
  ASSERT_EQ(agents->Rows().size(), 1u);
  const CSNMPAgent& row = agents->Rows()[0];
  EXPECT_EQ(row.m_nSNMP, 1);
  EXPECT_EQ(row.m_nMonitor, 1);
  EXPECT_NE(row.m_strIfDescr.find(" - lo"), std::string::npos) << row.m_strIfDescr;
  EXPECT_FALSE(row.m_strDescription.empty());

  frame->TreeView()->SelectItem(1);
  frame->TreeView()->ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  // The default agent is there: the Graph page takes it (and judges the
  // object itself).
  for (const auto& m : dir.messages()) EXPECT_NE(m.text, "No SNMP Agent is selected!");

  dir.answer({MessageAnswer::No});
  frame->close();
  app.ExitInstance();
}

}  // namespace
