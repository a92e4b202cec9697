// The sweep, the status monitor and the host information dialog against
// hosts of the private network: 10.77.0.1 "alpha", 10.77.0.2 "snmphost"
// (snmpd), 10.77.0.3 "gamma" and 10.77.0.5 (no name) answer pings; every
// other address of 10.77.0.0/24 stays silent.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>

#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/hostinfo/host_info_dlg.h"
#include "gui/program_dir.h"
#include "namespace_snmpd.h"
#include "page_driver.h"
#include "platform/worker/live_threads.h"
#include "private_network.h"
#include "support/find_child.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

constexpr const char* kAlpha = "10.77.0.1";
constexpr const char* kSnmpHost = "10.77.0.2";
constexpr const char* kGamma = "10.77.0.3";
constexpr const char* kNameless = "10.77.0.5";

class DiscoveryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!agentstest::InPrivateNetwork()) return;
    for (const char* host : {kAlpha, kSnmpHost, kGamma, kNameless}) agentstest::AddHost(host);
    agentstest::WriteHostsFile({{kAlpha, "alpha"}, {kSnmpHost, "snmphost"}, {kGamma, "gamma"}});
    snmpd_ = new NamespaceSnmpd(kSnmpHost);
  }
  static void TearDownTestSuite() {
    delete snmpd_;
    snmpd_ = nullptr;
  }

  void SetUp() override {
    REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(snmpd_ && snmpd_->answering()) << "snmpd did not answer on " << kSnmpHost;
    dir_ = std::make_unique<TestProgramDir>();
    // The system group renders by its DisplayString syntax, as the
    // program's databases have it.
    dir_->loadDatabase();
    AgentList().clear();
    SettingDoc().m_strReadCommunity = "public";
    SettingDoc().m_strWriteCommunity = "private";
    ProgramEnv().sweepStart = "10.77.0.1";
    ProgramEnv().sweepEnd = "10.77.0.254";
  }
  void TearDown() override {
    driver_.reset();
    dir_.reset();
  }

  void makePage(int divisor = 10, IcmpSocketFactory factory = nullptr) {
    driver_ = std::make_unique<PageDriver>(divisor, std::move(factory));
  }
  CAutoDiscoveryPage& page() { return driver_->page(); }

  // Types the range into the fields and presses Start.
  void startSweep(const QString& start, const QString& end) {
    FindChild<QLineEdit>(&page(), "startAddressBox")->clear();
    QTest::keyClicks(FindChild<QLineEdit>(&page(), "startAddressBox"), start);
    FindChild<QLineEdit>(&page(), "endAddressBox")->clear();
    QTest::keyClicks(FindChild<QLineEdit>(&page(), "endAddressBox"), end);
    QTest::mouseClick(FindChild<QPushButton>(&page(), "startButton"), Qt::LeftButton);
  }
  // Whether the sweep of 10.77.0.1 onwards is under way: the first address
  // of the range, which no row holds, has been pinged.
  bool sweepHasPinged() {
    const auto sent = driver_->echoes().destinations();
    return std::find(sent.begin(), sent.end(), kAlpha) != sent.end();
  }
  // Sweeps and waits until the page is idle again.
  void sweep(const QString& start, const QString& end) {
    QSignalSpy ended(&page(), &CAutoDiscoveryPage::sweepEnded);
    startSweep(start, end);
    ASSERT_TRUE(ended.wait(30000)) << "the sweep did not end";
  }
  int rowOf(const std::string& address) {
    for (int row = 0; row < page().AgentCount(); ++row)
      if (driver_->text(kColAddress, row) == address) return row;
    return -1;
  }

  static NamespaceSnmpd* snmpd_;
  std::unique_ptr<TestProgramDir> dir_;
  std::unique_ptr<PageDriver> driver_;
};

NamespaceSnmpd* DiscoveryTest::snmpd_ = nullptr;

TEST_F(DiscoveryTest, SweepAddsNamedHostsThatAnswerAndProbesTheSnmpAgent) {
  makePage();
  page().Pause();
  sweep("10.77.0.1", "10.77.0.6");
  const auto pinged = driver_->echoes().destinations();
  for (const char* a : {kAlpha, kSnmpHost, kGamma, "10.77.0.4", kNameless, "10.77.0.6"})
    EXPECT_NE(std::find(pinged.begin(), pinged.end(), a), pinged.end()) << a;
  // Silent addresses are tried twice.
  EXPECT_EQ(std::count(pinged.begin(), pinged.end(), "10.77.0.4"), 2);
  EXPECT_EQ(std::count(pinged.begin(), pinged.end(), kAlpha), 1);

  ASSERT_EQ(page().AgentCount(), 3);
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("3"));
  EXPECT_EQ(rowOf(kNameless), -1);
  const int snmp = rowOf(kSnmpHost);
  ASSERT_GE(snmp, 0);
  EXPECT_EQ(driver_->text(kColHost, snmp), "snmphost");
  EXPECT_EQ(driver_->grid().CellNumber(kColSnmp, snmp), 1);
  EXPECT_EQ(driver_->image(kColAgent, snmp), kImageAgent);
  EXPECT_EQ(driver_->image(-1, snmp), kImageOnline);
  EXPECT_TRUE(driver_->grid().IsCellChecked(kColMonitor, snmp));
  EXPECT_EQ(driver_->text(kColRead, snmp), "public");
  EXPECT_EQ(driver_->text(kColWrite, snmp), "private");
  EXPECT_EQ(driver_->text(kColContact, snmp), NamespaceSnmpd::kContact);
  EXPECT_EQ(driver_->text(kColLocation, snmp), NamespaceSnmpd::kLocation);
  EXPECT_EQ(driver_->grid().CellText(kColLocation, snmp), QString::fromUtf8(NamespaceSnmpd::kLocation));
  EXPECT_EQ(driver_->text(kColDescription, snmp), NamespaceSnmpd::kDescription);
  EXPECT_NE(driver_->text(kColIfDescr, snmp).find(" - lo"), std::string::npos) << driver_->text(kColIfDescr, snmp);
  const int alpha = rowOf(kAlpha);
  ASSERT_GE(alpha, 0);
  EXPECT_EQ(driver_->text(kColHost, alpha), "alpha");
  EXPECT_EQ(driver_->grid().CellNumber(kColSnmp, alpha), 0);
  EXPECT_EQ(driver_->image(kColAgent, alpha), -1);
  EXPECT_EQ(driver_->text(kColRead, alpha), "");
  EXPECT_GE(rowOf(kGamma), 0);
  EXPECT_TRUE(dir_->messages().empty());
}

TEST_F(DiscoveryTest, RediscoveredAddressUpdatesItsRowAndKeepsItsCommunities) {
  makePage();
  page().Pause();
  driver_->addRow("old-name", kSnmpHost, 1, 0, "public", "kept-write");
  driver_->addRow("stale", kAlpha, 0, 0, "", "");
  FindChild<QLineEdit>(&page(), "writeCommunityBox")->setText("other");
  sweep("10.77.0.1", "10.77.0.2");
  ASSERT_EQ(page().AgentCount(), 2);
  EXPECT_EQ(driver_->text(kColHost, 0), "snmphost");
  EXPECT_EQ(driver_->text(kColRead, 0), "public");
  EXPECT_EQ(driver_->text(kColWrite, 0), "kept-write");
  EXPECT_EQ(driver_->text(kColContact, 0), NamespaceSnmpd::kContact);
  EXPECT_TRUE(driver_->grid().IsCellChecked(kColMonitor, 0));
  EXPECT_EQ(driver_->text(kColHost, 1), "alpha");
}

TEST_F(DiscoveryTest, SweepRange) {
  const struct {
    const char* start;
    const char* end;
    std::vector<std::string> pinged;  // each address once per try, in any order
  } cases[] = {
      {"10.77.0.250", "10.77.0.5", {}},
      {"10.77.0.254", "10.77.0.255", {"10.77.0.254", "10.77.0.254", "10.77.0.255", "10.77.0.255"}},
      {"10.77.0.3", "10.78.1.4", {kGamma, "10.77.0.4", "10.77.0.4"}},
      {"alpha", "10.77.0.1", {kAlpha}},
  };
  makePage();
  page().Pause();
  for (const auto& c : cases) {
    driver_->echoes().clear();
    sweep(c.start, c.end);
    std::vector<std::string> pinged = driver_->echoes().destinations();
    std::sort(pinged.begin(), pinged.end());
    EXPECT_EQ(pinged, c.pinged) << c.start << " - " << c.end;
    EXPECT_FALSE(page().IsBusy());
  }
  EXPECT_TRUE(dir_->messages().empty());
  EXPECT_EQ(ProgramEnv().sweepStart, "alpha");
  EXPECT_EQ(ProgramEnv().sweepEnd, "10.77.0.1");
}

// A whole subnet at once: 20 of its 254 addresses answer pings, 19 of them
// have names and 5 of those run snmpd. The rows come in the order of the
// range, one per named host, the SNMP agents probed; every silent address
// was tried twice and every answering one once.
TEST_F(DiscoveryTest, SweepOfASubnetFindsExactlyItsNamedHostsInOrder) {
  const std::vector<std::string> more = {"10.77.0.20",  "10.77.0.31",  "10.77.0.47",  "10.77.0.64",
                                         "10.77.0.80",  "10.77.0.99",  "10.77.0.101", "10.77.0.128",
                                         "10.77.0.150", "10.77.0.170", "10.77.0.199", "10.77.0.200",
                                         "10.77.0.222", "10.77.0.240", "10.77.0.250", "10.77.0.254"};
  const std::vector<std::string> moreAgents = {"10.77.0.47", "10.77.0.128", "10.77.0.200", "10.77.0.254"};
  std::vector<std::pair<std::string, std::string>> names = {{kAlpha, "alpha"}, {kSnmpHost, "snmphost"},
                                                            {kGamma, "gamma"}};
  for (const std::string& a : more) {
    ASSERT_TRUE(agentstest::AddHost(a)) << a;
    names.emplace_back(a, "host-" + a.substr(a.rfind('.') + 1));
  }
  agentstest::WriteHostsFile(names);
  struct Restore {
    const std::vector<std::string>& hosts;
    ~Restore() {
      for (const std::string& a : hosts) agentstest::RemoveHost(a);
      agentstest::WriteHostsFile({{kAlpha, "alpha"}, {kSnmpHost, "snmphost"}, {kGamma, "gamma"}});
    }
  } restore{more};
  NamespaceSnmpd agents(moreAgents);
  ASSERT_TRUE(agents.answering());

  makePage();
  page().Pause();
  sweep("10.77.0.1", "10.77.0.254");
  std::vector<std::string> expected;
  for (const auto& [address, name] : names) expected.push_back(address);
  EXPECT_EQ(driver_->columnTexts(kColAddress), expected);
  ASSERT_EQ(page().AgentCount(), 19);
  EXPECT_EQ(FindChild<QLabel>(&page(), "discoveredField")->text(), QStringLiteral("19"));
  for (int row = 0; row < page().AgentCount(); ++row) {
    const std::string address = driver_->text(kColAddress, row);
    EXPECT_EQ(driver_->text(kColHost, row), names[static_cast<size_t>(row)].second);
    const bool snmp = address == kSnmpHost || std::count(moreAgents.begin(), moreAgents.end(), address);
    EXPECT_EQ(driver_->grid().CellNumber(kColSnmp, row), snmp ? 1 : 0) << address;
    EXPECT_EQ(driver_->text(kColContact, row), snmp ? NamespaceSnmpd::kContact : "") << address;
  }
  const auto pinged = driver_->echoes().destinations();
  EXPECT_EQ(pinged.size(), 234u * 2 + 20);
  for (const std::string& a : more) EXPECT_EQ(std::count(pinged.begin(), pinged.end(), a), 1) << a;
  EXPECT_EQ(std::count(pinged.begin(), pinged.end(), "10.77.0.4"), 2);
  EXPECT_TRUE(dir_->messages().empty());
}

TEST_F(DiscoveryTest, InvalidRangeMessages) {
  makePage();
  page().Pause();
  sweep("no-such-host", "10.77.0.9");
  sweep("10.77.0.1", "10.77.0.x");
  sweep("fd00:77::1", "fd00:77::9");
  sweep("10.77.0.1", "fd00:77::9");
  const std::string ipv6 = "ERROR:\nThe sweep covers IPv4 addresses only; an IPv6 agent is added with Add...";
  const auto texts = dir_->messageTexts();
  EXPECT_EQ(texts, (std::vector<std::string>{"ERROR:\nInvalid Start IP Adress", "ERROR:\nInvalid End IP Adress",
                                             ipv6, ipv6}));
  EXPECT_TRUE(driver_->echoes().destinations().empty());
}

TEST_F(DiscoveryTest, StatusMonitorFollowsAHostThatGoesAwayAndComesBack) {
  makePage();
  driver_->addRow("gamma", kGamma);
  driver_->addRow("alpha", kAlpha);
  ASSERT_TRUE(waitUntil([&] { return driver_->image(-1, 0) == kImageOnline; }));
  ASSERT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "0"; }));
  ASSERT_TRUE(agentstest::RemoveHost(kGamma));
  EXPECT_TRUE(waitUntil([&] { return driver_->image(-1, 0) == kImageOffline; }));
  EXPECT_EQ(driver_->text(kColOnline, 0), "FALSE");
  EXPECT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "1"; }));
  EXPECT_EQ(driver_->image(-1, 1), kImageOnline);
  ASSERT_TRUE(agentstest::AddHost(kGamma));
  EXPECT_TRUE(waitUntil([&] { return driver_->image(-1, 0) == kImageOnline; }));
  EXPECT_EQ(driver_->text(kColOnline, 0), "TRUE");
  EXPECT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "0"; }));
}

// IPv6 rows are pinged over ICMPv6 in the same cycles as the IPv4 ones:
// fd00:77::1 is held by the namespace, fd00:77::2 is routed to the loopback
// and held by nobody.
TEST_F(DiscoveryTest, StatusMonitorPingsIpv6RowsBesideIpv4Ones) {
  agentstest::RunIp({"-6", "route", "add", "fd00:77::/64", "dev", "lo"});
  ASSERT_TRUE(agentstest::RunIp({"-6", "addr", "add", "fd00:77::1/128", "dev", "lo"}));
  makePage();
  driver_->addRow("six", "fd00:77::1");
  driver_->addRow("silent-six", "fd00:77::2");
  driver_->addRow("alpha", kAlpha);
  EXPECT_TRUE(waitUntil([&] { return driver_->image(-1, 0) == kImageOnline; }));
  EXPECT_TRUE(waitUntil([&] { return driver_->image(-1, 1) == kImageOffline; }));
  EXPECT_TRUE(waitUntil([&] { return driver_->image(-1, 2) == kImageOnline; }));
  EXPECT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "1"; }));
  ASSERT_TRUE(agentstest::RunIp({"-6", "addr", "del", "fd00:77::1/128", "dev", "lo"}));
  EXPECT_TRUE(waitUntil([&] { return driver_->text(kColOnline, 0) == "FALSE"; }));
  EXPECT_TRUE(waitUntil([&] { return FindChild<QLabel>(&page(), "offLineField")->text() == "2"; }));
}

// The status monitor held at its echo to one address: the nth echo to it
// waits at the gate until the test has let n through, so a test knows that
// a cycle took its copy of the rows (the first echo is waiting) and that it
// has reported every answer (the next cycle's echo is waiting).
class EchoGate {
 public:
  explicit EchoGate(const char* watched) : state_(std::make_shared<State>()) {
    state_->watched = ::inet_addr(watched);
  }
  ~EchoGate() { allow(std::numeric_limits<int>::max()); }
  void allow(int echoes) {
    {
      std::lock_guard lock(state_->mutex);
      state_->allowed = echoes;
    }
    state_->changed.notify_all();
  }
  // Echoes to the watched address that reached the gate so far.
  int arrived() const {
    std::lock_guard lock(state_->mutex);
    return state_->arrived;
  }
  IcmpSocketFactory factory() {
    return [state = state_](IcmpOpenFailure* failure) -> std::unique_ptr<IcmpSocket> {
      auto real = OpenSystemIcmpSocket(failure);
      if (!real) return nullptr;
      return std::make_unique<Socket>(std::move(real), state);
    };
  }

 private:
  struct State {
    uint32_t watched = 0;
    mutable std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    int allowed = 0;
  };
  class Socket : public IcmpSocket {
   public:
    Socket(std::unique_ptr<IcmpSocket> real, std::shared_ptr<State> state)
        : real_(std::move(real)), state_(std::move(state)) {}
    bool send(uint32_t address, const uint8_t* message, size_t length) override {
      if (address == state_->watched) {
        std::unique_lock lock(state_->mutex);
        const int number = ++state_->arrived;
        state_->changed.wait(lock, [&] { return number <= state_->allowed; });
      }
      return real_->send(address, message, length);
    }
    long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int timeoutMs) override {
      return real_->receive(buffer, capacity, from, timeoutMs);
    }
    bool includesIpHeader() const override { return real_->includesIpHeader(); }
    uint16_t identifier() const override { return real_->identifier(); }

   private:
    std::unique_ptr<IcmpSocket> real_;
    std::shared_ptr<State> state_;
  };
  std::shared_ptr<State> state_;
};

// The operator sorts the list while a cycle's echoes are out: each answer
// still reaches the row of the address it was for, wherever the sort put it.
TEST_F(DiscoveryTest, StatusAnswersReachTheirRowsAfterASortDuringTheCycle) {
  constexpr const char* kSilent = "10.77.0.99";
  EchoGate gate(kAlpha);
  makePage(10, gate.factory());
  page().Pause();
  driver_->addRow("alpha", kAlpha);
  driver_->addRow("silent", kSilent);
  driver_->addRow("gamma", kGamma);
  page().Resume();
  // The cycle has its copy of the rows and waits at its first echo.
  ASSERT_TRUE(waitUntil([&] { return gate.arrived() == 1; }));
  driver_->clickHeading(kColHost);
  driver_->clickHeading(kColHost);
  ASSERT_EQ(driver_->columnTexts(kColAddress), (std::vector<std::string>{kSilent, kGamma, kAlpha}));
  gate.allow(1);
  // The next cycle's first echo is at the gate: the whole cycle has been reported.
  ASSERT_TRUE(waitUntil([&] { return gate.arrived() == 2; }));
  QCoreApplication::sendPostedEvents();
  const struct {
    const char* address;
    int image;
    const char* online;
  } rows[] = {{kSilent, kImageOffline, "FALSE"}, {kGamma, kImageOnline, "TRUE"}, {kAlpha, kImageOnline, "TRUE"}};
  for (const auto& r : rows) {
    const int row = rowOf(r.address);
    EXPECT_EQ(driver_->image(-1, row), r.image) << r.address;
    EXPECT_EQ(driver_->text(kColOnline, row), r.online) << r.address;
  }
  EXPECT_EQ(FindChild<QLabel>(&page(), "offLineField")->text(), QStringLiteral("1"));
}

TEST_F(DiscoveryTest, StartAndStopSwitchBusyAndIdle) {
  makePage(1);  // the real waits: the sweep is still running when Stop comes
  EXPECT_FALSE(FindChild<QPushButton>(&page(), "stopButton")->isEnabled());
  startSweep("10.77.0.1", "10.77.0.254");
  EXPECT_TRUE(page().IsBusy());
  EXPECT_TRUE(FindChild<QPushButton>(&page(), "stopButton")->isEnabled());
  for (const char* name : {"startButton", "locateButton", "addButton", "removeButton", "printButton"})
    EXPECT_FALSE(FindChild<QPushButton>(&page(), name)->isEnabled()) << name;
  EXPECT_TRUE(FindChild<CAnimateCtrl>(&page(), "animation")->IsPlaying());
  ASSERT_TRUE(waitUntil([&] { return sweepHasPinged(); }));

  QSignalSpy ended(&page(), &CAutoDiscoveryPage::sweepEnded);
  QTest::mouseClick(FindChild<QPushButton>(&page(), "stopButton"), Qt::LeftButton);
  if (ended.isEmpty()) {  // the notice is up while the sweep winds down
    ASSERT_NE(page().StopNotice(), nullptr);
    EXPECT_EQ(page().StopNotice()->windowTitle(), QStringLiteral("AutoDiscovery"));
    auto* text = page().StopNotice()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Shutting Down Autodiscovery, Please Wait...."));
    EXPECT_FALSE(FindChild<QPushButton>(&page(), "stopButton")->isEnabled());
    ASSERT_TRUE(ended.wait(5000));
  }
  EXPECT_FALSE(page().IsBusy());
  EXPECT_FALSE(page().SweepRunning());
  EXPECT_EQ(page().StopNotice(), nullptr);
  EXPECT_FALSE(FindChild<QPushButton>(&page(), "stopButton")->isEnabled());
  EXPECT_TRUE(FindChild<QPushButton>(&page(), "startButton")->isEnabled());
  EXPECT_FALSE(FindChild<CAnimateCtrl>(&page(), "animation")->IsPlaying());
  // The cancel of the stopped sweep does not end the next agent's probes.
  page().DiscoverAgent(kSnmpHost, "snmphost", "public");
  ASSERT_EQ(page().AgentCount(), 1);
  EXPECT_EQ(driver_->image(kColAgent, 0), kImageAgent);
}

TEST_F(DiscoveryTest, ShutdownWaitsForBothThreadsAndStoresTheRows) {
  const int threadsBefore = worker::LiveThreads();
  makePage(1);
  driver_->addRow("gamma", kGamma);
  startSweep("10.77.0.1", "10.77.0.254");
  ASSERT_TRUE(waitUntil([&] { return sweepHasPinged(); }));
  page().ShutDown();
  EXPECT_FALSE(page().SweepRunning());
  EXPECT_FALSE(page().StatusMonitorRunning());
  ASSERT_EQ(AgentList().size(), 1u);
  EXPECT_EQ(AgentList()[0]->m_strIPAddress, kGamma);
  EXPECT_FALSE(page().IsBusy());
  // Every thread the page started has ended (a name lookup the stop left
  // behind ends by itself).
  EXPECT_TRUE(waitUntil([&] { return worker::LiveThreads() == threadsBefore; }));
}

// Takes CAP_NET_RAW out of the effective capabilities of the calling thread
// (the GUI thread) while it lives: the threads it starts meanwhile inherit
// the reduced set, as those of a program run by an ordinary user have it.
class WithoutRawSockets {
 public:
  WithoutRawSockets() {
    ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    if (!ok_) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    reduced[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
    ok_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutRawSockets() {
    if (ok_) ::syscall(SYS_capset, &header_, saved_);
  }
  bool ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool ok_ = false;
};

// Without an ICMP socket the sweep and the status monitor each say so once,
// in the design's words; where the system refused the sockets, the cause and
// the way to allow them follow.
TEST_F(DiscoveryTest, WithoutIcmpBothThreadsSayIt) {
  const std::string text = "Sever Error:\nCould not Initiate ICMP protocol";
  // The private network's own range admits no group, as many systems' does.
  ASSERT_TRUE(std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "1 0\n");
  const struct {
    const char* what;
    IcmpSocketFactory factory;  // null: the system's socket, recorded
    bool unprivileged;
    std::vector<std::string> explanation;  // in the text after the design's, in order
  } cases[] = {
      {"a socket maker that tells no cause", [](IcmpOpenFailure*) { return std::unique_ptr<IcmpSocket>(); }, false,
       {}},
      {"an ordinary user where datagram ICMP sockets are not allowed", nullptr, true,
       {"Datagram ICMP sockets are allowed only to the groups in net.ipv4.ping_group_range (now \"1 0\"), and none "
        "of this user's groups is in it.\n",
        "Raw ICMP sockets need the CAP_NET_RAW capability, which the program does not have.\n",
        "sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"", "setcap cap_net_raw+ep /"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageService::instance().clearHistory();
    {
      std::optional<WithoutRawSockets> ordinaryUser;
      if (c.unprivileged) {
        ordinaryUser.emplace();
        ASSERT_TRUE(ordinaryUser->ok()) << "the capabilities cannot be changed";
      }
      makePage(10, c.factory);
      ASSERT_TRUE(waitUntil([&] { return !page().StatusMonitorRunning(); }));
      sweep("10.77.0.1", "10.77.0.3");
    }
    const auto messages = dir_->messageTexts();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], messages[1]);
    const std::string& said = messages[0];
    if (c.explanation.empty()) {
      EXPECT_EQ(said, text);
    } else {
      ASSERT_EQ(said.rfind(text + "\n\n", 0), 0u) << said;
      size_t from = text.size();
      for (const std::string& part : c.explanation) {
        const size_t at = said.find(part, from);
        EXPECT_NE(at, std::string::npos) << part << "\nin: " << said;
        if (at != std::string::npos) from = at + part.size();
      }
    }
    EXPECT_EQ(page().AgentCount(), 0);
    driver_.reset();
  }
}

// Runs `act` on the host information box as soon as it is shown modally.
void onHostInfoBox(const std::function<void(CHostInfoDlg&)>& act) {
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<CHostInfoDlg*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no host information box";
      return;
    }
    act(*box);
  });
}

void resolve(CHostInfoDlg& box, const QString& name, const QString& address) {
  FindChild<QLineEdit>(&box, "hostNameBox")->clear();
  QTest::keyClicks(FindChild<QLineEdit>(&box, "hostNameBox"), name);
  FindChild<QLineEdit>(&box, "ipAddressBox")->clear();
  QTest::keyClicks(FindChild<QLineEdit>(&box, "ipAddressBox"), address);
  QTest::mouseClick(FindChild<QPushButton>(&box, "resolveButton"), Qt::LeftButton);
  waitUntil([&] { return FindChild<QPushButton>(&box, "resolveButton")->isEnabled(); });
}

TEST_F(DiscoveryTest, HostInfoBoxInBothModes) {
  makePage();
  CHostInfoDlg locate(CHostInfoDlg::kLocate);
  EXPECT_EQ(locate.windowTitle(), QStringLiteral("Locate IP Address"));
  EXPECT_EQ(FindChild<CAnimateCtrl>(&locate, "animation")->OpenResource(), 138);
  const struct {
    const char* name;
    const char* address;
    const char* status;
    const char* nameAfter;
    const char* addressAfter;
  } cases[] = {
      {"alpha", "", "Found!", "alpha", kAlpha},
      {"gamma", kAlpha, "Found!", "gamma", kGamma},  // the name wins
      {"", kSnmpHost, "Found!", "snmphost", kSnmpHost},
      {"", kNameless, "Not Found!", "", kNameless},
      {"no-such-host", "10.77.0.9", "Not Found!", "no-such-host", ""},
      {"", "10.77", "Not Found!", "", "10.77"},
  };
  for (const auto& c : cases) {
    resolve(locate, c.name, c.address);
    EXPECT_EQ(FindChild<QLineEdit>(&locate, "statusBox")->text().toStdString(), c.status) << c.name << c.address;
    EXPECT_EQ(FindChild<QLineEdit>(&locate, "hostNameBox")->text().toStdString(), c.nameAfter) << c.name << c.address;
    EXPECT_EQ(FindChild<QLineEdit>(&locate, "ipAddressBox")->text().toStdString(), c.addressAfter)
        << c.name << c.address;
    EXPECT_FALSE(FindChild<CAnimateCtrl>(&locate, "animation")->IsPlaying());
  }
  resolve(locate, "gamma", "");
  EXPECT_TRUE(locate.Found());
  EXPECT_EQ(locate.RangeStart(), QStringLiteral("10.77.0.1"));
  EXPECT_EQ(locate.RangeEnd(), QStringLiteral("10.77.0.254"));

  // A box closed while it resolves drops the late answer.
  {
    auto gone = std::make_unique<CHostInfoDlg>(CHostInfoDlg::kAdd);
    QTest::keyClicks(FindChild<QLineEdit>(gone, "hostNameBox"), "alpha");
    QTest::mouseClick(FindChild<QPushButton>(gone, "resolveButton"), Qt::LeftButton);
    EXPECT_TRUE(gone->IsResolving());
    EXPECT_TRUE(FindChild<CAnimateCtrl>(gone, "animation")->IsPlaying());
  }
  // Qt holds a lookup of a name back while one of the same name runs: when
  // this one answers, the closed box's answer has come and gone.
  bool answered = false;
  QObject receiver;
  QHostInfo::lookupHost(QStringLiteral("alpha"), &receiver, [&answered](const QHostInfo&) { answered = true; });
  ASSERT_TRUE(waitUntil([&] { return answered; }));

  CHostInfoDlg add(CHostInfoDlg::kAdd);
  EXPECT_EQ(add.windowTitle(), QStringLiteral("Add Host Name"));
  EXPECT_FALSE(add.Found());
  CHostInfoDlg other(7);
  EXPECT_EQ(other.windowTitle(), QStringLiteral("Host Info"));
}

TEST_F(DiscoveryTest, AddAndLocateThroughThePage) {
  makePage();
  page().Pause();
  onHostInfoBox([](CHostInfoDlg& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Add Host Name"));
    resolve(box, "snmphost", "");
    box.accept();
  });
  QSignalSpy discovered(&page(), &CAutoDiscoveryPage::agentDiscovered);
  QTest::mouseClick(FindChild<QPushButton>(&page(), "addButton"), Qt::LeftButton);
  ASSERT_TRUE(discovered.wait(10000));
  ASSERT_EQ(page().AgentCount(), 1);
  EXPECT_EQ(driver_->text(kColHost, 0), "snmphost");
  EXPECT_EQ(driver_->image(kColAgent, 0), kImageAgent);

  // OK without a successful lookup changes nothing.
  onHostInfoBox([](CHostInfoDlg& box) {
    resolve(box, "no-such-host", "");
    box.accept();
  });
  QTest::mouseClick(FindChild<QPushButton>(&page(), "addButton"), Qt::LeftButton);
  EXPECT_FALSE(page().DiscoveriesRunning());
  EXPECT_EQ(page().AgentCount(), 1);

  // Discover Agent on a row without SNMP probes it again in the background.
  driver_->addRow("old-alpha", kAlpha, 0, 0, "public", "");
  driver_->clickCell(kColHost, 1);
  discovered.clear();
  driver_->rightClickCell(kColHost, 1, "Discover Agent");
  ASSERT_TRUE(discovered.wait(10000));
  EXPECT_EQ(page().AgentCount(), 2);
  EXPECT_TRUE(driver_->grid().IsCellChecked(kColMonitor, 1));
  EXPECT_EQ(driver_->image(-1, 1), kImageOnline);
  EXPECT_EQ(driver_->text(kColRead, 1), "");  // no SNMP: the community columns are emptied

  onHostInfoBox([](CHostInfoDlg& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Locate IP Address"));
    resolve(box, "gamma", "");
    box.accept();
  });
  FindChild<QLineEdit>(&page(), "startAddressBox")->setText("1.2.3.4");
  QTest::mouseClick(FindChild<QPushButton>(&page(), "locateButton"), Qt::LeftButton);
  EXPECT_EQ(FindChild<QLineEdit>(&page(), "startAddressBox")->text(), QStringLiteral("10.77.0.1"));
  EXPECT_EQ(FindChild<QLineEdit>(&page(), "endAddressBox")->text(), QStringLiteral("10.77.0.254"));
  EXPECT_EQ(ProgramEnv().sweepStart, "10.77.0.1");

  // A name with only an IPv6 address is added at that address; Locate finds
  // it and leaves the range as it is.
  agentstest::RunIp({"-6", "route", "add", "fd00:77::/64", "dev", "lo"});
  ASSERT_TRUE(agentstest::RunIp({"-6", "addr", "add", "fd00:77::5/128", "dev", "lo"}));
  agentstest::WriteHostsFile({{kAlpha, "alpha"}, {kSnmpHost, "snmphost"}, {kGamma, "gamma"}, {"fd00:77::5", "sixhost"}});
  onHostInfoBox([](CHostInfoDlg& box) {
    resolve(box, "sixhost", "");
    EXPECT_EQ(box.IpAddress(), QStringLiteral("fd00:77::5"));
    box.accept();
  });
  discovered.clear();
  QTest::mouseClick(FindChild<QPushButton>(&page(), "addButton"), Qt::LeftButton);
  ASSERT_TRUE(discovered.wait(10000));
  ASSERT_EQ(page().AgentCount(), 3);
  EXPECT_EQ(driver_->text(kColHost, 2), "sixhost");
  EXPECT_EQ(driver_->text(kColAddress, 2), "fd00:77::5");
  EXPECT_EQ(driver_->grid().CellNumber(kColSnmp, 2), 0);
  onHostInfoBox([](CHostInfoDlg& box) {
    resolve(box, "sixhost", "");
    box.accept();
  });
  QTest::mouseClick(FindChild<QPushButton>(&page(), "locateButton"), Qt::LeftButton);
  EXPECT_EQ(FindChild<QLineEdit>(&page(), "startAddressBox")->text(), QStringLiteral("10.77.0.1"));
  agentstest::WriteHostsFile({{kAlpha, "alpha"}, {kSnmpHost, "snmphost"}, {kGamma, "gamma"}});
  agentstest::RunIp({"-6", "addr", "del", "fd00:77::5/128", "dev", "lo"});
}

}  // namespace
