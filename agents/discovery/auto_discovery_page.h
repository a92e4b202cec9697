// The "Agents" page: the workspace's agents in one list (CAgentGrid), below
// the fields of the autodiscovery sweep.
//
// Two worker threads serve the page: the sweep (Start to Stop, or to the end
// of its range) and the status monitor (from SetUp to shutdown). They reach
// the page only through its CDiscoveryControl, which runs their reads and
// updates on the GUI thread; every method of this class runs on the GUI
// thread. The page keeps the number of agent rows; the grid always has at
// least 50 rows, those from the count on are empty.
#pragma once


#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "agents/discovery/discovery_timings.h"
#include "platform/icmp/icmp_socket.h"
#include "widgets/pages/tab_page.h"
#include "workspace/snmp_agent.h"
#include "workspace/workspace_pages.h"


class QHostInfo;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class CAgentGrid;
class CAnimateCtrl;
class CDiscoveryControl;
class CGraphEntry;
struct CAgentRowProbe;

class CAutoDiscoveryPage : public CTabPage, public CWorkspaceAgentsPage {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 12;
  static constexpr int kMinGridRows = 50;
  // Modes of AddAgentRow.
  enum RowMode { kFromDocument = 0, kDiscovered = 1 };

  // The rows' Graph commands add their points through the graph entry (the
  // Graph page), when there is one.
  explicit CAutoDiscoveryPage(CGraphEntry* graphEntry = nullptr, QWidget* parent = nullptr);
  ~CAutoDiscoveryPage() override;

  // Fills the fields, loads the rows and starts the status monitor.
  void SetUp() override;
  // ShutDownAgentsPage.
  void ShutDown() override;
  int HelpTopic() const override;

  // Before SetUp: the timings and ICMP socket of the page's threads (tests).
  void SetTimings(const DiscoveryTimings& timings);
  void SetIcmpSocketFactory(IcmpSocketFactory factory);

  // --- Agent rows ------------------------------------------------------
  // Adds the agent as a new row at the end (isNew) or updates the row found
  // by the last FindAgentRow. Mode 1 probes the interfaces and the system
  // group of an agent that answers SNMP (on this thread); a new SNMP agent
  // whose interfaces cannot be read is not added. makeDefault hands an SNMP
  // agent to the main window's agent box. False when nothing was added.
  bool AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault);
  // Finds the agent row of the address (exact text) and remembers it, with
  // whether it answers SNMP and its communities.
  bool FindAgentRow(const std::string& address);
  // Probes the address for SNMP and adds or updates its row (mode 1), on
  // the calling thread.
  void DiscoverAgent(const std::string& address, const std::string& hostName, const std::string& readCommunity);
  // The same on a worker thread of its own, so that the GUI thread does not
  // wait for the agent (Add... and Discover Agent); agentDiscovered follows.
  void StartDiscoverAgent(const std::string& address, const std::string& hostName,
                          const std::string& readCommunity);

  // The workspace document's questions.
  void StoreAgentRows() override;
  void LoadAgentRows() override;

  // Stops both threads (waiting at most the timings' bounds, with the event
  // loop running) and stores the rows. Runs once; later calls do nothing.
  void ShutDownAgentsPage();
  // The OffLine field is left empty for one cycle and the status monitor
  // starts its cycle over.
  void StartFreshStatusCycle();

  // --- Commands of the agent list ----------------------------------------
  void SetAsDefault(int row);
  void RemoveSelectedRows();
  void GraphRow(int row, bool networkPerformance);
  void TelnetRow(int row);
  void DiscoverRow(int row);
  void Pause();
  void Resume();
  bool IsPaused() const;
  void TurnAllMonitoring(bool on);
  // Forces the SNMP version of the row's agent (SNMP_VERSION_1 or
  // SNMP_VERSION_2C), or with kAutomaticVersion lets the next contact find
  // it again. Kept by agent address in the agent version file.
  static constexpr int kAutomaticVersion = -1;
  void SetAgentVersion(int row, int version);
  // The operator switched the Monitor box of a row.
  void MonitorSwitched(int row, bool on);

  // --- Called on the GUI thread for the worker threads ----------------------
  bool ApplyAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault, const CAgentRowProbe& probe);
  struct FoundRow {
    bool found = false;
    bool snmp = false;
    std::string readCommunity;
    std::string writeCommunity;
  };
  FoundRow LastFoundRow() const;
  struct StatusRow {
    int monitor = 0;
    std::string address;
  };
  bool ReadStatusRow(int row, StatusRow* out) const;
  void ApplyRowStatus(int row, const std::string& address, bool replied);
  void ShowOffline(int tally);
  // Starts the lookup the sweep waits for (CDiscoveryControl::lookup).
  void StartLookup(bool byName, const std::string& text);

  // --- State and controls ----------------------------------------------------
  int AgentCount() const { return count_; }
  bool IsBusy() const { return busy_; }
  // The agent rows as records (rebuilt at each call).
  const std::vector<CSNMPAgent>& Rows() const;
  CAgentGrid* Grid() const { return grid_; }
  QLineEdit* ReadCommunityBox() const { return readCommunity_; }
  QLineEdit* WriteCommunityBox() const { return writeCommunity_; }
  QLineEdit* StartAddressBox() const { return startAddress_; }
  QLineEdit* EndAddressBox() const { return endAddress_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* LocateButton() const { return locate_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* RemoveButton() const { return remove_; }
  QLabel* DiscoveredField() const { return discovered_; }
  QLabel* OffLineField() const { return offline_; }
  CAnimateCtrl* Animation() const { return animation_; }
  // The "Shutting Down Autodiscovery" notice while Stop waits (else null).
  QDialog* StopNotice() const { return stopNotice_; }
  std::shared_ptr<CDiscoveryControl> Control() const { return control_; }
  bool SweepRunning() const;
  bool StatusMonitorRunning() const;
  bool DiscoveriesRunning() const;

 signals:
  // The page went back to idle after a sweep (it ended or was stopped).
  void sweepEnded();
  // A StartDiscoverAgent has finished (its row is written).
  void agentDiscovered();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onStart();
  void onStop();
  void onLocate();
  void onAdd();
  void onPrint();
  void onSweepThreadFinished();
  void returnToIdle();
  void updateWidgets();
  void startStatusMonitor();
  void onLookupDone(const QHostInfo& info);
  void showCount();
  void keepMinimumRows();
  void prepareNewRow(int row);
  CSNMPAgent rowRecord(int row) const;

  CGraphEntry* graphEntry_;
  std::shared_ptr<CDiscoveryControl> control_;
  int count_ = 0;
  int foundRow_ = -1;
  bool foundSnmp_ = false;
  std::string foundRead_;
  std::string foundWrite_;
  bool busy_ = false;
  bool paused_ = false;
  bool shutDown_ = false;
  int lookupId_ = -1;
  bool lookupByName_ = false;
  QPointer<QThread> sweepThread_;
  QPointer<QThread> statusThread_;
  std::vector<QPointer<QThread>> discoverThreads_;
  // The current sweep's stop signal (each sweep has its own, so that a sweep
  // that outlived Stop's bound cannot be revived by the next Start).
  std::shared_ptr<class CWorkerGate> sweepGate_;
  mutable std::vector<CSNMPAgent> rowsCache_;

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
  CAnimateCtrl* animation_;
  QPointer<QDialog> stopNotice_;
  class QTimer* stopBound_;
  CAgentGrid* grid_;
};
