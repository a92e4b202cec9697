// The commands of the agent list and the status monitor's controls.
#include <QLabel>
#include <QLineEdit>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/status_monitor.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/grid/usm_user_dialog.h"
#include "agents/model/agent_list_model.h"
#include "agents/telnet/telnet_launcher.h"
#include "platform/messages/message_service.h"
#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/workspace_lists.h"

// Rows past the model's agents are ignored. Only the interface text, names, address and both
// communities are copied into the pending agent, so its other fields keep what they held before it
// becomes the default.
void CAutoDiscoveryPage::SetAsDefault(int row) {
  if (row < 0 || row >= AgentCount()) return;
  const CSNMPAgent& agent = model_->Agent(row);
  PendingAgent().Update([&](CSNMPAgent& pending) {
    pending.m_strIfDescr = agent.m_strIfDescr;
    pending.m_strHostName = agent.m_strHostName;
    pending.m_strIPAddress = agent.m_strIPAddress;
    pending.m_strReadCommunity = agent.m_strReadCommunity;
    pending.m_strWriteCommunity = agent.m_strWriteCommunity;
  });
  SetDefaultAgent(PendingAgent().Get());
}

void CAutoDiscoveryPage::RemoveSelectedRows() {
  std::vector<int> doomed;
  // Selected rows past the agents are dropped, and a fresh status cycle starts only when something
  // was actually removed.
  for (int row : grid_->SelectedRows())
    if (row < AgentCount()) doomed.push_back(row);
  model_->RemoveEntries(doomed);
  if (!doomed.empty()) StartFreshStatusCycle();
}

void CAutoDiscoveryPage::GraphRow(int row, bool networkPerformance) {
  if (row < 0 || row >= AgentCount()) return;
  // The row becomes the pending agent just long enough for the graph entry to read it, and the
  // earlier pending agent is put back afterwards.
  const CSNMPAgent saved = PendingAgent().Get();
  SetAsDefault(row);
  if (graphEntry_) {
    graphEntry_->AddMonitoredVariable(PendingAgent().Get(), networkPerformance ? CGraphEntry::kNetworkPerformance
                                                                                 : CGraphEntry::kFromMibTree);
  }
  PendingAgent().Set(saved);
}

void CAutoDiscoveryPage::TelnetRow(int row) {
  // Any grid row is accepted, so rows past the agents start telnet with an empty address.
  if (row < 0 || row >= grid_->RowCount()) return;
  // The rows past the agents are empty.
  StartTelnet(row < AgentCount() ? model_->Agent(row).m_strIPAddress : std::string());
}

void CAutoDiscoveryPage::DiscoverRow(int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  const CSNMPAgent none;
  const CSNMPAgent& agent = row < AgentCount() ? model_->Agent(row) : none;
  const std::string host = agent.m_strHostName;
  const std::string address = agent.m_strIPAddress;
  const std::string read = agent.m_strReadCommunity;
  // Without a read community, the operator is told, the Read cell is opened for editing, and no
  // discovery starts.
  if (read.empty()) {
    MessageService::instance().show("Please Enter a value for Read Community!", MessageIcon::Stop);
    grid_->EditCell(kColRead, row);
    return;
  }
  StartDiscoverAgent(address, host, read);
}

void CAutoDiscoveryPage::Pause() {
  // Pause and Resume do nothing when already in the wanted state; column -1 is the column SetUp
  // captions Status, and its caption shows the state.
  if (IsPaused()) return;
  status_->Pause();
  grid_->SetColumnCaption(-1, tr("Paused"));
}

void CAutoDiscoveryPage::Resume() {
  if (!IsPaused()) return;
  status_->Resume();
  grid_->SetColumnCaption(-1, tr("Status"));
}

bool CAutoDiscoveryPage::IsPaused() const { return status_->IsPaused(); }

void CAutoDiscoveryPage::TurnAllMonitoring(bool on) { model_->SetAllMonitoring(on); }

void CAutoDiscoveryPage::SetAgentVersion(int row, int version) {
  if (row < 0 || row >= AgentCount()) return;
  const std::string address = model_->Agent(row).m_strIPAddress;
  if (address.empty()) return;
  // The dialog is modeless and opened with the address's stored profile; a profile is stored only
  // on OK and only when it tests true. The address is captured by value because the lambda runs
  // after this call returns.
  if (version == SNMP_VERSION_3) {
    // The dialog asks the user; the agent keeps what it had until OK.
    auto* dialog = new CUsmUserDialog(QString::fromStdString(address), CAgentUsers::Instance().Find(address), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [dialog, address] {
      if (CAgentUsers::Profile profile = dialog->Profile()) CAgentUsers::Instance().Set(address, std::move(profile));
    });
    dialog->open();
    return;
  }
  // Version 1 or 2c, or the automatic choice: no more version 3.
  CAgentUsers::Instance().Forget(address);
  // The automatic choice drops any forced version; any other value forces that version for the
  // address.
  if (version == kAutomaticVersion) {
    CAgentVersions::Instance().Forget(address);
  } else {
    CAgentVersions::Instance().Force(address, version);
  }
}

void CAutoDiscoveryPage::MonitorSwitched(int row, bool on) { model_->SetMonitor(row, on); }

void CAutoDiscoveryPage::StartFreshStatusCycle() { status_->StartFreshCycle(); }

void CAutoDiscoveryPage::showOffline(int tally) {
  // A negative tally blanks the field.
  offline_->setText(tally < 0 ? QString() : QString::asprintf("%d", tally));
}
