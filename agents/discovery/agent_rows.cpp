// The agent rows of the Agents page: loading from and storing into the
// workspace, adding and updating rows, and the manual discoveries.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include "agents/discovery/agent_row_probe.h"
#include "agents/discovery/auto_discovery_page.h"
#include "agents/discovery/discovery_steps.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/model/agent_list_model.h"
#include "platform/messages/message_service.h"
#include "platform/worker/background_calls.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/request/request_abandon.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

// What a record writes into its row: mode 0 (from the document) the whole
// record; mode 1 (discovered) the names, the Monitor box, the status image
// and what the probes found.
void writeRecord(CAgentEntry& entry, const CSNMPAgent& record, int mode, const CAgentRowProbe& probe) {
  CSNMPAgent& row = entry.agent;
  const bool snmp = record.m_nSNMP != 0;
  row.m_nMonitor = mode == CAutoDiscoveryPage::kFromDocument ? (record.m_nMonitor != 0 ? 1 : 0) : 1;
  row.m_strHostName = record.m_strHostName;
  row.m_strIPAddress = record.m_strIPAddress;
  row.m_nSNMP = record.m_nSNMP;
  if (mode == CAutoDiscoveryPage::kFromDocument) {
    entry.agentImage = snmp ? kImageAgent : -1;
    row.m_strReadCommunity = record.m_strReadCommunity;
    row.m_strWriteCommunity = record.m_strWriteCommunity;
    row.m_strContact = record.m_strContact;
    row.m_strLocation = record.m_strLocation;
    row.m_strDescription = record.m_strDescription;
    row.m_strIfDescr = record.m_strIfDescr;
    return;
  }
  entry.statusImage = kImageOnline;
  if (!snmp) {
    for (std::string* text : {&row.m_strReadCommunity, &row.m_strWriteCommunity, &row.m_strContact,
                              &row.m_strLocation, &row.m_strDescription})
      text->clear();
  } else if (probe.interfacesOk) {
    row.m_strIfDescr = probe.interfaces;
    entry.agentImage = kImageAgent;
    row.m_strReadCommunity = record.m_strReadCommunity;
    row.m_strWriteCommunity = record.m_strWriteCommunity;
    if (probe.systemOk) {
      row.m_strContact = probe.contact;
      row.m_strLocation = probe.location;
      row.m_strDescription = probe.description;
    }
  }
}

}  // namespace

int CAutoDiscoveryPage::AgentCount() const { return model_->rowCount(); }

void CAutoDiscoveryPage::LoadAgentRows() {
  std::vector<CAgentEntry> entries;
  for (const auto& agent : AgentList()) {
    if (agent->m_strIPAddress.empty()) continue;
    CAgentEntry& entry = entries.emplace_back();
    writeRecord(entry, *agent, kFromDocument, CAgentRowProbe{});
  }
  model_->ResetEntries(std::move(entries));
  ++rowsLoaded_;
  StartFreshStatusCycle();
}

const std::vector<CSNMPAgent>& CAutoDiscoveryPage::Rows() const {
  rowsCache_ = model_->Agents();
  return rowsCache_;
}

void CAutoDiscoveryPage::StoreAgentRows() {
  // RebuildAgentList leaves out the rows without an IP address.
  RebuildAgentList(AgentList(), Rows());
  SettingDoc().m_strReadCommunity = ToStoredText(readCommunity_->text());
  SettingDoc().m_strWriteCommunity = ToStoredText(writeCommunity_->text());
}

bool CAutoDiscoveryPage::AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault) {
  if (record.m_strIPAddress.empty()) return false;
  return applyAgentRow(record, mode, isNew, makeDefault, ProbeAgentRow(record, mode));
}

CDiscoveryJob CAutoDiscoveryPage::discoveryJob(const std::string& address, const std::string& hostName,
                                               const std::string& readCommunity) const {
  CDiscoveryJob job;
  job.address = address;
  job.hostName = hostName;
  job.readCommunity = readCommunity;
  job.writeCommunity = ToStoredText(writeCommunity_->text());
  const int row = model_->FindAddress(address);
  if (row >= 0) job.known = KnownAgent({model_->Agent(row)}, address);
  return job;
}

void CAutoDiscoveryPage::DiscoverAgent(const std::string& address, const std::string& hostName,
                                       const std::string& readCommunity) {
  applyDiscovered(DiscoverAddress(discoveryJob(address, hostName, readCommunity)));
}

void CAutoDiscoveryPage::StartDiscoverAgent(const std::string& address, const std::string& hostName,
                                            const std::string& readCommunity) {
  if (shutDown_) return;
  discoveries_->Run([this, job = discoveryJob(address, hostName, readCommunity)](
                        std::stop_token stop) -> worker::BackgroundCalls::Continuation {
    // The page's shutdown abandons the probes' requests at once.
    SnmpAbandonScope abandon(stop);
    CDiscoveredAgent found = DiscoverAddress(job);
    // Probes cut short by the shutdown do not tell what the host is.
    const bool abandoned = stop.stop_requested();
    // On the page's thread, while the page exists.
    return [this, found = std::move(found), abandoned] {
      if (!abandoned) applyDiscovered(found);
      emit agentDiscovered();
    };
  });
}

void CAutoDiscoveryPage::StartLocalHostProbe(const std::string& address, const std::string& hostName) {
  if (shutDown_ || address.empty()) return;
  CSNMPAgent record;
  record.m_strIPAddress = address;
  record.m_strHostName = hostName;
  record.m_strReadCommunity = "public";
  record.m_strWriteCommunity = "public";
  localHostProbing_ = true;
  const uint64_t rowsWhenStarted = rowsLoaded_;
  discoveries_->Run([this, record, rowsWhenStarted](
                        std::stop_token stop) mutable -> worker::BackgroundCalls::Continuation {
    // The page's shutdown abandons the probes' requests at once.
    SnmpAbandonScope abandon(stop);
    record.m_nSNMP = ProbeSysObjectId(record.m_strIPAddress, record.m_strReadCommunity, true);
    CAgentRowProbe probe = ProbeAgentRow(record, kDiscovered);
    const bool abandoned = stop.stop_requested();
    // On the page's thread, while the page exists.
    return [this, record = std::move(record), probe = std::move(probe), abandoned, rowsWhenStarted] {
      localHostProbing_ = false;
      if (abandoned) return;
      // Rows loaded meanwhile (a workspace opened from the command line)
      // replace the start-up row, as they would have had it come at once.
      if (rowsLoaded_ == rowsWhenStarted) {
        applyAgentRow(record, kDiscovered, true, record.m_nSNMP == 1, probe);
      } else if (record.m_nSNMP == 1) {
        SetDefaultAgent(record);
      }
      emit localHostProbed(record);
    };
  });
}

bool CAutoDiscoveryPage::DiscoveriesRunning() const { return discoveries_->InFlight() > 0; }

void CAutoDiscoveryPage::applyDiscovered(const CDiscoveredAgent& found) {
  applyAgentRow(found.record, kDiscovered, found.isNew, false, found.probe);
}

bool CAutoDiscoveryPage::applyAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault,
                                       const CAgentRowProbe& probe) {
  if (record.m_strIPAddress.empty()) return false;
  int row = -1;
  if (!isNew) {
    // The address's row now: the rows may have been sorted or removed while
    // the probes ran.
    row = model_->FindAddress(record.m_strIPAddress);
    if (row < 0) isNew = true;
  }
  const bool snmp = record.m_nSNMP != 0;
  // A new SNMP agent whose interfaces cannot be read is not added.
  if (mode == kDiscovered && snmp && !probe.interfacesOk && isNew) return false;
  CAgentEntry entry = isNew ? CAgentEntry{} : model_->Entry(row);
  writeRecord(entry, record, mode, probe);
  if (isNew) {
    row = model_->AppendEntry(std::move(entry));
  } else {
    model_->SetEntry(row, std::move(entry));
  }
  if (makeDefault && snmp) SetDefaultAgent(record);
  // Into view vertically only: the operator's horizontal position stays.
  QScrollBar* across = grid_->view()->horizontalScrollBar();
  const int left = across->value();
  grid_->view()->scrollTo(grid_->model()->index(row, CGridModel::ModelColumn(kColHost)));
  across->setValue(left);
  // The row stands with what was read; the operator learns that it is not
  // the whole list once the row and whoever waits for it are done.
  if (!probe.interfacesCut.empty()) {
    QMetaObject::invokeMethod(
        this, [text = probe.interfacesCut] { MessageService::instance().show(text, MessageIcon::Exclamation); },
        Qt::QueuedConnection);
  }
  return true;
}

void CAutoDiscoveryPage::showCount() { discovered_->setText(QString::asprintf("%d", AgentCount())); }
