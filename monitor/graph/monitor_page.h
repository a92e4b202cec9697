// The "Graph" page: the monitored variables of the workspace above a chart.
// This class holds the page's controls, its rows as the workspace stores
// them, its set-up and its shutdown; adding points, polling and drawing are
// built on top of them.
#pragma once

#include <vector>

#include "workspace/monitor_data.h"
#include "workspace/snmp_agent.h"
#include "workspace/shell_api/page_refs.h"
#include "workspace/workspace_pages.h"
#include "widgets/pages/tab_page.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CMonitorPage : public CTabPage, public CWorkspaceGraphPage, public CGraphEntry {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 13;
  static constexpr int kDefaultPollingRate = 30;

  explicit CMonitorPage(QWidget* parent = nullptr);

  void SetUp() override;
  void TransferInitialValues() override;
  // Stops polling and writes the list's display setting back to the settings.
  void ShutDown() override;
  int HelpTopic() const override;

  // Adds a point for the agent: the MIB variable selected in the tree, or
  // the agent's network performance. Gives whether a row was added.
  bool AddMonitoredVariable(const CSNMPAgent& agent, int mode) override;

  // The workspace document's questions.
  bool StoreMonitorRows() override;
  void LoadMonitorRows() override;

  const std::vector<CMonitorData>& Rows() const { return rows_; }
  QLineEdit* PollingRateBox() const { return pollingRate_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showRows();

  bool firstSetUp_ = true;
  int m_nListSetting = 1;
  std::vector<CMonitorData> rows_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* clear_;
  QLineEdit* pollingRate_;
  QCheckBox* scroll_;
  QCheckBox* autoMax_;
  QTableWidget* grid_;
  QFrame* chart_;
};
