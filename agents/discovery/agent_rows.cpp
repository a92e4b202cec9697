// The agent rows of the Agents page: loading from and storing into the
// workspace, finding, adding and updating rows.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QThread>

#include "agents/discovery/agent_row_probe.h"
#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_control.h"
#include "agents/discovery/discovery_steps.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

void CAutoDiscoveryPage::LoadAgentRows() {
  grid_->ResetGrid(kGridColumns, kMinGridRows);
  count_ = 0;
  foundRow_ = -1;
  // Copied first: adding rows never changes the list, but a page that stores
  // meanwhile would.
  std::vector<CSNMPAgent> agents;
  for (const auto& agent : AgentList()) agents.push_back(*agent);
  for (const CSNMPAgent& agent : agents) AddAgentRow(agent, kFromDocument, true, false);
  keepMinimumRows();
  showCount();
  StartFreshStatusCycle();
}

CSNMPAgent CAutoDiscoveryPage::rowRecord(int row) const {
  CSNMPAgent a;
  a.m_nMonitor = static_cast<int32_t>(grid_->CellNumber(kColMonitor, row));
  a.m_nSNMP = static_cast<int32_t>(grid_->CellNumber(kColSnmp, row));
  a.m_strIfDescr = grid_->StoredText(kColIfDescr, row);
  a.m_strHostName = grid_->StoredText(kColHost, row);
  a.m_strIPAddress = grid_->StoredText(kColAddress, row);
  a.m_strReadCommunity = grid_->StoredText(kColRead, row);
  a.m_strWriteCommunity = grid_->StoredText(kColWrite, row);
  a.m_strContact = grid_->StoredText(kColContact, row);
  a.m_strLocation = grid_->StoredText(kColLocation, row);
  a.m_strDescription = grid_->StoredText(kColDescription, row);
  return a;
}

const std::vector<CSNMPAgent>& CAutoDiscoveryPage::Rows() const {
  rowsCache_.clear();
  for (int row = 0; row < count_ && row < grid_->RowCount(); ++row) rowsCache_.push_back(rowRecord(row));
  return rowsCache_;
}

void CAutoDiscoveryPage::StoreAgentRows() {
  // RebuildAgentList leaves out the rows without an IP address.
  RebuildAgentList(AgentList(), Rows());
  SettingDoc().m_strReadCommunity = ToStoredText(readCommunity_->text());
  SettingDoc().m_strWriteCommunity = ToStoredText(writeCommunity_->text());
}

bool CAutoDiscoveryPage::FindAgentRow(const std::string& address) {
  for (int row = 0; row < count_ && row < grid_->RowCount(); ++row) {
    const std::string text = grid_->StoredText(kColAddress, row);
    if (text.empty()) break;
    if (text == address) {
      foundRow_ = row;
      foundSnmp_ = grid_->CellNumber(kColSnmp, row) == 1;
      foundRead_ = foundSnmp_ ? grid_->StoredText(kColRead, row) : std::string();
      foundWrite_ = foundSnmp_ ? grid_->StoredText(kColWrite, row) : std::string();
      return true;
    }
  }
  return false;
}

CAutoDiscoveryPage::FoundRow CAutoDiscoveryPage::LastFoundRow() const {
  FoundRow found;
  found.found = foundRow_ >= 0 && foundRow_ < count_;
  found.snmp = foundSnmp_;
  found.readCommunity = foundRead_;
  found.writeCommunity = foundWrite_;
  return found;
}

bool CAutoDiscoveryPage::AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault) {
  return AddAgentRowVia(*control_, record, mode, isNew, makeDefault);
}

void CAutoDiscoveryPage::DiscoverAgent(const std::string& address, const std::string& hostName,
                                       const std::string& readCommunity) {
  // Clears the found row first, so that an unlisted address is added anew.
  foundRow_ = -1;
  DiscoverAgentVia(*control_, address, hostName, readCommunity);
}

void CAutoDiscoveryPage::StartDiscoverAgent(const std::string& address, const std::string& hostName,
                                            const std::string& readCommunity) {
  if (shutDown_) return;
  auto control = control_;
  QThread* thread = QThread::create([control, address, hostName, readCommunity] {
    DiscoverAgentVia(*control, address, hostName, readCommunity);
  });
  connect(thread, &QThread::finished, this, &CAutoDiscoveryPage::agentDiscovered);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  std::erase_if(discoverThreads_, [](const QPointer<QThread>& t) { return t.isNull(); });
  discoverThreads_.emplace_back(thread);
  thread->start();
}

bool CAutoDiscoveryPage::DiscoveriesRunning() const {
  for (const QPointer<QThread>& t : discoverThreads_)
    if (t && !t->isFinished()) return true;
  return false;
}

void CAutoDiscoveryPage::keepMinimumRows() {
  if (grid_->RowCount() < kMinGridRows) grid_->SetRowCount(kMinGridRows);
}

void CAutoDiscoveryPage::prepareNewRow(int row) {
  if (grid_->RowCount() <= row) grid_->SetRowCount(std::max(row + 1, kMinGridRows));
  CGridRow cells;
  cells.header = CGridCell::Image(-1);
  cells.cells.resize(kGridColumns);
  cells.cells[kColSnmp] = CGridCell::Number(0);
  cells.cells[kColMonitor] = CGridCell::Check(false);
  cells.cells[kColAgent] = CGridCell::Image(-1);
  CGridRows rows;
  rows.push_back(std::move(cells));
  grid_->SetRows(row, std::move(rows));
}

bool CAutoDiscoveryPage::ApplyAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault,
                                       const CAgentRowProbe& probe) {
  if (record.m_strIPAddress.empty()) return false;
  int row = count_;
  if (!isNew) {
    // The row found earlier, unless the rows changed meanwhile (a sort or a
    // removal while the probes ran): then the address is looked up again.
    row = foundRow_;
    if (row < 0 || row >= count_ || grid_->StoredText(kColAddress, row) != record.m_strIPAddress) {
      if (FindAgentRow(record.m_strIPAddress)) {
        row = foundRow_;
      } else {
        isNew = true;
        row = count_;
      }
    }
  }
  const bool snmp = record.m_nSNMP != 0;
  // A new SNMP agent whose interfaces cannot be read is not added.
  if (mode == kDiscovered && snmp && !probe.interfacesOk && isNew) return false;
  if (isNew) {
    prepareNewRow(row);
    ++count_;
  }
  grid_->SetCellCheck(kColMonitor, row, mode == kFromDocument ? record.m_nMonitor != 0 : true);
  grid_->SetStoredText(kColHost, row, record.m_strHostName);
  grid_->SetStoredText(kColAddress, row, record.m_strIPAddress);
  grid_->SetCellNumber(kColSnmp, row, record.m_nSNMP);
  if (mode == kFromDocument) {
    grid_->SetCellImage(kColAgent, row, snmp ? kImageAgent : -1);
    grid_->SetStoredText(kColRead, row, record.m_strReadCommunity);
    grid_->SetStoredText(kColWrite, row, record.m_strWriteCommunity);
    grid_->SetAgentText(kColContact, row, record.m_strContact);
    grid_->SetAgentText(kColLocation, row, record.m_strLocation);
    grid_->SetAgentText(kColDescription, row, record.m_strDescription);
    grid_->SetStoredText(kColIfDescr, row, record.m_strIfDescr);
  } else {
    grid_->SetCellImage(-1, row, kImageOnline);
    if (!snmp) {
      for (int c = kColRead; c <= kColDescription; ++c) grid_->SetCellText(c, row, QString());
    } else if (probe.interfacesOk) {
      grid_->SetStoredText(kColIfDescr, row, probe.interfaces);
      grid_->SetCellImage(kColAgent, row, kImageAgent);
      grid_->SetStoredText(kColRead, row, record.m_strReadCommunity);
      grid_->SetStoredText(kColWrite, row, record.m_strWriteCommunity);
      if (probe.systemOk) {
        grid_->SetAgentText(kColContact, row, probe.contact);
        grid_->SetAgentText(kColLocation, row, probe.location);
        grid_->SetAgentText(kColDescription, row, probe.description);
      }
    }
  }
  showCount();
  if (makeDefault && snmp) SetDefaultAgent(record);
  grid_->RedrawRow(row);
  // Into view vertically only: the operator's horizontal position stays.
  QScrollBar* across = grid_->view()->horizontalScrollBar();
  const int left = across->value();
  grid_->view()->scrollTo(grid_->model()->index(row, CGridModel::ModelColumn(kColHost)));
  across->setValue(left);
  return true;
}

void CAutoDiscoveryPage::showCount() { discovered_->setText(QString::asprintf("%d", count_)); }
