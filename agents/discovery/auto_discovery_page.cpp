#include "agents/discovery/auto_discovery_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"
#include "snmp/probes/agent_probes.h"
#include "snmp/request/snmp_object.h"

namespace {
constexpr int kMargin = 6;
constexpr int kFieldsHeight = 96;
enum Column { kOnline, kIfDescr, kSnmp, kMonitor, kAgent, kHost, kAddress, kRead, kWrite, kContact, kLocation,
              kDescription };
constexpr int kAddressLength = 15;
}  // namespace

CAutoDiscoveryPage::CAutoDiscoveryPage(QWidget* parent) : CTabPage(parent) {
  fields_ = new QWidget(this);
  auto* grid = new QGridLayout(fields_);
  grid->setContentsMargins(0, 0, 0, 0);
  auto edit = [this](int maxLength) {
    auto* box = new QLineEdit(fields_);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
  };
  startAddress_ = edit(kAddressLength);
  endAddress_ = edit(kAddressLength);
  readCommunity_ = edit(0);
  writeCommunity_ = edit(0);
  grid->addWidget(new QLabel(tr("Start IP Address:"), fields_), 0, 0);
  grid->addWidget(startAddress_, 0, 1);
  grid->addWidget(new QLabel(tr("End IP Address:"), fields_), 1, 0);
  grid->addWidget(endAddress_, 1, 1);
  grid->addWidget(new QLabel(tr("Read Community:"), fields_), 0, 2);
  grid->addWidget(readCommunity_, 0, 3);
  grid->addWidget(new QLabel(tr("Write Community:"), fields_), 1, 2);
  grid->addWidget(writeCommunity_, 1, 3);
  start_ = new QPushButton(tr("&Start"), fields_);
  stop_ = new QPushButton(tr("Sto&p"), fields_);
  locate_ = new QPushButton(tr("&Locate..."), fields_);
  add_ = new QPushButton(tr("&Add..."), fields_);
  print_ = new QPushButton(tr("&Print"), fields_);
  remove_ = new QPushButton(tr("&Remove"), fields_);
  int column = 0;
  for (QPushButton* b : {start_, stop_, locate_, add_, print_, remove_}) grid->addWidget(b, 2, column++);
  grid->addWidget(new QLabel(tr("Discovered:"), fields_), 0, 4);
  discovered_ = new QLabel(fields_);
  grid->addWidget(discovered_, 0, 5);
  grid->addWidget(new QLabel(tr("OffLine:"), fields_), 1, 4);
  offline_ = new QLabel(fields_);
  grid->addWidget(offline_, 1, 5);

  grid_ = new QTableWidget(0, kGridColumns, this);
  grid_->setObjectName(QStringLiteral("agentGrid"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setHorizontalHeaderLabels({tr("bOnline"), tr("ifDescr"), tr("bSNMPBitmap"), tr("Monitor"), tr("Agent"),
                                    tr("Host Name"), tr("IP Address"), tr("Read Community"), tr("Write Community"),
                                    tr("Contact Person"), tr("Location"), tr("Description")});
  for (int hidden : {kOnline, kIfDescr, kSnmp}) grid_->setColumnHidden(hidden, true);
  grid_->horizontalHeader()->setStretchLastSection(true);
}

int CAutoDiscoveryPage::HelpTopic() const { return HELP_AGENTS; }

void CAutoDiscoveryPage::SetUp() {
  startAddress_->setText(QString::fromStdString(ProgramEnv().sweepStart));
  endAddress_->setText(QString::fromStdString(ProgramEnv().sweepEnd));
  readCommunity_->setText(QString::fromStdString(SettingDoc().m_strReadCommunity));
  writeCommunity_->setText(QString::fromStdString(SettingDoc().m_strWriteCommunity));
  stop_->setEnabled(false);
  LoadAgentRows();
}

void CAutoDiscoveryPage::ShutDown() { StoreAgentRows(); }

bool CAutoDiscoveryPage::FindAgentRow(const std::string& address) {
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].m_strIPAddress.empty()) break;
    if (rows_[row].m_strIPAddress == address) {
      foundRow_ = static_cast<int>(row);
      return true;
    }
  }
  return false;
}

bool CAutoDiscoveryPage::AddAgentRow(const CSNMPAgent& record, int mode, bool isNew, bool makeDefault) {
  if (record.m_strIPAddress.empty()) return false;
  int row = foundRow_;
  if (isNew) {
    rows_.emplace_back();
    row = static_cast<int>(rows_.size()) - 1;
  } else if (row < 0 || row >= static_cast<int>(rows_.size())) {
    return false;
  }
  CSNMPAgent& agent = rows_[static_cast<size_t>(row)];
  if (mode == kFromDocument) {
    agent = record;
  } else {
    agent.m_nMonitor = 1;
    agent.m_strHostName = record.m_strHostName;
    agent.m_strIPAddress = record.m_strIPAddress;
    agent.m_nSNMP = record.m_nSNMP;
    if (record.m_nSNMP == 0) {
      agent.m_strReadCommunity.clear();
      agent.m_strWriteCommunity.clear();
      agent.m_strContact.clear();
      agent.m_strLocation.clear();
      agent.m_strDescription.clear();
    } else {
      std::string interfaces;
      if (!GetInterfaceDescriptions(record, interfaces)) {
        if (isNew) {
          rows_.pop_back();
          showCount();
          grid_->setRowCount(std::max<int>(kMinGridRows, static_cast<int>(rows_.size())));
          return false;
        }
      } else {
        agent.m_strIfDescr = interfaces;
        agent.m_strReadCommunity = record.m_strReadCommunity;
        agent.m_strWriteCommunity = record.m_strWriteCommunity;
        CSNMPObject system;
        system.m_strAgent = record.m_strIPAddress;
        system.m_strReadCommunity = record.m_strReadCommunity.empty() ? "public" : record.m_strReadCommunity;
        if (GetSystemGroup(system) && system.m_arrValues.size() >= 3) {
          agent.m_strContact = system.m_arrValues[0];
          agent.m_strLocation = system.m_arrValues[1];
          agent.m_strDescription = system.m_arrValues[2];
        }
      }
    }
  }
  showCount();
  if (makeDefault && record.m_nSNMP) SetDefaultAgent(record);
  showRow(row);
  grid_->scrollToItem(grid_->item(row, kHost));
  return true;
}

void CAutoDiscoveryPage::showCount() { discovered_->setText(QString::number(rows_.size())); }

void CAutoDiscoveryPage::showRow(int row) {
  if (grid_->rowCount() <= row) grid_->setRowCount(std::max(kMinGridRows, row + 1));
  const CSNMPAgent& a = rows_[static_cast<size_t>(row)];
  auto set = [&](int column, const std::string& text) {
    grid_->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
  };
  set(kIfDescr, a.m_strIfDescr);
  set(kSnmp, std::to_string(a.m_nSNMP));
  auto* monitor = new QTableWidgetItem;
  monitor->setCheckState(a.m_nMonitor ? Qt::Checked : Qt::Unchecked);
  grid_->setItem(row, kMonitor, monitor);
  set(kAgent, a.m_nSNMP ? "SNMP" : "");
  set(kHost, a.m_strHostName);
  set(kAddress, a.m_strIPAddress);
  set(kRead, a.m_strReadCommunity);
  set(kWrite, a.m_strWriteCommunity);
  set(kContact, a.m_strContact);
  set(kLocation, a.m_strLocation);
  set(kDescription, a.m_strDescription);
}

void CAutoDiscoveryPage::StoreAgentRows() {
  RebuildAgentList(AgentList(), rows_);
  SettingDoc().m_strReadCommunity = readCommunity_->text().toStdString();
  SettingDoc().m_strWriteCommunity = writeCommunity_->text().toStdString();
}

void CAutoDiscoveryPage::LoadAgentRows() {
  rows_.clear();
  grid_->clearContents();
  grid_->setRowCount(kMinGridRows);
  foundRow_ = -1;
  for (const auto& agent : AgentList()) AddAgentRow(*agent, kFromDocument, true, false);
  showCount();
}

void CAutoDiscoveryPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  fields_->setGeometry(kMargin, kMargin, std::max(0, w - 2 * kMargin), kFieldsHeight);
  const int top = 2 * kMargin + kFieldsHeight;
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), std::max(0, h - top - kMargin));
}
