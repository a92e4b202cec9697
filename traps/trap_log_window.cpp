#include "traps/trap_log_window.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "platform/messages/message_service.h"
#include "snmp/render/agent_text.h"
#include "traps/host_name_cache.h"
#include "traps/trap_grid.h"
#include "traps/trap_receiver.h"
#include "traps/trap_settings.h"

namespace {

QString fromBytes(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

CGridRow rowOf(const CTrapRecord& r) {
  CGridRow row;
  row.cells.reserve(CTrapGrid::kColumnCount);
  row.cells.push_back(CGridCell::Text(fromBytes(r.time)));
  row.cells.push_back(CGridCell::Text(fromBytes(r.address)));
  row.cells.push_back(CGridCell::Text(fromBytes(r.hostName)));
  row.cells.push_back(CGridCell::Text(fromBytes(r.kind)));
  row.cells.push_back(CGridCell::Text(fromBytes(r.trapName)));
  row.cells.push_back(CGridCell::Text(fromBytes(r.enterprise)));
  row.cells.push_back(CGridCell::Text(AgentTextToQString(r.BindingsLine())));
  return row;
}

}  // namespace

CTrapLogWindow::CTrapLogWindow(const std::string& settingsPath, bool tryStandardPort, QWidget* parent)
    : QWidget(parent, Qt::Tool), settingsPath_(settingsPath), tryStandardPort_(tryStandardPort) {
  setWindowTitle(tr(kCaption));
  setObjectName("TrapLogWindow");
  resize(900, 500);

  pause_ = new QPushButton(tr("&Pause"), this);
  pause_->setCheckable(true);
  pause_->setWhatsThis(tr("Holds the list still: traps still arrive and are kept, and appear when you press it "
                          "again."));
  clear_ = new QPushButton(tr("C&lear"), this);
  clear_->setWhatsThis(tr("Removes every trap from the list and resets the count of dropped traps."));
  auto* portLabel = new QLabel(tr("P&ort:"), this);
  portBox_ = new QSpinBox(this);
  portBox_->setRange(1, 65535);
  portBox_->setWhatsThis(tr("The UDP port to listen on when the standard trap port 162 cannot be had. "
                            "It is kept for the next run."));
  portLabel->setBuddy(portBox_);
  listen_ = new QPushButton(tr("&Listen"), this);
  listen_->setWhatsThis(tr("Keeps the port and listens again: on port 162 when it may, else on this port."));

  grid_ = new CTrapGrid(this);
  grid_->setWhatsThis(tr("One row per trap or inform received, newest last: time, sender, type, the trap's "
                         "name from the MIB database, its enterprise and its variables. Right-click for "
                         "Pause, Clear, Copy and Export."));
  grid_->isPaused = [this] { return paused_; };
  grid_->onCommand = [this](int id) {
    if (id == CTrapGrid::kMenuPause) SetPaused(!paused_);
    if (id == CTrapGrid::kMenuClear) Clear();
  };
  detail_ = new QPlainTextEdit(this);
  detail_->setReadOnly(true);
  detail_->setWhatsThis(tr("Everything the selected trap carried, each variable with its name and value."));
  status_ = new QLabel(this);
  status_->setWhatsThis(tr("The port the window listens on, or why it cannot listen; the number of traps "
                           "listed and dropped."));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pause_);
  buttons->addWidget(clear_);
  buttons->addStretch(1);
  buttons->addWidget(portLabel);
  buttons->addWidget(portBox_);
  buttons->addWidget(listen_);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(grid_);
  splitter->addWidget(detail_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  layout->addWidget(status_);

  connect(pause_, &QPushButton::toggled, this, [this](bool on) { SetPaused(on); });
  connect(clear_, &QPushButton::clicked, this, &CTrapLogWindow::Clear);
  connect(listen_, &QPushButton::clicked, this, &CTrapLogWindow::OnListen);
  connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { OnCurrentRowChanged(current.isValid() ? current.row() : -1); });

  CTrapSettings settings;
  settings.Load(settingsPath_);
  portBox_->setValue(settings.port);

  receiver_ = std::make_unique<CTrapReceiver>();
  drainTimer_ = new QTimer(this);
  drainTimer_->setInterval(kDrainInterval);
  connect(drainTimer_, &QTimer::timeout, this, &CTrapLogWindow::Drain);
  StartListening();
}

CTrapLogWindow::~CTrapLogWindow() { StopListening(); }

void CTrapLogWindow::StartListening() {
  receiver_->Stop();
  std::vector<uint16_t> ports;
  if (tryStandardPort_) ports.push_back(CTrapSettings::kStandardPort);
  uint16_t port = static_cast<uint16_t>(portBox_->value());
  if (!tryStandardPort_ || port != CTrapSettings::kStandardPort) ports.push_back(port);
  if (receiver_->Start(ports)) {
    listenText_ = tr("Listening for traps on UDP port %1").arg(receiver_->Port());
    if (tryStandardPort_ && receiver_->Port() != CTrapSettings::kStandardPort)
      listenText_ += tr(" (port 162 cannot be had)");
    drainTimer_->start();
  } else {
    listenText_ = tr("Cannot listen for traps on UDP port %1: %2")
                      .arg(port)
                      .arg(QString::fromLocal8Bit(receiver_->Error().c_str()));
    drainTimer_->stop();
  }
  updateWidgets();
}

void CTrapLogWindow::StopListening() {
  if (receiver_) receiver_->Stop();
  if (drainTimer_) drainTimer_->stop();
}

uint16_t CTrapLogWindow::ListeningPort() const { return receiver_->Running() ? receiver_->Port() : 0; }

uint64_t CTrapLogWindow::DroppedCount() const { return dropped_ + receiver_->DroppedInMailbox(); }

void CTrapLogWindow::OnListen() {
  CTrapSettings settings;
  settings.port = static_cast<uint16_t>(portBox_->value());
  std::string error;
  if (!settings.Save(settingsPath_, &error))
    MessageService::instance().show("The trap port could not be kept: " + error, MessageIcon::Exclamation);
  StartListening();
}

void CTrapLogWindow::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (!paused_ && !held_.empty()) AddRows(std::exchange(held_, {}));
  updateWidgets();
}

void CTrapLogWindow::Clear() {
  rows_.clear();
  held_.clear();
  dropped_ = 0;
  grid_->ResetGrid(CTrapGrid::kColumnCount, 0);
  detail_->clear();
  updateWidgets();
}

void CTrapLogWindow::Drain() {
  FillInHostNames();
  std::vector<CTrapRecord> records = receiver_->TakePending();
  if (records.empty()) {
    UpdateStatus();
    return;
  }
  if (paused_) {
    for (auto& r : records) held_.push_back(std::move(r));
    if (held_.size() > kMaxRows) {
      size_t excess = held_.size() - kMaxRows;
      held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(excess));
      dropped_ += excess;
    }
    UpdateStatus();
    return;
  }
  AddRows(std::move(records));
}

void CTrapLogWindow::AddRows(std::vector<CTrapRecord> records) {
  // Of a block larger than the log only its newest part can be shown.
  size_t skip = records.size() > kMaxRows ? records.size() - kMaxRows : 0;
  dropped_ += skip;
  CGridRows block;
  block.reserve(records.size() - skip);
  for (size_t i = skip; i < records.size(); ++i) {
    if (records[i].hostName.empty()) {
      auto known = foundNames_.find(records[i].address);
      if (known != foundNames_.end()) records[i].hostName = known->second;
    }
    Row row{std::move(records[i]), {}};
    row.cells = rowOf(row.record);
    block.push_back(row.cells);
    rows_.push_back(std::move(row));
  }
  const bool followEnd = grid_->CurrentRow() < 0 || grid_->CurrentRow() == grid_->RowCount() - 1;
  if (rows_.size() > kMaxRows) {
    // The oldest go, in one model removal; the selection stays on its rows.
    const size_t excess = rows_.size() - kMaxRows;
    dropped_ += excess;
    rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(excess));
    const int shown = grid_->RowCount();
    const int fromGrid = int(std::min<size_t>(excess, size_t(shown)));
    grid_->DeleteRows(0, fromGrid);
    // Of a block larger than the log, only its newest rows reach the grid.
    const size_t fromBlock = excess - size_t(fromGrid);
    block.erase(block.begin(), block.begin() + std::ptrdiff_t(std::min(fromBlock, block.size())));
  }
  grid_->AppendRows(std::move(block));
  if (followEnd) grid_->view()->scrollToBottom();
  UpdateStatus();
}

void CTrapLogWindow::FillInHostNames() {
  for (const auto& [address, name] : receiver_->TakeFoundNames()) {
    // Traps of this sender still in the receiver's mailbox get it as they come.
    if (foundNames_.size() >= CHostNameCache::kMaxNames) foundNames_.clear();
    foundNames_[address] = name;
    for (size_t i = 0; i < rows_.size(); ++i) {
      CTrapRecord& r = rows_[i].record;
      if (r.address != address || !r.hostName.empty()) continue;
      r.hostName = name;
      rows_[i].cells.cells[CTrapGrid::kColHostName] = CGridCell::Text(fromBytes(name));
      grid_->SetCellText(CTrapGrid::kColHostName, int(i), fromBytes(name));
    }
    for (CTrapRecord& r : held_) {
      if (r.address == address && r.hostName.empty()) r.hostName = name;
    }
  }
}

void CTrapLogWindow::OnCurrentRowChanged(int row) {
  if (row < 0 || size_t(row) >= rows_.size()) {
    detail_->clear();
    return;
  }
  const CTrapRecord& r = rows_[size_t(row)].record;
  detail_->setPlainText(AgentTextToQString(r.DetailText()));
  if (!r.trapOid.empty()) emit describeRequested(QString::fromLatin1(r.trapOid.c_str()));
}

void CTrapLogWindow::UpdateStatus() {
  QString text = listenText_;
  text += tr(" - %1 traps").arg(rows_.size());
  if (!held_.empty()) text += tr(", %1 held while paused").arg(held_.size());
  uint64_t dropped = DroppedCount();
  if (dropped) text += tr(", %1 dropped").arg(dropped);
  status_->setText(text);
}

void CTrapLogWindow::updateWidgets() {
  pause_->setChecked(paused_);
  pause_->setText(paused_ ? tr("&Resume") : tr("&Pause"));
  clear_->setEnabled(!rows_.empty() || !held_.empty());
  UpdateStatus();
}
