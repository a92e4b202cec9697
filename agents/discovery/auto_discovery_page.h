// The "Agents" page: the workspace's agents in one list (a CAgentListModel
// shown by a CAgentGrid), below the fields of the autodiscovery sweep.
//
// Worker threads serve the page: the sweep (Start to Stop, or to the end of
// its range), the status monitor (from SetUp to shutdown) and the manual
// discoveries (Add..., Discover Agent). Each gets a copy of what it needs
// when it starts and hands its results back by value through the page's
// mailbox; every method of this class runs on the GUI thread. The grid
// always has at least 50 rows, those past the agents empty.
#pragma once


#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agents/discovery/agent_row_probe.h"
#include "agents/discovery/discovery_timings.h"
#include "platform/icmp/icmp_socket.h"
#include "platform/worker/worker_thread.h"
#include "widgets/pages/tab_page.h"
#include "workspace/snmp_agent.h"
#include "workspace/workspace_pages.h"


class QLabel;
class QLineEdit;
class QPushButton;
class CAgentGrid;
class CAgentListModel;
class CAnimateCtrl;
class CGraphEntry;
class CStatusMonitor;
struct CDiscoveredAgent;
struct CDiscoveryJob;
namespace worker {
class BackgroundCalls;
class WorkerMailbox;
}  // namespace worker

class CAutoDiscoveryPage : public CTabPage, public CWorkspaceAgentsPage {
  Q_OBJECT
 public:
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
  // Adds the agent as a new row at the end (isNew) or updates the row of its
  // address (a new row when there is none). Mode 1 probes the interfaces and
  // the system group of an agent that answers SNMP (here, on the GUI
  // thread); a new SNMP agent whose interfaces cannot be read is not added.
  // makeDefault hands an SNMP agent to the main window's agent box. False
  // when nothing was added.
  bool AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault);
  // The local host at start-up, on a worker of its own so that the window
  // does not wait for its agent: asked whether it answers SNMP (the fast
  // probe, read community "public"), then probed as a discovered agent. Its
  // row (both communities "public") is added when the probes have answered,
  // unless the rows were loaded from a workspace meanwhile, and an SNMP agent
  // becomes the default agent; localHostProbed follows with the record.
  void StartLocalHostProbe(const std::string& address, const std::string& hostName);
  bool LocalHostProbeRunning() const { return localHostProbing_; }
  // Probes the address for SNMP and adds or updates its row (mode 1), here
  // on the GUI thread.
  void DiscoverAgent(const std::string& address, const std::string& hostName, const std::string& readCommunity);
  // The same on a worker thread of its own, so that the GUI thread does not
  // wait for the agent (Add... and Discover Agent); agentDiscovered follows.
  void StartDiscoverAgent(const std::string& address, const std::string& hostName,
                          const std::string& readCommunity);

  // The workspace document's questions.
  void StoreAgentRows() override;
  void LoadAgentRows() override;

  // Stops the threads (waiting at most the timings' bounds), writes what
  // they handed over before they ended, and stores the rows. Runs once;
  // later calls do nothing.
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
  static constexpr int kAutomaticVersion = -1;  // CAgentGrid::kAutomaticVersion
  void SetAgentVersion(int row, int version);
  // The operator switched the Monitor box of a row.
  void MonitorSwitched(int row, bool on);

  // --- State and controls ----------------------------------------------------
  int AgentCount() const;
  bool IsBusy() const { return busy_; }
  // The agent rows as records (rebuilt at each call).
  const std::vector<CSNMPAgent>& Rows() const;
  // The "Shutting Down Autodiscovery" notice while Stop waits (else null).
  QDialog* StopNotice() const { return stopNotice_; }
  bool SweepRunning() const;
  bool StatusMonitorRunning() const;
  bool DiscoveriesRunning() const;

 signals:
  // The page went back to idle after a sweep (it ended or was stopped).
  void sweepEnded();
  // A StartDiscoverAgent has finished (its row is written).
  void agentDiscovered();
  // The local host's probe has finished; m_nSNMP of the record says whether
  // it answered SNMP. Not emitted when the page shut down first.
  void localHostProbed(const CSNMPAgent& record);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onStart();
  void onStop();
  void onLocate();
  void onAdd();
  void onPrint();
  void onSweepEnded(uint64_t generation, const std::string& message);
  void returnToIdle();
  void updateWidgets();
  void startStatusMonitor();
  void publishStatusTargets();
  void showOffline(int tally);
  void showCount();
  // What discovering the address needs from the list and the fields.
  CDiscoveryJob discoveryJob(const std::string& address, const std::string& hostName,
                             const std::string& readCommunity) const;
  void applyDiscovered(const CDiscoveredAgent& found);
  // Writes the record into its row (the rules of AddAgentRow) and brings
  // the row into view.
  bool applyAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault, const CAgentRowProbe& probe);

  CGraphEntry* graphEntry_;
  CAgentListModel* model_;
  DiscoveryTimings timings_;
  IcmpSocketFactory icmpSocketFactory_;
  // The receiver of everything the workers hand over, and their road to it.
  QObject* results_;
  std::shared_ptr<worker::WorkerMailbox> mailbox_;
  std::unique_ptr<CStatusMonitor> status_;
  worker::WorkerThread sweepThread_;
  // Numbers the sweeps, so that the end of one that outlived Stop's bound
  // is not taken for the end of the next.
  uint64_t sweepGeneration_ = 0;
  std::unique_ptr<worker::BackgroundCalls> discoveries_;
  bool busy_ = false;
  bool shutDown_ = false;
  bool localHostProbing_ = false;
  // Counts the loads of the rows from the workspace.
  uint64_t rowsLoaded_ = 0;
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
