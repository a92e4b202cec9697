// The "Graph" page: the monitored points of the workspace above a chart.
//
// Points are added from the MIB tree and the Agents page (CGraphEntry). The
// agent is read off the GUI thread; the row appears when it answers. Start
// polls the ticked points once per polling period: each tick copies what it
// needs from the rows, the poll worker runs the requests and arithmetic, and
// the page applies the results (cells, chart point, maximum) when they come
// back. A tick that comes while the previous one still runs is skipped with
// a note in the status bar. A point that plots no value at a tick (its
// reading failed, or its agent restarted) leaves a gap in its line, and the
// status bar says which and why.
#pragma once

#include <QStringList>
#include <QTimer>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "monitor/graph/monitor_grid.h"
#include "platform/worker/background_calls.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/snmp_agent.h"
#include "workspace/workspace_pages.h"
#include "widgets/pages/tab_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CChartFX;
class CPollWorker;
class MibSession;
struct CPollResult;
struct PointJob;

class CMonitorPage : public CTabPage, public CWorkspaceGraphPage, public CGraphEntry {
  Q_OBJECT
 public:
  static constexpr int kDefaultPollingRate = 30;
  static constexpr int kMinPollingRate = 10;
  static constexpr int kMaxPollingRate = 10000;
  static constexpr const char* kTemplateFile = "UserDef.cht";
  // The variable a network-performance point is found by (ifIndex).
  static constexpr const char* kInterfaceIndexOid = ".1.3.6.1.2.1.2.2.1.1";

  // Points of the tree come from the session's selected object; the page
  // host (if any) brings the Graph tab to the front when one is added.
  explicit CMonitorPage(MibSession& session, CPageHost* pageHost = nullptr, QWidget* parent = nullptr);
  ~CMonitorPage() override;

  void SetUp() override;
  void TransferInitialValues() override;
  // What adds a module the database lacks to it, offered in the rows' menu.
  void SetModuleAdder(CMibModuleAdder* adder);
  // Stops polling, saves the chart settings and the list's name style.
  void ShutDown() override;
  int HelpTopic() const override;

  // Checks the variable (mode 0: the tree's selection, which must be an
  // integer or counter; mode 1: the agent's interfaces) and reads it from
  // the agent in the background, first as ".0", then as ".1"; the row is
  // added when an answer comes, or the not-responding notice is shown.
  // Gives false when the variable was refused (with its message).
  bool AddMonitoredVariable(const CSNMPAgent& agent, int mode) override;

  // The workspace document's questions.
  bool StoreMonitorRows() override;
  void LoadMonitorRows() override;

  // The buttons' commands.
  void Start();
  void Stop();
  void Clear();
  // One timer tick (the timer calls it; tests call it directly).
  void OnTimerTick();

  bool IsRunning() const { return running_; }
  bool IsTickRunning() const;
  double RunningMaximum() const { return runningMax_; }
  int PointCounter() const { return pointCounter_; }
  const std::vector<int>& TickedRows() const { return ticked_; }
  const QTimer& Timer() const { return timer_; }
  // programDir + "UserDef.cht".
  static QString TemplatePath();

 signals:
  // A point was added (row) or its agent did not answer (-1).
  void pointAdded(int row);
  // The priming samples of Start were taken.
  void primed();
  // The results of a tick were drawn.
  void tickApplied();
  // A note for the status bar.
  void statusMessage(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateWidgets();
  void resetChart();
  void applyScroll();
  bool readPollingRate(int* rate);
  PointJob jobFor(int row) const;
  void applyResult(const CPollResult& result);
  // The status-bar note on the points of a result that plot no value (no
  // reading, or a restarted agent); empty when every point has one.
  QString gapNote(const CPollResult& result) const;
  QStringList agentProblemNotes(const CPollResult& result) const;
  void showStatus(const QString& text);
  // Says so and gives true when the variable of the tree is on the page for
  // the agent already, or being added.
  bool refuseSecondPoint(const CSNMPAgent& agent, const std::string& variable);
  // Places the controls above the list on lines of the width; gives the
  // height they take.
  int layoutControls(int width);
  void importTemplate();
  void exportTemplate();

  MibSession& session_;
  CPageHost* pageHost_;
  bool firstSetUp_ = true;
  bool templateExported_ = false;
  bool running_ = false;
  int rate_ = kDefaultPollingRate;  // taken at Start
  int seriesCount_ = 2;
  int pointCounter_ = 0;
  int scrollFlag_ = 0;
  double runningMax_ = 0;
  std::vector<int> ticked_;

  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* clear_;
  QWidget* controlRow_;
  QLabel* rateLabel_;
  QLineEdit* pollingRate_;
  QCheckBox* scroll_;
  QCheckBox* autoMax_;
  CMonitorGrid* grid_;
  CChartFX* chart_;
  CPollWorker* worker_;
  // Points being added: each reads its agent on a call of its own.
  worker::BackgroundCalls adds_{this};
  // Points of the tree asked of their agents and not answered yet: agent
  // address and variable.
  using PointKey = std::pair<std::string, std::string>;
  std::set<PointKey> addsUnderWay_;
  QTimer timer_;
};
