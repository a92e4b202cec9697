/*
 * Implements the Graph page: a grid of monitored points, a chart below it, and controls above it
 * that wrap onto as many lines as the width needs. Adding a point checks the variable, then reads
 * it from the agent in a background call, trying ".0" and then ".1". The returned continuation
 * records the answer as a grid row, or shows the not-responding notice. Start reads the rate and
 * rebuilds the chart from the ticked rows, which fixes ticked_ and seriesCount_. It then submits a
 * priming job and starts the timer. Each tick copies the row state into a job for CPollWorker, and
 * applyResult writes the new state back and appends one chart point.
 */
#include "monitor/graph/monitor_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <algorithm>
#include <vector>

#include "monitor/chart/chart_fx.h"
#include "monitor/graph/point_text.h"
#include "monitor/poll/poll_worker.h"
#include "platform/messages/message_service.h"
#include "snmp/notice/agent_notice.h"
#include "snmp/render/readable_text.h"
#include "snmp/request/request_abandon.h"
#include "snmp/request/snmp_request.h"
#include "workspace/mib_session/mib_objects.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/program_env.h"
#include "snmp/render/agent_text.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

// Pixels around the edge of the page and between the control lines, the grid and the chart (see
// resizeEvent).
constexpr int kMargin = 6;
// Height of each line of controls in layoutControls; a control whose size hint is taller is
// squeezed to this.
constexpr int kButtonRowHeight = 30;
constexpr int kControlSpacing = 6;
constexpr int kRateBoxWidth = 70;
// The tab index given to the page host's SelectGraphTab when a point's row is added.
constexpr int kGraphTab = 2;
// Its bounds are the ones readPollingRate checks, kMinPollingRate and kMaxPollingRate.
constexpr const char* kRateMessage = "Please enter an integer between 10 and 10000.";

// What the agent said when a point was added.
struct AddAnswer {
  bool answered = false;
  // True only when ".0" failed and ".1" answered.
  bool multiInstance = false;
  int32_t type = 0;
  std::string fullName;
  std::string agentProblem;  // not answered: why an SNMPv3 agent turned the request away
};

// Reads variable.0, else variable.1 (runs on a background thread).
AddAnswer readNewPoint(const CSNMPAgent& agent, const std::string& variable) {
  AddAnswer answer;
  // For the interface variable .1.3.6.1.2.1.2.2.1.1 this asks for ...1.0, then ...1.1; the first
  // request that gives SNMP_RESULT_OK wins.
  for (const char* instance : {".0", ".1"}) {
    CSNMPObject record;
    record.m_strAgent = agent.m_strIPAddress;
    record.m_strReadCommunity = agent.m_strReadCommunity;
    record.m_strOid = variable + instance;
    if (SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Standard) == SNMP_RESULT_OK) {
      answer.answered = true;
      // instance is ".0" or ".1", so its second character tells which try answered.
      answer.multiInstance = instance[1] == '1';
      answer.type = record.m_nType;
      // The instance as its entry's INDEX reads it (ipSystemStatsInReceives.ipv4).
      answer.fullName = ReadableFullNameOf(record.m_strOid, record.m_strResultOid);
      return answer;
    }
    // An agent that turned the request away turns the next one away too.
    answer.agentProblem = record.m_strAgentProblem;
    if (!answer.agentProblem.empty()) break;
  }
  // Reached when neither try answered: answered stays false, and agentProblem holds the last
  // problem text, which is empty if none came back.
  return answer;
}

}  // namespace

// Every widget, the chart and the worker are children of the page, so Qt deletes them with it.
// updateWidgets at the end sets the buttons for a page that is not running.
CMonitorPage::CMonitorPage(MibSession& session, CPageHost* pageHost, QWidget* parent)
    : CTabPage(parent), session_(session), pageHost_(pageHost) {
  start_ = new QPushButton(tr("&Start"), this);
  start_->setObjectName(QStringLiteral("start"));
  start_->setWhatsThis(tr("Starts polling the ticked points: one value per point every polling period."));
  stop_ = new QPushButton(tr("Sto&p"), this);
  stop_->setObjectName(QStringLiteral("stop"));
  stop_->setWhatsThis(tr("Stops polling; the chart keeps what it shows."));
  clear_ = new QPushButton(tr("&Clear"), this);
  clear_->setObjectName(QStringLiteral("clear"));
  clear_->setWhatsThis(tr("Removes every point from the list and empties the chart."));
  rateLabel_ = new QLabel(tr("Polling Rate (Sec):"), this);
  pollingRate_ = new QLineEdit(this);
  pollingRate_->setObjectName(QStringLiteral("pollingRate"));
  pollingRate_->setMaximumWidth(kRateBoxWidth);
  pollingRate_->setWhatsThis(tr("Seconds between two samples, 10 to 10000. Read when polling starts."));
  rateLabel_->setBuddy(pollingRate_);
  scroll_ = new QCheckBox(tr("Sc&roll"), this);
  scroll_->setObjectName(QStringLiteral("scroll"));
  scroll_->setWhatsThis(tr("When ticked, the chart shows only its newest points and moves along as points "
                           "are added; otherwise it shows every point since Start."));
  autoMax_ = new QCheckBox(tr("&Auto Adjust Maximum"), this);
  autoMax_->setObjectName(QStringLiteral("autoMax"));
  autoMax_->setWhatsThis(tr("When ticked, the top of the value scale follows the largest value drawn "
                            "(at least 20)."));
  // Laid out by layoutControls: on as many lines as the page's width needs.
  controlRow_ = new QWidget(this);
  controlRow_->setObjectName(QStringLiteral("controlRow"));
  // The controls are created on the page and then moved into controlRow_. layoutControls places
  // them in controlRow_'s coordinates, and resizeEvent moves the whole row.
  for (QWidget* w : std::initializer_list<QWidget*>{start_, stop_, clear_, rateLabel_, pollingRate_, scroll_, autoMax_})
    w->setParent(controlRow_);

  grid_ = new CMonitorGrid(session_, this);
  grid_->setObjectName(QStringLiteral("monitorGrid"));
  chart_ = new CChartFX(this);
  chart_->setObjectName(QStringLiteral("chart"));
  worker_ = new CPollWorker(this);

  connect(start_, &QPushButton::clicked, this, &CMonitorPage::Start);
  connect(stop_, &QPushButton::clicked, this, &CMonitorPage::Stop);
  connect(clear_, &QPushButton::clicked, this, &CMonitorPage::Clear);
  // Toggling takes effect at once; a running poll picks up scrollFlag_ at its next tick.
  connect(scroll_, &QCheckBox::toggled, this, &CMonitorPage::applyScroll);
  // Only Start starts the timer, at rate_ seconds; Stop and the destructor stop it.
  connect(&timer_, &QTimer::timeout, this, &CMonitorPage::OnTimerTick);
  // The worker delivers on this thread (a queued call), so this is direct.
  connect(worker_, &CPollWorker::finished, this, &CMonitorPage::applyResult);
  updateWidgets();
}

// Only forwards the adder; the grid offers it in its rows' menu.
void CMonitorPage::SetModuleAdder(CMibModuleAdder* adder) { grid_->SetModuleAdder(adder); }

// The timer is stopped first so no tick fires during teardown. exportTemplate does nothing if
// ShutDown already exported or SetUp never ran.
CMonitorPage::~CMonitorPage() {
  timer_.stop();
  exportTemplate();
}

int CMonitorPage::HelpTopic() const { return HELP_GRAPH; }

QString CMonitorPage::TemplatePath() { return FromStoredText(ProgramEnv().programDir + kTemplateFile); }

// Scroll is ticked on every SetUp; setChecked emits toggled only when the state changes, and that
// runs applyScroll.
void CMonitorPage::SetUp() {
  scroll_->setChecked(true);
  if (firstSetUp_) {
    firstSetUp_ = false;
    // The saved name style, chart defaults and template are applied once; the template is loaded
    // onto the chart that resetChart has just set up.
    grid_->SetNameStyle(SettingDoc().m_nMonitorListSetting);
    resetChart();
    importTemplate();
  }
  updateWidgets();
}

void CMonitorPage::TransferInitialValues() { pollingRate_->setText(QString::number(kDefaultPollingRate)); }

// Stop comes first, so no tick result arrives after the settings are saved.
void CMonitorPage::ShutDown() {
  Stop();
  exportTemplate();
  SettingDoc().m_nMonitorListSetting = grid_->NameStyle();
}

// Start and Clear work only while stopped, and Stop only while running.
void CMonitorPage::updateWidgets() {
  start_->setEnabled(!running_);
  stop_->setEnabled(running_);
  clear_->setEnabled(!running_);
  // No edits of the list while it is polled.
  grid_->setEnabled(!running_);
}

// True while any submitted job is in the worker, the priming job included.
bool CMonitorPage::IsTickRunning() const { return worker_->Busy(); }

// --- Adding points -------------------------------------------------------------

bool CMonitorPage::AddMonitoredVariable(const CSNMPAgent& agent, int mode) {
  // Any mode other than kNetworkPerformance is handled as a point of the tree.
  const bool performance = mode == kNetworkPerformance;
  const std::string variable = performance ? std::string(kInterfaceIndexOid) : session_.SelectedOid();
  if (variable.empty()) {
    MessageService::instance().show("Please Select a MIB Variable!", MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
  }
  // Only points of the tree are type-checked and checked for duplicates; a network-performance
  // point may be added again.
  if (!performance && !IsGraphableObject(variable)) {
    MessageService::instance().show("Please choose a MIB Variable of type Counter or Integer!",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
  }
  if (!performance && refuseSecondPoint(agent, variable)) return false;
  // The agent's fields as they are now: the current entry of this point.
  const PointKey key{agent.m_strIPAddress, performance ? std::string() : variable};
  // The key is inserted before the read starts, so a second add of the same point made while
  // waiting is refused by refuseSecondPoint.
  if (!performance) addsUnderWay_.insert(key);
  // agent and variable are captured by value, so the read uses the agent's fields as they are now,
  // even if the list changes before the answer.
  adds_.Run([this, agent, variable, performance, key](std::stop_token stop) -> worker::BackgroundCalls::Continuation {
    SnmpAbandonScope abandon(stop);
    const AddAnswer answer = readNewPoint(agent, variable);
    return [this, agent, variable, performance, answer, key] {
      // The key is erased whether or not the agent answered, so a failed add can be tried again.
      if (!performance) addsUnderWay_.erase(key);
      if (!answer.answered) {
        ShowAgentNotResponding(agent, kNoticeGraph, AgentProblemCause(answer.agentProblem));
        emit pointAdded(-1);
        return;
      }
      CMonitorPoint point;
      point.agent = agent;
      point.oid = variable;
      point.type = answer.type;
      point.fullName = answer.fullName;
      point.multiInstance = answer.multiInstance;
      // A network-performance add whose agent answered only on ".0" is stored as an ordinary
      // point, because multiInstance is false.
      point.performance = performance && answer.multiInstance;
      const int row = grid_->AddPointRow(point);
      if (pageHost_) pageHost_->SelectGraphTab(kGraphTab);
      grid_->SetCurrentRow(row);
      grid_->RedrawRow(row);
      emit pointAdded(row);
    };
  });
  // True means the request was accepted, not that a row exists; the row (or -1) comes later
  // through pointAdded.
  return true;
}

// A variable of the tree is one point per agent: a second Graph MIB Variable
// of it (the row there already, or its first add still waiting for the
// agent) adds nothing and says so. (An agent's network performance may be
// added again: each row watches the interface the operator picks in it.)
bool CMonitorPage::refuseSecondPoint(const CSNMPAgent& agent, const std::string& variable) {
  // A row matches only when both its address and its OID column equal the new point's.
  for (int row = 0; row < grid_->RowCount(); ++row) {
    if (grid_->Text(kColAddress, row) != agent.m_strIPAddress || grid_->Text(kColOid, row) != variable) continue;
    MessageService::instance().show(grid_->Text(kColVariable, row) + " of " + agent.m_strIPAddress +
                                        " is on the Graph page already (row " + std::to_string(row + 1) + ").",
                                    MessageIcon::Information, MessageButtons::Ok);
    return true;
  }
  // Catches a first add that is still waiting for its agent and so has no row yet.
  if (addsUnderWay_.count({agent.m_strIPAddress, variable})) {
    MessageService::instance().show(variable + " of " + agent.m_strIPAddress +
                                        " is being added to the Graph page already.",
                                    MessageIcon::Information, MessageButtons::Ok);
    return true;
  }
  return false;
}

// --- The workspace document ---------------------------------------------------------

bool CMonitorPage::readPollingRate(int* rate) {
  bool isNumber = false;
  // Surrounding spaces are allowed: " 30 " gives 30, while "30.5", "" and "5" are refused.
  const int value = pollingRate_->text().trimmed().toInt(&isNumber);
  if (!isNumber || value < kMinPollingRate || value > kMaxPollingRate) {
    MessageService::instance().show(kRateMessage, MessageIcon::Exclamation, MessageButtons::Ok);
    // Focus goes back to the box with its text selected, ready to be typed over.
    pollingRate_->setFocus();
    pollingRate_->selectAll();
    return false;
  }
  *rate = value;
  return true;
}

bool CMonitorPage::StoreMonitorRows() {
  int rate = 0;
  // Nothing is stored while the rate is invalid; the rate is stored along with the rows.
  if (!readPollingRate(&rate)) return false;
  std::vector<CMonitorData> rows;
  for (int row = 0; row < grid_->RowCount(); ++row) rows.push_back(grid_->RowRecord(row));
  RebuildMonitorList(MonitorList(), rows, rate);
  return true;
}

void CMonitorPage::LoadMonitorRows() {
  // The rows polled so far are gone: polling ends with them.
  Stop();
  grid_->RemoveAllRows();
  for (const auto& record : MonitorList()) grid_->AddRecordRow(*record);
  // Each record carries a rate; the box shows the rate of the last record.
  if (!MonitorList().empty()) pollingRate_->setText(QString::number(MonitorList().back()->m_nPollingRate));
}

// --- Polling ----------------------------------------------------------------------------

void CMonitorPage::Start() {
  int rate = 0;
  if (!readPollingRate(&rate) || rate < kMinPollingRate || grid_->RowCount() == 0) return;
  // The rate is fixed for the run; edits to the box apply only at the next Start.
  rate_ = rate;
  running_ = true;
  updateWidgets();
  // resetChart takes the current ticks into ticked_ and seriesCount_, and everything below depends
  // on them.
  resetChart();

  // Prime the previous readings, so the first tick plots increases.
  CPollJob prime;
  prime.kind = CPollJob::kPrime;
  const auto now = static_cast<int32_t>(std::time(nullptr));
  // Each sample is reset before jobFor copies it, so the priming job starts from fresh state;
  // applyResult stores the readings of the job but adds no chart point.
  for (int row : ticked_) {
    grid_->Sample(row).Reset(now);
    grid_->HcSample(row) = CHcTrafficSample{};
    grid_->CounterHistory(row) = CCounterHistory{};
    prime.points.push_back(jobFor(row));
  }
  worker_->Submit(std::move(prime));

  // Replaces the chart with one zero point per series, labelled with the start time. With three
  // ticked rows that is three series; with one, still two, since seriesCount_ is at least 2.
  chart_->ChartOpenData(CChartFX::kReplace, seriesCount_, 1);
  for (int series = 0; series < seriesCount_; ++series) {
    chart_->ChartSelectSeries(static_cast<int16_t>(series));
    chart_->ChartSetValue(0, 0);
  }
  chart_->ChartCloseData(CChartFX::kCloseValues);
  chart_->ChartSetPointLabel(0, TimeLabelNow());
  // Milliseconds: the default rate of 30 gives a 30000 ms period.
  timer_.start(rate_ * 1000);
}

void CMonitorPage::Stop() {
  // running_ is cleared first so that applyResult ignores any result still on its way.
  running_ = false;
  timer_.stop();
  // Late results of a tick still running are dropped.
  worker_->Cancel();
  updateWidgets();
}

void CMonitorPage::Clear() {
  worker_->Cancel();
  // With no rows left, resetChart finds no ticks and keeps two series.
  seriesCount_ = 2;
  grid_->RemoveAllRows();
  resetChart();
}

// The job gets its own copy of the row's texts and reading state, so the rows stay as they are
// until applyResult writes back. An interface text of "3 - eth0" gives instance "3"; one without a
// dash gives "0".
PointJob CMonitorPage::jobFor(int row) const {
  PointJob job;
  job.row = row;
  job.address = grid_->Text(kColAddress, row);
  job.community = grid_->Text(kColCommunity, row);
  job.oid = grid_->Text(kColOid, row);
  job.metricName = grid_->Text(kColVariable, row);
  job.metric = MetricOf(job.metricName);
  job.instance = PointInstance(grid_->Text(kColInterface, row));
  job.pollingRate = rate_;
  job.sample = grid_->Sample(row);
  job.hc = grid_->HcSample(row);
  job.counter = grid_->CounterHistory(row);
  return job;
}

void CMonitorPage::OnTimerTick() {
  if (!running_) return;
  // A busy tick is skipped rather than queued; the next chance to poll is the next timeout.
  if (worker_->Busy()) {
    showStatus(QStringLiteral("Still Processing the SNMP Calls"));
    return;
  }
  CPollJob tick;
  tick.kind = CPollJob::kTick;
  tick.label = TimeLabelNow();
  // Points go in ticked_ order, the same order resetChart gave the series legends.
  for (int row : ticked_) tick.points.push_back(jobFor(row));
  worker_->Submit(std::move(tick));
}

// Why SNMPv3 agents turned the tick's requests away, once per agent and
// cause: "10.1.1.1: SNMPv3: Wrong digest: check the authentication password."
QStringList CMonitorPage::agentProblemNotes(const CPollResult& result) const {
  QStringList notes;
  for (const PointResult& point : result.points) {
    // Rows that no longer exist in the grid are skipped. The duplicate check is on the whole note,
    // so two points sharing an agent and a cause give one note.
    if (point.agentProblem.empty() || point.row < 0 || point.row >= grid_->RowCount()) continue;
    const QString note = FromStoredText(grid_->Text(kColAddress, point.row) + ": " + AgentProblemCause(point.agentProblem));
    if (!notes.contains(note)) notes << note;
  }
  return notes;
}

QString CMonitorPage::gapNote(const CPollResult& result) const {
  // At most this many points are named; the others are counted.
  constexpr int kNamed = 3;
  QStringList missing;
  QStringList restarted;
  for (const PointResult& point : result.points) {
    if (point.row < 0 || point.row >= grid_->RowCount()) continue;
    // Only NoReading and Restart points are named; any other gap kind adds nothing.
    QStringList* list = point.gap == PointGap::NoReading ? &missing : point.gap == PointGap::Restart ? &restarted : nullptr;
    if (!list) continue;
    list->append(FromStoredText(PointLegend(grid_->Text(kColHost, point.row), grid_->Text(kColAddress, point.row),
                                            grid_->Text(kColVariable, point.row),
                                            grid_->Text(kColInterface, point.row))));
  }
  auto names = [](const QStringList& list) {
    QString text = QStringList(list.mid(0, kNamed)).join(QStringLiteral(", "));
    // With five missing points, the first three are named and " and 2 more" follows.
    if (list.size() > kNamed) text += tr(" and %1 more").arg(list.size() - kNamed);
    return text;
  };
  const QString at = result.label.trimmed().isEmpty() ? QString() : tr(" at %1").arg(result.label.trimmed());
  QStringList notes;
  if (!missing.isEmpty()) notes << tr("No reading of %1%2: the line leaves a gap").arg(names(missing), at);
  if (!restarted.isEmpty())
    notes << tr("The agent of %1 restarted%2 (its sysUpTime or the counter went back): the line breaks there")
                 .arg(names(restarted), at);
  // Agent problems come after the gap notes, and all the notes are joined with " - ".
  notes << agentProblemNotes(result);
  return notes.join(QStringLiteral(" - "));
}

void CMonitorPage::applyResult(const CPollResult& result) {
  // Results that arrive after Stop are dropped, so rows and chart keep what they showed.
  if (!running_) return;
  for (const PointResult& point : result.points) {
    if (point.row < 0 || point.row >= grid_->RowCount()) continue;
    // The stored state is what the next jobFor copies, so each tick continues from these readings.
    grid_->Sample(point.row) = point.sample;
    grid_->HcSample(point.row) = point.hc;
    grid_->CounterHistory(point.row) = point.counter;
    if (!point.valueText.empty()) {
      grid_->SetCellText(kColValue, point.row, AgentTextToQString(point.valueText));
      grid_->RedrawRow(point.row);
    }
  }
  const QString note = gapNote(result);
  // Priming adds no chart point, so pointCounter_ stays 0 and the first tick still replaces
  // Start's zero point.
  if (result.kind == CPollJob::kPrime) {
    if (!note.isEmpty()) showStatus(note);
    emit primed();
    return;
  }

  // The label goes on index pointCounter_ before the increment, so the first tick labels point 0.
  chart_->ChartSetPointLabel(pointCounter_, result.label);
  ++pointCounter_;
  const bool first = pointCounter_ == 1;
  if (first) runningMax_ = 0;
  chart_->ChartOpenData(first ? CChartFX::kReplace : CChartFX::kAppend, seriesCount_, 1);
  // Series i is drawn from the result's i-th point, which matches the order of the legends.
  for (size_t i = 0; i < result.points.size(); ++i) {
    const std::optional<double>& value = result.points[i].plotted;
    chart_->ChartSelectSeries(static_cast<int16_t>(i));
    // No value: a gap in the line (and no say in the scale).
    chart_->ChartSetValue(0, value ? *value : CChartFX::kGap);
    // The maximum jumps to 110% of a value above it: from 0, a value of 50 gives 55; a later 52
    // keeps 55, and 60 gives 66.
    if (value && runningMax_ < *value) runningMax_ = *value * 1.1;
  }
  if (first) chart_->ChartCloseData(CChartFX::kCloseValues);
  if (autoMax_->isChecked()) {
    chart_->ChartSetScale(CChartFX::kScaleMin, 0);
    // The floor is written back, so runningMax_ stays at least 20 once Auto Adjust is ticked: a
    // peak of 5 shows a scale of 0 to 20.
    runningMax_ = std::max(runningMax_, 20.0);
    chart_->ChartSetScale(CChartFX::kScaleMax, runningMax_);
  }
  // scrollFlag_ is kCloseScroll or 0, as applyScroll set it from the Scroll box.
  chart_->ChartCloseData(static_cast<int16_t>(scrollFlag_ | CChartFX::kCloseTick));
  if (!note.isEmpty()) showStatus(note);
  emit tickApplied();
}

// --- Chart -------------------------------------------------------------------------------

void CMonitorPage::applyScroll() {
  // Keeps scrollFlag_ and the scroll bit of property 46 in step with the box; the other bits of
  // property 46 are kept.
  const bool on = scroll_->isChecked();
  scrollFlag_ = on ? CChartFX::kCloseScroll : 0;
  const int32_t prop46 = chart_->ChartGetProp46();
  chart_->ChartSetProp46(on ? prop46 | CChartFX::kScrollBit : prop46 & ~CChartFX::kScrollBit);
}

// Resets the chart's style and properties, takes the ticked rows as series (at least 2), and
// writes two zero points with empty labels, a 0 to 100 scale in steps of 10, and a legend per
// series. Resetting pointCounter_ makes the next tick replace the data.
void CMonitorPage::resetChart() {
  chart_->ChartSetStyle(chart_->ChartGetStyle() | 0x20008000);
  chart_->ChartSetProp67(2);
  chart_->ChartSetProp47(chart_->ChartGetProp46() | 8);
  chart_->ChartSetProp47(chart_->ChartGetProp47() | 0x10);
  applyScroll();

  // The ticks are copied, so ticking rows later changes nothing until the next resetChart (Start
  // or Clear).
  ticked_ = grid_->TickedRows();
  seriesCount_ = std::max<int>(2, static_cast<int>(ticked_.size()));
  chart_->ChartOpenData(CChartFX::kReplace, seriesCount_, 2);
  // Only series 0 and 1 get the two zero values, however many series there are.
  for (int16_t series = 0; series < 2; ++series) {
    chart_->ChartSelectSeries(series);
    chart_->ChartSetValue(0, 0);
    chart_->ChartSetValue(1, 0);
  }
  chart_->ChartSetPointLabel(0, QString());
  chart_->ChartSetPointLabel(1, QString());
  chart_->ChartCloseData(CChartFX::kCloseValues);

  chart_->ChartSetProp49(0x81);
  chart_->ChartSetProp35(-1);
  chart_->ChartSetProp12(2);
  chart_->ChartSetColor(1, 0x8000);
  chart_->ChartSetColor(4, 0xFFFF);
  chart_->ChartSetScale(CChartFX::kScaleStep, 10);
  chart_->ChartSetScale(CChartFX::kScaleMin, 0);
  chart_->ChartSetScale(CChartFX::kScaleMax, 100);

  for (int series = 0; series < seriesCount_; ++series) {
    QString legend;
    // With ticked rows {0, 3}, series 0 is labelled from row 0 and series 1 from row 3; when only
    // one row is ticked, series 1 gets an empty legend.
    if (series < static_cast<int>(ticked_.size())) {
      const int row = ticked_[static_cast<size_t>(series)];
      legend = FromStoredText(PointLegend(grid_->Text(kColHost, row), grid_->Text(kColAddress, row),
                                          grid_->Text(kColVariable, row), grid_->Text(kColInterface, row)));
    }
    chart_->ChartSetSeriesLegend(static_cast<int16_t>(series), legend);
  }
  chart_->ChartSetStyle(chart_->ChartGetStyle() | 0x40000000);
  chart_->ChartSetProp112(1, 0);
  pointCounter_ = 0;
}

void CMonitorPage::importTemplate() {
  const int32_t result = chart_->ChartImportTemplate(CChartFX::kTemplateFile, TemplatePath());
  // Only kTemplateDamaged is reported; any other result of the import passes silently.
  if (result == CChartFX::kTemplateDamaged) {
    MessageService::instance().show(
        "The chart settings in " + ToStoredText(TemplatePath()) + " are damaged; the chart keeps its own settings.",
        MessageIcon::Exclamation, MessageButtons::Ok);
  }
}

void CMonitorPage::exportTemplate() {
  // Writes the file at most once per page, and never if SetUp did not run.
  if (templateExported_ || firstSetUp_) return;
  templateExported_ = true;
  chart_->ChartExportTemplate(CChartFX::kTemplateFile, TemplatePath());
}

void CMonitorPage::showStatus(const QString& text) {
  emit statusMessage(text);
  // The signal always goes out; the status bar shows the text for 5 seconds only when the page's
  // window is a QMainWindow.
  if (auto* frame = qobject_cast<QMainWindow*>(window())) frame->statusBar()->showMessage(text, 5000);
}

int CMonitorPage::layoutControls(int width) {
  // Groups that stay on one line: the buttons, the rate with its label, and
  // each box. A group that does not fit beside the one before starts a new
  // line, so every control shows whole however narrow the page.
  const std::vector<std::vector<QWidget*>> groups = {
      {start_, stop_, clear_}, {rateLabel_, pollingRate_}, {scroll_}, {autoMax_}};
  auto widthOf = [](QWidget* w) {
    const int hint = w->sizeHint().width();
    // Caps at the maximum width, so the rate box takes at most kRateBoxWidth.
    return std::min(hint, w->maximumWidth());
  };
  int x = 0;
  int y = 0;
  for (const auto& group : groups) {
    int groupWidth = 0;
    for (QWidget* w : group) groupWidth += widthOf(w) + kControlSpacing;
    // Drops the spacing after the group's last control.
    groupWidth -= kControlSpacing;
    // The x > 0 test puts the first group of a line there even if it is wider than the page.
    // Example: in a width of 300, buttons of 80 end at x 258, and a rate group of 110 + 6 + 70
    // moves to y 30.
    if (x > 0 && x + groupWidth > width) {
      x = 0;
      y += kButtonRowHeight;
    }
    for (QWidget* w : group) {
      const int height = std::min(w->sizeHint().height(), kButtonRowHeight);
      // Centres the control in its line: a hint of 22 is placed 4 pixels down.
      w->setGeometry(x, y + (kButtonRowHeight - height) / 2, widthOf(w), height);
      x += widthOf(w) + kControlSpacing;
    }
  }
  // The height of all the lines used: one line gives 30.
  return y + kButtonRowHeight;
}

void CMonitorPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  const int controlsHeight = layoutControls(std::max(0, w - 2 * kMargin));
  controlRow_->setGeometry(kMargin, kMargin, std::max(0, w - 2 * kMargin), controlsHeight);
  const int top = 2 * kMargin + controlsHeight;
  // The grid gets two fifths of the height left. With h 600 and one line of controls, top is 42,
  // the grid 218, the chart starts at 266 and is 328 high.
  const int gridHeight = std::max(0, (h - top - 2 * kMargin) * 2 / 5);
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), gridHeight);
  const int chartTop = top + gridHeight + kMargin;
  chart_->setGeometry(kMargin, chartTop, std::max(0, w - 2 * kMargin), std::max(0, h - chartTop - kMargin));
}
