#include "browser/walk/walk_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include "workspace/shell_api/command_ids.h"
#include "workspace/snmp_setting_doc.h"
#include "snmp/request/snmp_events.h"

namespace {
constexpr int kGroupHeight = 56;
constexpr int kMargin = 6;
}  // namespace

CWalkPage::CWalkPage(QWidget* parent) : CTabPage(parent) {
  walkGroup_ = new QGroupBox(tr("Walk"), this);
  start_ = new QPushButton(tr("&Start"), walkGroup_);
  stop_ = new QPushButton(tr("Sto&p"), walkGroup_);
  auto* walkRow = new QHBoxLayout(walkGroup_);
  walkRow->addWidget(start_);
  walkRow->addWidget(stop_);
  walkRow->addStretch();

  infoGroup_ = new QGroupBox(tr("MIB Information"), this);
  remove_ = new QPushButton(tr("&Remove"), infoGroup_);
  print_ = new QPushButton(tr("&Print"), infoGroup_);
  auto* infoRow = new QHBoxLayout(infoGroup_);
  infoRow->addWidget(remove_);
  infoRow->addWidget(print_);
  infoRow->addStretch();

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("walkGrid"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(remove_, &QPushButton::clicked, this, &CWalkPage::ClearWalkGrid);
}

CWalkPage::~CWalkPage() = default;

int CWalkPage::HelpTopic() const { return HELP_BROWSER; }

void CWalkPage::SetUp() {
  if (!gridReady_) {
    gridReady_ = true;
    m_nNameStyle = SettingDoc().BrowserNameStyle;
  }
  ClearWalkGrid();
  setWalking(false);
}

void CWalkPage::ClearWalkGrid() {
  grid_->clear();
  grid_->setColumnCount(kGridColumns);
  grid_->setRowCount(kGridRows);
  grid_->setHorizontalHeaderLabels(
      {tr("OID"), tr("Type"), tr("Full MIB Variable"), tr("MIB Variable"), tr("Get Value"), tr("Set Value")});
  grid_->setVerticalHeaderLabels(QStringList(kGridRows, QString()));
  grid_->setCornerButtonEnabled(false);
  for (int column = 0; column < 3; ++column) grid_->setColumnHidden(column, true);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void CWalkPage::setWalking(bool walking) {
  start_->setEnabled(!walking);
  stop_->setEnabled(walking);
  remove_->setEnabled(!walking);
  print_->setEnabled(!walking);
}

void CWalkPage::ShutDown() {
  StopWalkEvent.set();
  SettingDoc().BrowserNameStyle = m_nNameStyle;
  ClearWalkGrid();
}

void CWalkPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  const int half = (w - 3 * kMargin) / 2;
  walkGroup_->setGeometry(kMargin, kMargin, half, kGroupHeight);
  infoGroup_->setGeometry(2 * kMargin + half, kMargin, half, kGroupHeight);
  const int top = 2 * kMargin + kGroupHeight;
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), std::max(0, h - top - kMargin));
}
