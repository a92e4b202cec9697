// The commands of the agent list and the status monitor's row updates.
#include <QLabel>
#include <QLineEdit>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_control.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/telnet/telnet_launcher.h"
#include "platform/messages/message_service.h"
#include "snmp/request/agent_versions.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/workspace_lists.h"

namespace {
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");
}  // namespace

void CAutoDiscoveryPage::SetAsDefault(int row) {
  if (row < 0 || row >= count_) return;
  PendingAgent().Update([&](CSNMPAgent& pending) {
    pending.m_strIfDescr = grid_->StoredText(kColIfDescr, row);
    pending.m_strHostName = grid_->StoredText(kColHost, row);
    pending.m_strIPAddress = grid_->StoredText(kColAddress, row);
    pending.m_strReadCommunity = grid_->StoredText(kColRead, row);
    pending.m_strWriteCommunity = grid_->StoredText(kColWrite, row);
  });
  SetDefaultAgent(PendingAgent().Get());
}

void CAutoDiscoveryPage::RemoveSelectedRows() {
  std::vector<int> doomed;
  for (int row : grid_->SelectedRows())
    if (row < count_) doomed.push_back(row);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) grid_->DeleteRow(*it);
  count_ = std::max(0, count_ - static_cast<int>(doomed.size()));
  keepMinimumRows();
  showCount();
  if (!doomed.empty()) StartFreshStatusCycle();
}

void CAutoDiscoveryPage::GraphRow(int row, bool networkPerformance) {
  if (row < 0 || row >= count_) return;
  const CSNMPAgent saved = PendingAgent().Get();
  SetAsDefault(row);
  if (graphEntry_) {
    graphEntry_->AddMonitoredVariable(PendingAgent().Get(), networkPerformance ? CGraphEntry::kNetworkPerformance
                                                                                 : CGraphEntry::kFromMibTree);
  }
  PendingAgent().Set(saved);
}

void CAutoDiscoveryPage::TelnetRow(int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  StartTelnet(grid_->StoredText(kColAddress, row));
}

void CAutoDiscoveryPage::DiscoverRow(int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  const std::string host = grid_->StoredText(kColHost, row);
  const std::string address = grid_->StoredText(kColAddress, row);
  const std::string read = grid_->StoredText(kColRead, row);
  if (read.empty()) {
    MessageService::instance().show("Please Enter a value for Read Community!", MessageIcon::Stop);
    grid_->EditCell(kColRead, row);
    return;
  }
  StartDiscoverAgent(address, host, read);
}

void CAutoDiscoveryPage::Pause() {
  if (paused_) return;
  control_->statusGate.Pause();
  grid_->SetColumnCaption(-1, tr("Paused"));
  paused_ = true;
}

void CAutoDiscoveryPage::Resume() {
  if (!paused_) return;
  control_->statusGate.Resume();
  grid_->SetColumnCaption(-1, tr("Status"));
  paused_ = false;
}

bool CAutoDiscoveryPage::IsPaused() const { return paused_; }

void CAutoDiscoveryPage::TurnAllMonitoring(bool on) {
  for (int row = 0; row < count_; ++row) {
    grid_->SetCellCheck(kColMonitor, row, on);
    if (on) {
      grid_->SetCellText(kColOnline, row, kFalse);
    } else {
      grid_->SetCellImage(-1, row, kImageNotMonitored);
    }
    grid_->RedrawRow(row);
  }
}

void CAutoDiscoveryPage::SetAgentVersion(int row, int version) {
  if (row < 0 || row >= count_) return;
  const std::string address = grid_->StoredText(kColAddress, row);
  if (address.empty()) return;
  if (version == kAutomaticVersion) {
    CAgentVersions::Instance().Forget(address);
  } else {
    CAgentVersions::Instance().Force(address, version);
  }
}

void CAutoDiscoveryPage::MonitorSwitched(int row, bool on) {
  if (row < 0 || row >= count_) return;
  grid_->SetCellText(kColOnline, row, kFalse);
  grid_->SetCellImage(-1, row, on ? kImageMonitored : kImageNotMonitored);
  grid_->RedrawRow(row);
}

void CAutoDiscoveryPage::StartFreshStatusCycle() {
  control_->offlineTally = -3;
  control_->restart = true;
}

bool CAutoDiscoveryPage::ReadStatusRow(int row, StatusRow* out) const {
  if (row < 0 || row >= count_ || row >= grid_->RowCount()) return false;
  out->monitor = static_cast<int>(grid_->CellNumber(kColMonitor, row));
  out->address = grid_->StoredText(kColAddress, row);
  return true;
}

void CAutoDiscoveryPage::ApplyRowStatus(int row, const std::string& address, bool replied) {
  // The rows may have been sorted, removed or switched off since the ping.
  if (row < 0 || row >= count_ || grid_->StoredText(kColAddress, row) != address) return;
  if (grid_->CellNumber(kColMonitor, row) == 0) return;
  const QString state = grid_->CellText(kColOnline, row);
  if (replied && state != kTrue) {
    grid_->SetCellImage(-1, row, kImageOnline);
    grid_->SetCellText(kColOnline, row, kTrue);
    grid_->RedrawRow(row);
  } else if (!replied && state != kFalse) {
    grid_->SetCellImage(-1, row, kImageOffline);
    grid_->SetCellText(kColOnline, row, kFalse);
    grid_->RedrawRow(row);
  }
}

void CAutoDiscoveryPage::ShowOffline(int tally) {
  offline_->setText(tally < 0 ? QString() : QString::asprintf("%d", tally));
}
