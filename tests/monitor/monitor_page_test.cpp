// The Graph page as the operator uses it: points added for agents, the
// variable list, polling with its ticks, the chart, the workspace file and
// the chart settings file. Agents: the snmpd fixture and a scripted agent
// whose values each test sets between samples. Ticks are driven through the
// page's tick (what the timer calls) rather than by waiting for the timer.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QChartView>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "monitor/chart/chart_fx.h"
#include "monitor/chart/chart_template.h"
#include "monitor/graph/monitor_page.h"
#include "monitor/monitor_fixture.h"
#include "mibdb/db/mib.h"
#include "platform/worker/live_threads.h"
#include "platform/worker/worker_thread.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/request/agent_versions.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "widgets/grid/grid_model.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/monitor_data.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/tessel_doc.h"

namespace {

using testsupport::SnmpdFixture;

constexpr const char* kIfIndex = ".1.3.6.1.2.1.2.2.1.1";
constexpr const char* kSysUpTime0 = ".1.3.6.1.2.1.1.3.0";
constexpr double kGap = CChartFX::kGap;

CSNMPAgent agentAt(const std::string& address, const std::string& host = "",
                   const std::string& interfaces = "1 - lo\n2 - eth0\n") {
  CSNMPAgent agent;
  agent.m_nSNMP = 1;
  agent.m_strHostName = host;
  agent.m_strIPAddress = address;
  agent.m_strReadCommunity = "public";
  agent.m_strWriteCommunity = "private";
  agent.m_strIfDescr = interfaces;
  return agent;
}

class MonitorPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<MonitorProgramDir>();
    session_.SetTreeTopItemText("Root");  // as the tree's first fill leaves it
    page_ = std::make_unique<CMonitorPage>(session_);
    page_->SetUp();
    page_->TransferInitialValues();
    page_->resize(1000, 700);
    page_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
    tester_ = std::make_unique<QAbstractItemModelTester>(grid()->model(),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  void TearDown() override {
    tester_.reset();
    if (page_) page_->ShutDown();
    CAgentVersions::Instance().Reset();
    page_.reset();
    dir_.reset();
  }

  CMonitorGrid* grid() { return FindChild<CMonitorGrid>(page_, "monitorGrid"); }
  CChartFX* chart() { return FindChild<CChartFX>(page_, "chart"); }
  template <typename T>
  T* control(const char* name) {
    return page_->findChild<T*>(QString::fromLatin1(name));
  }

  // Adds a point as the tree (mode 0, with `oid` selected) or the Agents
  // page (mode 1) does; gives the new row, -1 when the agent did not answer.
  int addPoint(const CSNMPAgent& agent, int mode, const std::string& oid = "") {
    if (mode == CGraphEntry::kFromMibTree) session_.SetSelectedOid(oid);
    QSignalSpy added(page_.get(), &CMonitorPage::pointAdded);
    if (!page_->AddMonitoredVariable(agent, mode)) return -2;
    EXPECT_TRUE(added.wait(20000));
    return added.isEmpty() ? -3 : added.takeFirst().at(0).toInt();
  }

  void typeRate(const QString& rate) {
    QLineEdit* box = FindChild<QLineEdit>(page_, "pollingRate");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, rate);
  }

  // Types the rate and presses Start; waits for the priming samples when
  // polling began.
  void start(const QString& rate = QStringLiteral("10")) {
    typeRate(rate);
    QSignalSpy primed(page_.get(), &CMonitorPage::primed);
    QTest::mouseClick(control<QPushButton>("start"), Qt::LeftButton);
    if (page_->IsRunning()) {
      ASSERT_TRUE(primed.wait(20000));
    }
  }

  // One tick; gives the value each series got at the new chart point.
  std::vector<double> tick() {
    QSignalSpy applied(page_.get(), &CMonitorPage::tickApplied);
    page_->OnTimerTick();
    EXPECT_TRUE(applied.wait(20000));
    std::vector<double> values;
    const int point = chart()->PointCount() - 1;
    for (int s = 0; s < chart()->SeriesCount(); ++s) values.push_back(chart()->Value(s, point));
    return values;
  }

  testsupport::SessionTransports sessions_;  // the page's sessions, with tries cut short on demand
  std::unique_ptr<MonitorProgramDir> dir_;
  MibSession session_;
  std::unique_ptr<CMonitorPage> page_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

// --- Adding points --------------------------------------------------------------

TEST_F(MonitorPageTest, ScalarCounterOfSnmpdIsASingleInstanceRowPlottedAsIncrease) {
  auto& snmpd = SnmpdFixture::shared();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  const int row = addPoint(agentAt(snmpd.peer(), "loopback"), CGraphEntry::kFromMibTree, testoid::kSnmpInPkts);
  ASSERT_EQ(row, 0);
  EXPECT_EQ(grid()->CellText(kColMulti, row), "S");
  EXPECT_EQ(grid()->CellText(kColInterface, row), "None");
  EXPECT_EQ(grid()->CellText(kColVariable, row), "snmpInPkts.0");
  EXPECT_EQ(grid()->CellText(kColFullName, row), ".iso.org.dod.internet.mgmt.mib-2.snmp.snmpInPkts.0");
  EXPECT_EQ(grid()->CellText(kColOid, row), testoid::kSnmpInPkts);
  EXPECT_EQ(grid()->CellText(kColType, row), "65");  // Counter
  EXPECT_TRUE(grid()->IsCellChecked(kColGraph, row));
  EXPECT_EQ(grid()->CellText(kColHost, row), "loopback");
  EXPECT_EQ(grid()->CellText(kColAddress, row), QString::fromStdString(snmpd.peer()));
  EXPECT_EQ(grid()->CellText(kColCommunity, row), "public");
  EXPECT_EQ(grid()->CurrentRow(), row);

  start();
  const double primedValue = grid()->CellText(kColValue, row).toDouble();
  const std::vector<double> plotted = tick();
  const double tickValue = grid()->CellText(kColValue, row).toDouble();
  EXPECT_GT(tickValue, primedValue);  // our own requests count
  EXPECT_EQ(plotted[0], tickValue - primedValue);
}

// An agent at an IPv6 address (as the Agents page keeps one) is graphed as
// one at an IPv4 address: its counter read between two reads of snmpget
// over IPv6, and its increase plotted.
TEST_F(MonitorPageTest, AnIpv6AgentsCounterIsPolledAsAnIpv4AgentsIs) {
  SnmpdFixture six;
  SnmpdFixture::Options options;
  options.ipv6 = true;
  if (!six.start(options)) GTEST_SKIP() << "no snmpd on ::1: " << six.error();
  sessions_.setDefaultPort(six.port());
  const auto snmpget = [&six] {
    std::string out;
    EXPECT_EQ(testsupport::runProgram({"snmpget", "-v2c", "-c", "public", "-Oqv", "-m", "", six.peer(),
                                       std::string(testoid::kSnmpInPkts) + ".0"},
                                      &out, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}),
              0)
        << out;
    return std::strtod(out.c_str(), nullptr);
  };
  const int row = addPoint(agentAt("::1", "six"), CGraphEntry::kFromMibTree, testoid::kSnmpInPkts);
  ASSERT_EQ(row, 0);
  EXPECT_EQ(grid()->CellText(kColAddress, row), "::1");
  EXPECT_EQ(grid()->CellText(kColVariable, row), "snmpInPkts.0");

  const double before = snmpget();
  start(QStringLiteral("10000"));
  const double primedValue = grid()->CellText(kColValue, row).toDouble();
  const double between = snmpget();
  const std::vector<double> plotted = tick();
  const double tickValue = grid()->CellText(kColValue, row).toDouble();
  const double after = snmpget();
  EXPECT_LT(before, primedValue);
  EXPECT_LT(primedValue, between);
  EXPECT_LT(between, tickValue);
  EXPECT_LT(tickValue, after);
  EXPECT_EQ(plotted[0], tickValue - primedValue);
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// A variable of a table whose index is no plain number is named by its
// instance as its entry's INDEX reads it, as snmpwalk prints it (the program
// directory's user.bin with its definitions file).
TEST_F(MonitorPageTest, ATableVariableIsNamedByItsDecodedInstance) {
  auto& snmpd = SnmpdFixture::shared();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  const char* programDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  const std::string installed = std::string(programDir ? programDir : ".") + "/user.bin";
  if (!QFile::exists(QString::fromStdString(installed)) || !QFile::exists(QString::fromStdString(installed + ".defs")))
    GTEST_SKIP() << "no installed user.bin with its definitions file";
  {
    MibLockGuard lock(mib_lock());
    ASSERT_EQ(mib_open_file(installed.c_str()), MIB_OK);
  }
  const char* const ipSystemStatsInReceives = ".1.3.6.1.2.1.4.31.1.1.3";  // INDEX { ipSystemStatsIPVersion }
  const int row = addPoint(agentAt(snmpd.peer(), "loopback"), CGraphEntry::kFromMibTree, ipSystemStatsInReceives);
  ASSERT_EQ(row, 0);
  EXPECT_EQ(grid()->CellText(kColVariable, row), "ipSystemStatsInReceives.ipv4");
  EXPECT_TRUE(grid()->CellText(kColFullName, row).endsWith(".ipSystemStatsEntry.ipSystemStatsInReceives.ipv4"))
      << grid()->CellText(kColFullName, row).toStdString();
  EXPECT_EQ(grid()->CellText(kColOid, row), ipSystemStatsInReceives);
}

TEST_F(MonitorPageTest, NetworkPerformanceOfSnmpdIsAMultiInstanceUtilizationRow) {
  auto& snmpd = SnmpdFixture::shared();
  ASSERT_TRUE(snmpd.running()) << snmpd.error();
  CSNMPAgent agent = agentAt(snmpd.peer(), "gw1", "");
  ASSERT_EQ(GetInterfaceDescriptions(agent, agent.m_strIfDescr), 1);
  const QStringList interfaces = QString::fromStdString(agent.m_strIfDescr).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(interfaces.isEmpty());

  const int row = addPoint(agent, CGraphEntry::kNetworkPerformance);
  ASSERT_EQ(row, 0);
  EXPECT_EQ(grid()->CellText(kColMulti, row), "M");
  EXPECT_EQ(grid()->CellText(kColOid, row), kIfIndex);
  EXPECT_EQ(grid()->CellText(kColVariable, row), "Utilization");
  EXPECT_EQ(grid()->Cell(kColVariable, row).entries(), (QStringList{"Utilization", "Error ratio"}));
  EXPECT_EQ(grid()->Cell(kColInterface, row).kind(), GridCellKind::DropDown);
  EXPECT_EQ(grid()->CellText(kColInterface, row), interfaces.first());
  EXPECT_EQ(grid()->Cell(kColInterface, row).entries(), interfaces);

  start();
  const std::string index = QString(interfaces.first()).section(' ', 0, 0).toStdString();
  EXPECT_EQ(chart()->SeriesLegend(0), QString::fromStdString("{gw1} Utilization." + index));
  const double utilization = tick()[0];
  EXPECT_GE(utilization, 0);
  EXPECT_LE(utilization, 100);
}

TEST_F(MonitorPageTest, RefusedVariablesAndSilentAgentsAddNoRow) {
  TableAgent agent;
  agent.setGauge(std::string(testoid::kTestGauge) + ".0", 5);
  EXPECT_EQ(addPoint(agentAt(agent.address()), CGraphEntry::kFromMibTree, ""), -2);
  EXPECT_EQ(addPoint(agentAt(agent.address()), CGraphEntry::kFromMibTree, testoid::kTestGauge), -2);
  EXPECT_EQ(dir_->messageTexts(), (std::vector<std::string>{"Please Select a MIB Variable!",
                                                            "Please choose a MIB Variable of type Counter or Integer!"}));

  // An agent that answers neither .0 nor .1; the GUI thread keeps running meanwhile.
  sessions_.setTryTimeout(150);
  agent.setSilent(true);
  int beats = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
  heartbeat.start(10);
  EXPECT_EQ(addPoint(agentAt(agent.address(), "mute"), CGraphEntry::kFromMibTree, testoid::kTestInteger), -1);
  EXPECT_GT(beats, 20);
  EXPECT_EQ(dir_->messageTexts().back(),
            "Graph Warning: SNMP Agent from {Host: mute } {IP Address: " + agent.address() + " } is not responding!");
  EXPECT_EQ(grid()->RowCount(), 0);
}

// --- The variable list ------------------------------------------------------------

TEST_F(MonitorPageTest, EightPointLimitAndTheSlotFreedByRemove) {
  // Nine points: three variables of three agents (a variable is one point
  // per agent).
  TableAgent agents[3];
  const char* const variables[] = {testoid::kTestInteger, testoid::kTestInteger32, testoid::kTestUnsigned};
  for (TableAgent& agent : agents)
    for (const char* variable : variables) agent.setInteger(std::string(variable) + ".0", 1);
  for (int i = 0; i < 9; ++i)
    ASSERT_EQ(addPoint(agentAt(agents[i / 3].address()), 0, variables[i % 3]), i);
  EXPECT_EQ(grid()->TickedCount(), 8);
  EXPECT_FALSE(grid()->IsCellChecked(kColGraph, 8));  // added while 8 were ticked

  clickCheckBox(grid(), kColGraph, 8);
  EXPECT_FALSE(grid()->IsCellChecked(kColGraph, 8));
  EXPECT_EQ(dir_->messageTexts(), std::vector<std::string>{"Only 8 points can be Selected at one time!"});

  ASSERT_TRUE(chooseMenuItem(grid(), kColHost, 2, QStringLiteral("Remove")));
  EXPECT_EQ(grid()->RowCount(), 8);
  EXPECT_EQ(grid()->TickedCount(), 7);
  clickCheckBox(grid(), kColGraph, 7);
  EXPECT_TRUE(grid()->IsCellChecked(kColGraph, 7));
  EXPECT_EQ(grid()->TickedCount(), 8);
  EXPECT_EQ(dir_->messageTexts().size(), 1u);
}

TEST_F(MonitorPageTest, NameStyleMenuAndTheMetricDropDown) {
  TableAgent agent;
  agent.setCounter(std::string(testoid::kTestCounter) + ".0", 1);
  ASSERT_EQ(addPoint(agentAt(agent.address()), 0, testoid::kTestCounter), 0);
  const QString full = ".iso.org.dod.internet.private.enterprises.oidscopeTest.testObjects.testCounter.0";
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "testCounter.0");

  ASSERT_TRUE(chooseMenuItem(grid(), kColVariable, -1, QStringLiteral("Long")));
  EXPECT_EQ(grid()->CellText(kColVariable, 0), full);
  session_.SetTreeTopItemText("enterprises");
  ASSERT_TRUE(chooseMenuItem(grid(), kColVariable, -1, QStringLiteral("Concise")));
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "enterprises.oidscopeTest.testObjects.testCounter.0");
  ASSERT_TRUE(chooseMenuItem(grid(), kColVariable, -1, QStringLiteral("Short")));
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "testCounter.0");
  EXPECT_FALSE(chooseMenuItem(grid(), kColHost, -1, QStringLiteral("Short")));  // only on MIB Variable

  chooseDropDownEntry(grid(), kColVariable, 0, QStringLiteral("Utilization"));
  ASSERT_EQ(grid()->CellText(kColVariable, 0), "Utilization");
  EXPECT_EQ(grid()->Cell(kColInterface, 0).kind(), GridCellKind::DropDown);
  EXPECT_EQ(grid()->CellText(kColInterface, 0), "1 - lo");
  chooseDropDownEntry(grid(), kColInterface, 0, QStringLiteral("2 - eth0"));
  EXPECT_EQ(grid()->CellText(kColInterface, 0), "2 - eth0");
  chooseDropDownEntry(grid(), kColVariable, 0, QStringLiteral("testCounter.0"));
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "testCounter.0");
  EXPECT_EQ(grid()->CellText(kColInterface, 0), "None");

  page_->ShutDown();
  EXPECT_EQ(SettingDoc().m_nMonitorListSetting, 1);
}

// A click on the MIB Variable or Interface cell opens its list, as F2 does.
TEST_F(MonitorPageTest, AClickOpensTheDropDownCells) {
  TableAgent agent;
  agent.setInteger(std::string(kIfIndex) + ".1", 1);
  ASSERT_EQ(addPoint(agentAt(agent.address(), "gw1"), CGraphEntry::kNetworkPerformance), 0);
  const struct {
    int column;
    const char* entry;
  } choices[] = {{kColVariable, "Error ratio"}, {kColInterface, "2 - eth0"}, {kColVariable, "Utilization"}};
  QTableView* view = grid()->view();
  for (const auto& c : choices) {
    SCOPED_TRACE(c.entry);
    const QModelIndex index = view->model()->index(0, CGridModel::ModelColumn(c.column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QComboBox* combo = nullptr;
    for (QComboBox* box : view->viewport()->findChildren<QComboBox*>(QStringLiteral("gridDropDown")))
      if (box->isVisible()) combo = box;
    ASSERT_NE(combo, nullptr) << "no list opened";
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) << "the entries are not shown";
    const int target = combo->findText(QString::fromLatin1(c.entry));
    ASSERT_GE(target, 0);
    while (list->currentIndex().row() != target)
      QTest::keyClick(list, list->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid()->CellText(c.column, 0), c.entry);
  }
}

// The controls above the list show whole at any width the page gets: at the
// main window's first size (900 x 620, the tree a third of it) the page is
// about 590 pixels wide, and they take a second line.
TEST_F(MonitorPageTest, TheControlsShowWholeAtAnyWidth) {
  for (const int width : {1000, 590, 430}) {
    SCOPED_TRACE(width);
    page_->resize(width, 560);
    QTest::qWait(10);
    std::vector<QRect> placed;
    int bottom = 0;
    QWidget* row = control<QWidget>("controlRow");
    for (QWidget* w : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->isVisible()) continue;
      const QRect rect(w->mapTo(page_.get(), QPoint(0, 0)), w->size());
      const int wanted = std::min(w->sizeHint().width(), w->maximumWidth());
      const std::string name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
      EXPECT_GE(rect.width(), wanted) << name;
      EXPECT_TRUE(page_->rect().contains(rect)) << name;
      for (const QRect& other : placed) EXPECT_FALSE(other.intersects(rect)) << name;
      placed.push_back(rect);
      bottom = std::max(bottom, rect.bottom());
    }
    EXPECT_EQ(placed.size(), 7u);
    EXPECT_GT(grid()->geometry().top(), bottom);
    if (width == 1000) {
      EXPECT_LE(std::abs(control<QWidget>("autoMax")->geometry().center().y() -
                         control<QWidget>("start")->geometry().center().y()),
                2)
          << "one line when there is room";
    }
  }
}

// The default colours of the eight series stand apart from each other.
TEST_F(MonitorPageTest, TheSeriesColoursCanBeToldApart) {
  for (int a = 0; a < CMonitorGrid::kMaxTicked; ++a) {
    for (int b = a + 1; b < CMonitorGrid::kMaxTicked; ++b) {
      const QColor x = chart()->SeriesColor(a);
      const QColor y = chart()->SeriesColor(b);
      const double distance = std::hypot(x.red() - y.red(), x.green() - y.green(), x.blue() - y.blue());
      EXPECT_GE(distance, 90) << "series " << a << " " << x.name().toStdString() << " and " << b << " "
                              << y.name().toStdString();
    }
  }
}

// --- Polling ------------------------------------------------------------------------

TEST_F(MonitorPageTest, CountersPlotIncreasesOtherKindsTheirValues) {
  TableAgent agent;
  const struct {
    const char* oid;
    ber::ValueType type;
    int64_t primed, ticked, then;  // then: -999 = no answer
    double plottedTick, plottedThen;  // NaN: a gap
  } points[] = {
      {testoid::kTestCounter, ber::ValueType::Counter, 4294967290LL, 5, -999, 11, kGap},
      {testoid::kTestInteger, ber::ValueType::Integer, 7, 9, -999, 9, kGap},
      {testoid::kTestInteger32, ber::ValueType::Integer, -3, -5, 6, -5, 6},
      {testoid::kTestUnsigned, ber::ValueType::Gauge, 4000000000LL, 4000000001LL, 2, 4000000001.0, 2},
  };
  auto serve = [&](auto pick) {
    for (const auto& p : points) {
      const std::string instance = std::string(p.oid) + ".0";
      const int64_t v = pick(p);
      if (v == -999) {
        agent.remove(instance);
      } else if (p.type == ber::ValueType::Integer) {
        agent.setInteger(instance, static_cast<int32_t>(v));
      } else {
        agent.set(instance, ber::Value::makeUnsigned(p.type, static_cast<uint32_t>(v)));
      }
    }
  };
  serve([](const auto& p) { return p.primed; });
  for (const auto& p : points) ASSERT_GE(addPoint(agentAt(agent.address()), 0, p.oid), 0) << p.oid;

  start();
  serve([](const auto& p) { return p.ticked; });
  const std::vector<double> first = tick();
  serve([](const auto& p) { return p.then; });
  const std::vector<double> second = tick();
  for (size_t i = 0; i < std::size(points); ++i) {
    EXPECT_EQ(first[i], points[i].plottedTick) << points[i].oid;
    if (std::isnan(points[i].plottedThen)) {
      EXPECT_TRUE(std::isnan(second[i])) << points[i].oid << " plotted " << second[i];
    } else {
      EXPECT_EQ(second[i], points[i].plottedThen) << points[i].oid;
    }
  }
  EXPECT_EQ(grid()->CellText(kColValue, 0), "5");  // a failed read leaves the cell
  EXPECT_EQ(grid()->CellText(kColValue, 2), "6");
  EXPECT_EQ(chart()->PointCount(), 2);
  EXPECT_EQ(page_->PointCounter(), 2);
}

// A version-2c agent returns Counter64 values, which go beyond 32 bits.
TEST_F(MonitorPageTest, Counter64VariablePlotsItsIncrease) {
  ASSERT_TRUE(CAgentVersions::Instance().Load(dir_->file(CAgentVersions::kFileName)));
  TableAgent agent(ber::kAnyVersion);
  const std::string instance = std::string(testoid::kTestCounter64) + ".0";
  agent.set(instance, ber::Value::makeCounter64(40'000'000'000ULL));
  ASSERT_EQ(addPoint(agentAt(agent.address()), 0, testoid::kTestCounter64), 0);
  start();
  agent.set(instance, ber::Value::makeCounter64(45'000'000'123ULL));
  EXPECT_EQ(tick()[0], 5'000'000'123.0);
  EXPECT_EQ(grid()->CellText(kColValue, 0), "45000000123");
}

TEST_F(MonitorPageTest, ErrorRatioPointPlotsTheErrorRatioBesideUtilization) {
  TableAgent agent;
  agent.setInteger(std::string(kIfIndex) + ".1", 1);
  auto counters = [&](uint32_t in, uint32_t out, std::array<uint32_t, 6> errors) {
    agent.setCounter(".1.3.6.1.2.1.2.2.1.10.2", in);
    agent.setCounter(".1.3.6.1.2.1.2.2.1.16.2", out);
    agent.setGauge(".1.3.6.1.2.1.2.2.1.5.2", 10000000);
    const char* columns[] = {"14", "20", "11", "12", "17", "18"};
    for (int i = 0; i < 6; ++i) agent.setCounter(std::string(".1.3.6.1.2.1.2.2.1.") + columns[i] + ".2", errors[i]);
  };
  counters(1000000, 2000000, {0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(addPoint(agentAt(agent.address(), "gw1"), CGraphEntry::kNetworkPerformance), i);
    chooseDropDownEntry(grid(), kColInterface, i, QStringLiteral("2 - eth0"));
  }
  chooseDropDownEntry(grid(), kColVariable, 1, QStringLiteral("Error ratio"));
  ASSERT_EQ(grid()->CellText(kColVariable, 1), "Error ratio");
  ASSERT_EQ(grid()->CellText(kColInterface, 1), "2 - eth0");

  // Priming and tick within one second, so the interval is the polling rate.
  ASSERT_TRUE(QTest::qWaitFor([] { return QTime::currentTime().msec() <= 200; }, 2000));
  start(QStringLiteral("10"));
  EXPECT_EQ(chart()->SeriesLegend(1), QStringLiteral("{gw1} Error ratio.2"));
  counters(1750000, 2500000, {3, 1, 100, 50, 40, 10});
  const int32_t primedAt = grid()->Sample(0).m_nPrevTime;
  const std::vector<double> plotted = tick();
  // The seconds between the two readings, or the polling rate when none passed.
  const int32_t seconds = grid()->Sample(0).m_nCurTime - primedAt;
  EXPECT_EQ(plotted[0], 10 * 10 / (seconds > 0 ? seconds : 10));  // (750000 + 500000) * 100 / (10000000 / 8 * 10)
  EXPECT_EQ(plotted[1], 2);   // (3 + 1) * 100 / (100 + 50 + 40 + 10)
  EXPECT_EQ(grid()->CellText(kColValue, 1), "2");
}

// A 10 Gb/s link moves more octets in one polling period than a 32-bit
// counter holds; an agent that offers the 64-bit counters is read by them.
TEST_F(MonitorPageTest, FastInterfaceUtilizationByTheSixtyFourBitCounters) {
  // Versions are found at first contact, as the program does once started.
  ASSERT_TRUE(CAgentVersions::Instance().Load(dir_->file(CAgentVersions::kFileName)));
  TableAgent agent(ber::kAnyVersion);
  agent.setInteger(std::string(kIfIndex) + ".1", 1);
  auto traffic = [&](uint64_t in, uint64_t out) {
    agent.set(".1.3.6.1.2.1.31.1.1.1.6.2", ber::Value::makeCounter64(in));
    agent.set(".1.3.6.1.2.1.31.1.1.1.10.2", ber::Value::makeCounter64(out));
    agent.setGauge(".1.3.6.1.2.1.31.1.1.1.15.2", 10000);  // Mb/s
  };
  traffic(10'000'000'000ULL, 20'000'000'000ULL);
  ASSERT_EQ(addPoint(agentAt(agent.address(), "core"), CGraphEntry::kNetworkPerformance), 0);
  chooseDropDownEntry(grid(), kColInterface, 0, QStringLiteral("2 - eth0"));
  ASSERT_TRUE(QTest::qWaitFor([] { return QTime::currentTime().msec() <= 200; }, 2000));
  start(QStringLiteral("10"));
  traffic(14'000'000'000ULL, 22'250'000'000ULL);  // 6.25e9 octets: 50 % of 10 s at 10 Gb/s
  const int64_t primedAt = grid()->HcSample(0).prevTime;
  const double plotted = tick()[0];
  const int64_t seconds = grid()->HcSample(0).curTime - primedAt;
  const double expected = seconds <= 0 ? 50 : 500 / seconds <= 100 ? 500 / seconds : 0;
  EXPECT_EQ(plotted, expected) << seconds << " s between the readings";
  EXPECT_EQ(grid()->CellText(kColValue, 0), QString::number(expected));
}

TEST_F(MonitorPageTest, AutoAdjustMaximum) {
  TableAgent agent;
  const std::string instance = std::string(testoid::kTestInteger) + ".0";
  agent.setInteger(instance, 0);
  ASSERT_EQ(addPoint(agentAt(agent.address()), 0, testoid::kTestInteger), 0);
  QTest::mouseClick(control<QCheckBox>("autoMax"), Qt::LeftButton);
  start();
  EXPECT_EQ(chart()->ScaleMax(), 100);
  tick();
  EXPECT_EQ(chart()->ScaleMin(), 0);
  EXPECT_EQ(chart()->ScaleMax(), 20);
  agent.setInteger(instance, 50);
  tick();
  EXPECT_DOUBLE_EQ(chart()->ScaleMax(), 55);
  agent.setInteger(instance, 30);
  tick();
  EXPECT_DOUBLE_EQ(chart()->ScaleMax(), 55);
}

// An agent that restarts while its counter is polled with Auto Adjust
// Maximum: the counter and sysUpTime.0 go back. The reading is a break in
// the line, not an increase of 2^32 - 1570 that set the scale to billions
// (with the old step of 10 the axis asked for hundreds of millions of ticks
// and the window never came back). A failed poll is a gap too; each says so
// in the status bar.
TEST_F(MonitorPageTest, AgentRestartAndFailedPollsBreakTheLine) {
  TableAgent agent;
  const std::string instance = std::string(testoid::kTestCounter) + ".0";
  auto serve = [&](uint32_t counter, uint32_t upTime) {
    agent.setCounter(instance, counter);
    agent.set(kSysUpTime0, ber::Value::makeUnsigned(ber::ValueType::TimeTicks, upTime));
  };
  serve(1000, 500000);
  ASSERT_EQ(addPoint(agentAt(agent.address(), "gw1"), 0, testoid::kTestCounter), 0);
  QTest::mouseClick(control<QCheckBox>("autoMax"), Qt::LeftButton);
  ASSERT_TRUE(control<QCheckBox>("autoMax")->isChecked());
  start();
  QSignalSpy status(page_.get(), &CMonitorPage::statusMessage);
  int beats = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
  heartbeat.start(5);

  const struct {
    const char* what;
    uint32_t counter, upTime;
    bool silent;
    double plotted;      // NaN: a gap
    const char* status;  // in the status bar after the tick; nullptr: nothing new
  } ticks[] = {
      {"an increase", 1600, 503000, false, 600, nullptr},
      {"the agent restarted", 30, 200, false, kGap, "The agent of {gw1} testCounter.0.0 restarted at "},
      {"counting from the restart", 90, 3200, false, 60, nullptr},
      {"no answer", 0, 0, true, kGap, "No reading of {gw1} testCounter.0.0 at "},
      {"two periods since the last reading", 150, 9200, false, 30, nullptr},
  };
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.what);
    agent.setSilent(t.silent);
    if (t.silent) {
      sessions_.setTryTimeout(100);
    } else {
      sessions_.setTryTimeout(-1);
      serve(t.counter, t.upTime);
    }
    status.clear();
    const double plotted = tick()[0];
    if (std::isnan(t.plotted)) {
      EXPECT_TRUE(std::isnan(plotted)) << plotted;
    } else {
      EXPECT_EQ(plotted, t.plotted);
    }
    if (t.status) {
      ASSERT_EQ(status.count(), 1);
      EXPECT_TRUE(status.at(0).at(0).toString().startsWith(QString::fromLatin1(t.status)))
          << status.at(0).at(0).toString().toStdString();
    } else {
      EXPECT_EQ(status.count(), 0) << status.at(0).at(0).toString().toStdString();
    }
    // The scale follows the real increases only, and the chart draws at once.
    EXPECT_DOUBLE_EQ(chart()->ScaleMax(), 660);
    chart()->grab();
    const int before = beats;
    EXPECT_TRUE(QTest::qWaitFor([&] { return beats > before; }, 5000)) << "the window stopped answering";
  }
  EXPECT_EQ(chart()->PointCount(), 5);
}

TEST_F(MonitorPageTest, StartNeedsPointsAndAValidRate) {
  TableAgent agent;
  agent.setInteger(std::string(testoid::kTestInteger) + ".0", 1);
  const struct {
    bool withPoint;
    const char* rate;
    bool runs;
    std::vector<std::string> messages;
  } cases[] = {
      {false, "30", false, {}},
      {true, "5", false, {"Please enter an integer between 10 and 10000."}},
      {true, "10001", false, {"Please enter an integer between 10 and 10000."}},
      {true, "ten", false, {"Please enter an integer between 10 and 10000."}},
      {true, "10", true, {}},
  };
  for (const auto& c : cases) {
    if (c.withPoint && grid()->RowCount() == 0) {
      ASSERT_EQ(addPoint(agentAt(agent.address()), 0, testoid::kTestInteger), 0);
    }
    MessageService::instance().clearHistory();
    start(QString::fromLatin1(c.rate));
    EXPECT_EQ(page_->IsRunning(), c.runs) << c.rate;
    EXPECT_EQ(page_->Timer().isActive(), c.runs) << c.rate;
    EXPECT_EQ(dir_->messageTexts(), c.messages) << c.rate;
    EXPECT_EQ(control<QPushButton>("start")->isEnabled(), !c.runs);
    EXPECT_EQ(control<QPushButton>("stop")->isEnabled(), c.runs);
    EXPECT_EQ(control<QPushButton>("clear")->isEnabled(), !c.runs);
    EXPECT_EQ(grid()->isEnabled(), !c.runs);
  }
  EXPECT_EQ(page_->Timer().interval(), 10000);
  QTest::mouseClick(control<QPushButton>("stop"), Qt::LeftButton);
  EXPECT_FALSE(page_->IsRunning());
  EXPECT_TRUE(grid()->isEnabled());
  QTest::mouseClick(control<QPushButton>("clear"), Qt::LeftButton);
  EXPECT_EQ(grid()->RowCount(), 0);
  EXPECT_EQ(chart()->SeriesCount(), 2);
}

TEST_F(MonitorPageTest, OnePointDrawsTwoSeriesWithLegendAndTimeLabels) {
  TableAgent agent;
  agent.setInteger(std::string(testoid::kTestInteger) + ".0", 4);
  ASSERT_EQ(addPoint(agentAt(agent.address(), "gw1"), 0, testoid::kTestInteger), 0);
  start();
  EXPECT_EQ(chart()->SeriesCount(), 2);
  EXPECT_EQ(chart()->SeriesLegend(0), QStringLiteral("{gw1} testInteger.0.0"));
  EXPECT_EQ(chart()->SeriesLegend(1), QString());
  EXPECT_EQ(tick(), (std::vector<double>{4, 0}));
  EXPECT_EQ(tick(), (std::vector<double>{4, 0}));
  const QRegularExpression label(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d $"));
  EXPECT_TRUE(label.match(chart()->PointLabel(0)).hasMatch()) << chart()->PointLabel(0).toStdString();
  EXPECT_TRUE(label.match(chart()->PointLabel(1)).hasMatch());
  EXPECT_EQ(chart()->PointCount(), 2);

  // The Scroll box (ticked at set-up) decides whether the chart scrolls.
  EXPECT_TRUE(chart()->Scrolling());
  QTest::mouseClick(control<QCheckBox>("scroll"), Qt::LeftButton);
  EXPECT_FALSE(chart()->Scrolling());
  QTest::mouseClick(control<QCheckBox>("scroll"), Qt::LeftButton);
  EXPECT_TRUE(chart()->Scrolling());
}

// A tick against an agent that does not answer runs beside the event loop:
// the GUI thread never stalls, a tick due meanwhile is skipped with a note in
// the status bar, and Stop drops the results that come late.
TEST_F(MonitorPageTest, SilentAgentDoesNotHoldUpTheGuiThread) {
  TableAgent live;
  TableAgent mute;
  live.setInteger(std::string(testoid::kTestInteger) + ".0", 3);
  mute.setInteger(std::string(testoid::kTestInteger) + ".0", 8);
  ASSERT_EQ(addPoint(agentAt(live.address()), 0, testoid::kTestInteger), 0);
  ASSERT_EQ(addPoint(agentAt(mute.address()), 0, testoid::kTestInteger), 1);
  start();
  sessions_.setTryTimeout(300);  // three tries: about 0.9 s for the silent point
  mute.setSilent(true);

  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longestGap = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - last);
    last = clock.elapsed();
  });
  QSignalSpy applied(page_.get(), &CMonitorPage::tickApplied);
  QSignalSpy status(page_.get(), &CMonitorPage::statusMessage);
  clock.start();
  heartbeat.start(5);
  page_->OnTimerTick();
  EXPECT_TRUE(page_->IsTickRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return mute.requestsSeen() > 0; }, 5000)) << "the tick waits on the silent point";
  page_->OnTimerTick();  // due while the first still runs
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("Still Processing the SNMP Calls"));
  ASSERT_TRUE(applied.wait(10000));
  const qint64 tickTime = clock.elapsed();
  heartbeat.stop();
  EXPECT_GT(tickTime, 800);
  EXPECT_LT(longestGap, 150) << "longest GUI-thread stall " << longestGap << " ms during a " << tickTime << " ms tick";
  RecordProperty("longest_gui_stall_ms", static_cast<int>(longestGap));
  EXPECT_EQ(chart()->Value(0, 0), 3);
  EXPECT_TRUE(std::isnan(chart()->Value(1, 0)));  // no reading: a gap
  EXPECT_EQ(applied.count(), 1);       // the skipped tick added nothing

  page_->OnTimerTick();
  QTest::mouseClick(control<QPushButton>("stop"), Qt::LeftButton);
  // Nothing to wait for: the point is that the stopped tick's results, due
  // within a second, never show.
  QTest::qWait(1500);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(chart()->PointCount(), 1);
}

TEST_F(MonitorPageTest, PageDestroyedWhileItsThreadsWaitOnASilentAgentEndsThemAtOnce) {
  TableAgent mute;
  mute.setInteger(std::string(testoid::kTestInteger) + ".0", 8);
  ASSERT_EQ(addPoint(agentAt(mute.address()), 0, testoid::kTestInteger), 0);
  start();
  // Three tries of 2 s each: the tick and the add would wait 6 s.
  sessions_.setTryTimeout(2000);
  mute.setSilent(true);
  const int before = mute.requestsSeen();
  page_->OnTimerTick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mute.requestsSeen() > before; }, 5000));
  // A point being added to the same agent waits on a thread of its own.
  session_.SetSelectedOid(testoid::kTestInteger32);
  ASSERT_TRUE(page_->AddMonitoredVariable(agentAt(mute.address()), CGraphEntry::kFromMibTree));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mute.requestsSeen() > before + 1; }, 5000));
  ASSERT_TRUE(page_->IsTickRunning());

  QElapsedTimer clock;
  clock.start();
  page_.reset();
  const qint64 destroyMs = clock.elapsed();
  // Both threads have ended (joined, not left behind), long before the
  // requests' own timeouts and within the owners' bound.
  EXPECT_EQ(worker::LiveThreads(), 0);
  EXPECT_LT(destroyMs, worker::WorkerThread::kShutdownWait.count() / 2);
  QCoreApplication::sendPostedEvents();  // nothing late reaches the page that is gone
}

// --- Files -------------------------------------------------------------------------------

TEST_F(MonitorPageTest, WorkspaceSavedWithPointsAndOpenedAgain) {
  TableAgent agent;
  agent.setInteger(std::string(testoid::kTestInteger) + ".0", 12);
  agent.setInteger(std::string(kIfIndex) + ".1", 1);
  // The error and packet counters of interface 2: no errors, no packets.
  for (const char* column : {"14", "20", "11", "12", "17", "18"})
    agent.setCounter(std::string(".1.3.6.1.2.1.2.2.1.") + column + ".2", 0);
  ASSERT_EQ(addPoint(agentAt(agent.address(), "gw1"), 0, testoid::kTestInteger), 0);
  ASSERT_EQ(addPoint(agentAt(agent.address(), ""), CGraphEntry::kNetworkPerformance), 1);
  chooseDropDownEntry(grid(), kColVariable, 1, QStringLiteral("Error ratio"));
  chooseDropDownEntry(grid(), kColInterface, 1, QStringLiteral("2 - eth0"));
  clickCheckBox(grid(), kColGraph, 0);
  ASSERT_FALSE(grid()->IsCellChecked(kColGraph, 0));
  start();
  QTest::mouseClick(control<QPushButton>("stop"), Qt::LeftButton);
  typeRate(QStringLiteral("45"));
  std::vector<CMonitorData> before;
  for (int row = 0; row < grid()->RowCount(); ++row) before.push_back(grid()->RowRecord(row));
  EXPECT_EQ(before[0].m_nGraph, 0);
  EXPECT_EQ(before[1].m_nState, 1);
  EXPECT_EQ(before[1].m_strValue, "0");  // taken by the priming sample of Start

  CTesselDoc doc;
  doc.SetPages(nullptr, page_.get());
  const std::string path = dir_->file("points.mgt");
  ASSERT_TRUE(doc.OnSaveDocument(path).ok());
  QTest::mouseClick(control<QPushButton>("clear"), Qt::LeftButton);
  typeRate(QStringLiteral("30"));
  ASSERT_EQ(grid()->RowCount(), 0);

  ASSERT_TRUE(doc.OnOpenDocument(path).ok());
  ASSERT_EQ(grid()->RowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    CMonitorData after = grid()->RowRecord(row);
    EXPECT_EQ(after, before[static_cast<size_t>(row)]) << row;
  }
  EXPECT_EQ(FindChild<QLineEdit>(page_, "pollingRate")->text(), "45");
  EXPECT_EQ(grid()->Cell(kColInterface, 1).entries(), (QStringList{"1 - lo", "2 - eth0"}));

  // A rate the page refuses: nothing is written over the file.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  file.close();
  typeRate(QStringLiteral("5"));
  EXPECT_FALSE(doc.OnSaveDocument(path).ok());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
}

// Chooses the item of the chart's settings menu (submenus included).
QAction* findAction(QMenu* menu, const QString& caption) {
  for (QAction* action : menu->actions()) {
    if (action->text().remove('&') == caption) return action;
    if (action->menu()) {
      if (QAction* inner = findAction(action->menu(), caption)) return inner;
    }
  }
  return nullptr;
}

void chooseChartMenuItem(CChartFX* chart, const QString& caption) {
  chart->SetMenuRunner([&](QMenu* menu) { return findAction(menu, caption); });
  QWidget* target = FindChild<QChartView>(chart, "chartView")->viewport();
  const QPoint at(target->width() / 2, target->height() / 2);
  QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  chart->SetMenuRunner({});
}

TEST_F(MonitorPageTest, ChartSettingsAreKeptInUserDefCht) {
  const QString path = CMonitorPage::TemplatePath();
  EXPECT_EQ(path.toStdString(), dir_->file("UserDef.cht"));
  EXPECT_FALSE(QFile::exists(path));  // none yet: the chart stays as reset
  EXPECT_EQ(chart()->Settings(), CChartTemplate{});
  chooseChartMenuItem(chart(), QStringLiteral("Show Grid"));
  chooseChartMenuItem(chart(), QStringLiteral("Right"));
  chooseChartMenuItem(chart(), QStringLiteral("3"));
  const CChartTemplate chosen = chart()->Settings();
  EXPECT_FALSE(chosen.grid);
  EXPECT_EQ(chosen.legend, CChartTemplate::LegendPosition::Right);
  EXPECT_EQ(chosen.lineWidth, 3);

  page_->ShutDown();
  page_.reset();
  ASSERT_TRUE(QFile::exists(path));
  page_ = std::make_unique<CMonitorPage>(session_);
  page_->SetUp();
  EXPECT_EQ(chart()->Settings(), chosen);
  EXPECT_TRUE(dir_->messageTexts().empty());
  page_->ShutDown();
  page_.reset();

  // A damaged file is reported once and left aside; the next export mends it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("oidscope-chart 1\nline-width 77\n");
  file.close();
  page_ = std::make_unique<CMonitorPage>(session_);
  page_->SetUp();
  EXPECT_EQ(chart()->Settings(), CChartTemplate{});
  ASSERT_EQ(dir_->messageTexts().size(), 1u);
  EXPECT_NE(dir_->messageTexts()[0].find("UserDef.cht"), std::string::npos);
  page_->ShutDown();
  page_.reset();
  bool missing = false;
  EXPECT_TRUE(CChartTemplate::Read(path, &missing, nullptr));
  EXPECT_EQ(dir_->messageTexts().size(), 1u);
}

}  // namespace

// A point whose object the database lacks (kept in a workspace of another
// database) is named from the MIB folder's index with its module, and its
// row menu offers to add that module to the database.
TEST_F(MonitorPageTest, APointOutsideTheDatabaseIsNamedFromTheIndexWithItsModule) {
  const char* installedDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  const QString index = QString::fromStdString(std::string(installedDir ? installedDir : ".") + "/mibindex.txt");
  if (!QFile::exists(index)) GTEST_SKIP() << "no index in the installed program directory";
  ASSERT_TRUE(QFile::copy(index, QString::fromStdString(dir_->file("mibindex.txt"))));
  struct RecordingAdder : CMibModuleAdder {
    std::vector<std::string> added;
    bool AddModuleToDatabase(const std::string& module) override {
      added.push_back(module);
      return true;
    }
    bool IsBusy() const override { return false; }
  } adder;
  page_->SetModuleAdder(&adder);
  CMonitorData record;
  record.m_strOid = ".1.3.6.1.4.1.2021.4.5";  // memTotalReal of UCD-SNMP-MIB
  record.m_nType = 2;
  record.m_strMultiInstance = "S";
  record.m_strHostName = "localhost";
  record.m_strIPAddress = "127.0.0.1";
  record.m_strReadCommunity = "public";
  record.m_strFullVariable = ".1.3.6.1.4.1.2021.4.5.0";
  record.m_strVariable = "memTotalReal.0";
  record.m_strInterface = "None";
  ASSERT_EQ(grid()->AddRecordRow(record), 0);
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "memTotalReal.0 (UCD-SNMP-MIB, not in this database)");
  // Every name style shows it so.
  ASSERT_TRUE(chooseMenuItem(grid(), kColVariable, -1, QStringLiteral("Long")));
  EXPECT_EQ(grid()->CellText(kColVariable, 0), "memTotalReal.0 (UCD-SNMP-MIB, not in this database)");
  ASSERT_TRUE(chooseMenuItem(grid(), kColHost, 0, QStringLiteral("Add UCD-SNMP-MIB to the Database")));
  EXPECT_EQ(adder.added, (std::vector<std::string>{"UCD-SNMP-MIB"}));
  page_->SetModuleAdder(nullptr);
}
