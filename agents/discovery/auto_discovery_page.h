// The "Agents" page: the workspace's agents in one list, below the fields of
// the autodiscovery sweep. This class holds the page's controls, the agent
// rows with their adding and finding, the exchange with the workspace, its
// set-up and its shutdown; the sweep, the status monitor and the row
// commands are built on top of them.
#pragma once

#include <vector>

#include "workspace/snmp_agent.h"
#include "workspace/workspace_pages.h"
#include "widgets/pages/tab_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CAutoDiscoveryPage : public CTabPage, public CWorkspaceAgentsPage {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 12;
  static constexpr int kMinGridRows = 50;
  // Modes of AddAgentRow.
  enum RowMode { kFromDocument = 0, kDiscovered = 1 };

  explicit CAutoDiscoveryPage(QWidget* parent = nullptr);

  void SetUp() override;
  // Stops the page's work and stores its rows into the workspace.
  void ShutDown() override;
  int HelpTopic() const override;

  // Adds the agent as a new row at the end (isNew) or updates the row found
  // by the last FindAgentRow; mode 1 probes the agent's interfaces and system
  // group when it answers SNMP. With makeDefault, an agent that answers SNMP
  // becomes the default agent. False when the record has no IP address.
  bool AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault);
  // Finds the row of an address (exact text); remembers it for AddAgentRow.
  bool FindAgentRow(const std::string& address);

  // The workspace document's questions.
  void StoreAgentRows() override;
  void LoadAgentRows() override;

  const std::vector<CSNMPAgent>& Rows() const { return rows_; }
  QLineEdit* ReadCommunityBox() const { return readCommunity_; }
  QLineEdit* WriteCommunityBox() const { return writeCommunity_; }
  QLineEdit* StartAddressBox() const { return startAddress_; }
  QLineEdit* EndAddressBox() const { return endAddress_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showRow(int row);
  void showCount();

  std::vector<CSNMPAgent> rows_;
  int foundRow_ = -1;
  QWidget* fields_;
  QLineEdit* startAddress_;
  QLineEdit* endAddress_;
  QLineEdit* readCommunity_;
  QLineEdit* writeCommunity_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* locate_;
  QPushButton* add_;
  QPushButton* print_;
  QPushButton* remove_;
  QLabel* discovered_;
  QLabel* offline_;
  QTableWidget* grid_;
};
