#include "monitor/graph/monitor_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include "workspace/shell_api/command_ids.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"
#include "platform/messages/message_service.h"

namespace {
constexpr int kMargin = 6;
constexpr int kButtonRowHeight = 30;
constexpr int kMinPollingRate = 10;
constexpr int kMaxPollingRate = 10000;
enum Column { kOid, kType, kValue, kRate, kPointer, kMulti, kFullName, kCommunity, kGraph, kHost, kAddress,
              kVariable, kInterface };
}  // namespace

CMonitorPage::CMonitorPage(QWidget* parent) : CTabPage(parent) {
  start_ = new QPushButton(tr("&Start"), this);
  stop_ = new QPushButton(tr("Sto&p"), this);
  clear_ = new QPushButton(tr("&Clear"), this);
  auto* rateLabel = new QLabel(tr("Polling Rate (Sec):"), this);
  pollingRate_ = new QLineEdit(this);
  pollingRate_->setObjectName(QStringLiteral("pollingRate"));
  pollingRate_->setMaximumWidth(70);
  scroll_ = new QCheckBox(tr("Sc&roll"), this);
  autoMax_ = new QCheckBox(tr("&Auto Adjust Maximum"), this);
  auto* row = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{start_, stop_, clear_, rateLabel, pollingRate_, scroll_, autoMax_})
    row->addWidget(w);
  row->addStretch();
  auto* rowHolder = new QWidget(this);
  rowHolder->setObjectName(QStringLiteral("controlRow"));
  rowHolder->setLayout(row);
  row->setContentsMargins(0, 0, 0, 0);

  grid_ = new QTableWidget(0, kGridColumns, this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setHorizontalHeaderLabels({tr("OID"), tr("Type"), tr("Get Value"), tr("Polling Rate (sec)"), tr("Pointer"),
                                    tr("is MIB MultiInstance"), tr("Full Mib Variable"), tr("Read Community"),
                                    tr("Graph"), tr("Host Name"), tr("IP Address"), tr("MIB Variable"),
                                    tr("Interface")});
  for (int column = kOid; column <= kCommunity; ++column) grid_->setColumnHidden(column, true);
  grid_->horizontalHeader()->setStretchLastSection(true);

  chart_ = new QFrame(this);
  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setFrameShape(QFrame::StyledPanel);
  chart_->setAutoFillBackground(true);
  chart_->setBackgroundRole(QPalette::Base);
}

int CMonitorPage::HelpTopic() const { return HELP_GRAPH; }

void CMonitorPage::SetUp() {
  if (firstSetUp_) {
    firstSetUp_ = false;
    m_nListSetting = SettingDoc().m_nMonitorListSetting;
  }
  stop_->setEnabled(false);
  scroll_->setChecked(true);
}

void CMonitorPage::TransferInitialValues() { pollingRate_->setText(QString::number(kDefaultPollingRate)); }

void CMonitorPage::ShutDown() { SettingDoc().m_nMonitorListSetting = m_nListSetting; }

bool CMonitorPage::AddMonitoredVariable(const CSNMPAgent&, int) {
  // Points are taken on once the variable list can read and tick them.
  return false;
}

bool CMonitorPage::StoreMonitorRows() {
  bool isNumber = false;
  const int rate = pollingRate_->text().trimmed().toInt(&isNumber);
  if (!isNumber || rate < kMinPollingRate || rate > kMaxPollingRate) {
    MessageService::instance().show("Please enter an integer between 10 and 10000.", MessageIcon::Exclamation,
                                    MessageButtons::Ok);
    pollingRate_->setFocus();
    return false;
  }
  RebuildMonitorList(MonitorList(), rows_, rate);
  return true;
}

void CMonitorPage::LoadMonitorRows() {
  rows_.clear();
  for (const auto& record : MonitorList()) rows_.push_back(*record);
  if (!rows_.empty()) pollingRate_->setText(QString::number(rows_.back().m_nPollingRate));
  showRows();
}

void CMonitorPage::showRows() {
  grid_->setRowCount(static_cast<int>(rows_.size()));
  int r = 0;
  for (const CMonitorData& m : rows_) {
    auto set = [&](int column, const std::string& text) {
      grid_->setItem(r, column, new QTableWidgetItem(QString::fromStdString(text)));
    };
    set(kOid, m.m_strOid);
    set(kType, std::to_string(m.m_nType));
    set(kValue, m.m_strValue);
    set(kMulti, m.m_strMultiInstance);
    set(kFullName, m.m_strFullVariable);
    set(kCommunity, m.m_strReadCommunity);
    set(kGraph, std::to_string(m.m_nGraph));
    set(kHost, m.m_strHostName);
    set(kAddress, m.m_strIPAddress);
    set(kVariable, m.m_strVariable);
    set(kInterface, m.m_strInterface);
    ++r;
  }
}

void CMonitorPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  findChild<QWidget*>(QStringLiteral("controlRow"))->setGeometry(kMargin, kMargin, w - 2 * kMargin, kButtonRowHeight);
  const int top = 2 * kMargin + kButtonRowHeight;
  const int gridHeight = std::max(0, (h - top - 2 * kMargin) * 2 / 5);
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), gridHeight);
  const int chartTop = top + gridHeight + kMargin;
  chart_->setGeometry(kMargin, chartTop, std::max(0, w - 2 * kMargin), std::max(0, h - chartTop - kMargin));
}
