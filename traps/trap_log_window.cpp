/*
 * Runs the Trap Log window. A receiver collects decoded traps, and a timer drains them every
 * kDrainInterval into the grid, or into a held list while paused. Each shown row keeps its record,
 * its grid cells and an estimate of its bytes. The shown rows and the held records are each
 * trimmed from the oldest so that neither passes kMaxRows or kMaxLogBytes, and whatever is trimmed
 * counts as dropped. On each drain, host names the receiver has found since are filled into rows
 * and held records. The port, the SNMPv3 users and the engine identity come from files next to the
 * settings path and are handed to the receiver.
 */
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
#include "traps/trap_users_dialog.h"

namespace {

// Latin-1 maps each byte to one character, so any byte string converts without failing.
QString fromBytes(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The cell order must match CTrapGrid's Column enum; the bindings cell uses the record's one-line
// form.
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

CTrapLogWindow::CTrapLogWindow(const std::string& settingsPath, bool tryStandardPort, QWidget* parent,
                               uint16_t standardPort)
    : QWidget(parent, Qt::Tool),
      settingsPath_(settingsPath),
      tryStandardPort_(tryStandardPort),
      standardPort_(standardPort) {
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
  portBox_->setWhatsThis(tr("The UDP port the window listens on. Type another and press Listen to listen on it "
                            "when the standard trap port 162 cannot be had; it is kept for the next run."));
  portLabel->setBuddy(portBox_);
  listen_ = new QPushButton(tr("&Listen"), this);
  listen_->setWhatsThis(tr("Keeps the port and listens again: on port 162 when it may, else on this port."));

  grid_ = new CTrapGrid(this);
  grid_->setWhatsThis(tr("One row per trap or inform received, newest last: time, sender, type, the trap's "
                         "name from the MIB database, its enterprise and its variables. Right-click for "
                         "Pause, Clear, the SNMPv3 users whose traps are taken, Copy and Export."));
  grid_->isPaused = [this] { return paused_; };
  grid_->onCommand = [this](int id) {
    if (id == CTrapGrid::kMenuPause) SetPaused(!paused_);
    if (id == CTrapGrid::kMenuClear) Clear();
    if (id == CTrapGrid::kMenuUsers) OpenUsersDialog();
  };
  detail_ = new QPlainTextEdit(this);
  detail_->setReadOnly(true);
  detail_->setWhatsThis(tr("Everything the selected trap carried, each variable with its name and value."));
  status_ = new QLabel(this);
  status_->setWhatsThis(tr("The port the window listens on, or why it cannot listen; the number of traps "
                           "listed and dropped, and of version-3 messages dropped because they failed "
                           "authentication."));
  pause_->setObjectName(QStringLiteral("pauseButton"));
  clear_->setObjectName(QStringLiteral("clearButton"));
  portBox_->setObjectName(QStringLiteral("portBox"));
  listen_->setObjectName(QStringLiteral("listenButton"));
  grid_->setObjectName(QStringLiteral("grid"));
  detail_->setObjectName(QStringLiteral("detailBox"));
  status_->setObjectName(QStringLiteral("statusLine"));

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

  // The saved port is read before StartListening, which uses settingsPort_.
  CTrapSettings settings;
  settings.Load(settingsPath_);
  settingsPort_ = settings.port;
  portBox_->setValue(settingsPort_);

  // The receiver must exist before LoadTrapUsers, which hands it the engine and the users; the
  // timer must exist before StartListening, which starts or stops it.
  receiver_ = std::make_unique<CTrapReceiver>();
  LoadTrapUsers();
  drainTimer_ = new QTimer(this);
  drainTimer_->setInterval(kDrainInterval);
  connect(drainTimer_, &QTimer::timeout, this, &CTrapLogWindow::Drain);
  StartListening();
}

CTrapLogWindow::~CTrapLogWindow() { StopListening(); }

void CTrapLogWindow::StartListening() {
  // Stops any current listener so that the new port list can be bound.
  receiver_->Stop();
  std::vector<uint16_t> ports;
  if (tryStandardPort_) ports.push_back(standardPort_);
  // With the standard port tried, the kept port is added only when it differs: 162 with a kept
  // 1162 gives [162, 1162], and a kept 162 gives [162]. Without it, only the kept port is tried.
  if (!tryStandardPort_ || settingsPort_ != standardPort_) ports.push_back(settingsPort_);
  if (receiver_->Start(ports)) {
    listenText_ = tr("Listening for traps on UDP port %1").arg(receiver_->Port());
    // When the receiver is on a port other than the standard one, the text says that the standard
    // port could not be had.
    if (tryStandardPort_ && receiver_->Port() != standardPort_)
      listenText_ += tr(" (port %1 cannot be had)").arg(standardPort_);
    // The box shows the port in use, whichever of the two it is.
    portBox_->setValue(receiver_->Port());
    drainTimer_->start();
  } else {
    // The failure names the kept port even when the standard port was tried first.
    listenText_ = tr("Cannot listen for traps on UDP port %1: %2")
                      .arg(settingsPort_)
                      .arg(QString::fromLocal8Bit(receiver_->Error().c_str()));
    portBox_->setValue(settingsPort_);
    drainTimer_->stop();
  }
  updateWidgets();
}

void CTrapLogWindow::StopListening() {
  if (receiver_) receiver_->Stop();
  if (drainTimer_) drainTimer_->stop();
}

uint16_t CTrapLogWindow::ListeningPort() const { return receiver_->Running() ? receiver_->Port() : 0; }

// Drops counted by this window's trimming, plus those the receiver reports as dropped in its
// mailbox.
uint64_t CTrapLogWindow::DroppedCount() const { return dropped_ + receiver_->DroppedInMailbox(); }

void CTrapLogWindow::OnListen() {
  const auto port = static_cast<uint16_t>(portBox_->value());
  // The box shows the standard port while that one is in use; it is tried
  // first anyway, so it is no port for when it cannot be had: the kept one
  // stays.
  if (!tryStandardPort_ || port != standardPort_) {
    // The port is taken for this run even when saving it fails.
    settingsPort_ = port;
    CTrapSettings settings;
    settings.port = port;
    std::string error;
    if (!settings.Save(settingsPath_, &error))
      MessageService::instance().show("The trap port could not be kept: " + error, MessageIcon::Exclamation);
  }
  StartListening();
}

void CTrapLogWindow::SetPaused(bool paused) {
  // Repeated calls do nothing. updateWidgets sets the button's check state, which fires toggled
  // back into this method, and this return ends that round trip.
  if (paused_ == paused) return;
  paused_ = paused;
  if (!paused_ && !held_.empty()) {
    heldBytes_ = 0;
    // Held records go to the grid as one block. AddRows applies the row and byte limits itself and
    // counts whatever it cannot show as dropped.
    AddRows(std::exchange(held_, {}));
  }
  updateWidgets();
}

void CTrapLogWindow::SetModuleAdder(CMibModuleAdder* adder) { grid_->SetModuleAdder(adder); }

void CTrapLogWindow::Clear() {
  rows_.clear();
  held_.clear();
  keptBytes_ = 0;
  heldBytes_ = 0;
  dropped_ = 0;
  // The current failure count is remembered so that the status line counts only failures after
  // this clear.
  unauthenticAtClear_ = receiver_->Unauthentic();
  grid_->ResetGrid(CTrapGrid::kColumnCount, 0);
  detail_->clear();
  updateWidgets();
}

void CTrapLogWindow::Drain() {
  // Names are filled in before new records are taken, so AddRows can give this tick's records a
  // name found on this tick through foundNames_.
  FillInHostNames();
  std::vector<CTrapRecord> records = receiver_->TakePending();
  if (records.empty()) {
    // With no new records the status is still refreshed, because the receiver's drop and failure
    // counts may have changed.
    UpdateStatus();
    return;
  }
  if (paused_) {
    HoldRows(std::move(records));
  } else {
    AddRows(std::move(records));
  }
}

size_t CTrapLogWindow::bytesOf(const Row& row) {
  // An estimate: the row itself, the record's kept bytes, the cell array, and each cell's text
  // capacity in UTF-16 units.
  size_t bytes = sizeof(Row) + row.record.KeptBytes() + row.cells.cells.capacity() * sizeof(CGridCell);
  for (const CGridCell& cell : row.cells.cells) bytes += size_t(cell.text().capacity()) * sizeof(QChar);
  return bytes;
}

void CTrapLogWindow::HoldRows(std::vector<CTrapRecord> records) {
  for (auto& r : records) {
    // Held records are only bounded. Their cells are made when the pause ends, so their size is
    // the record's alone.
    r.Bound();
    heldBytes_ += r.KeptBytes();
    held_.push_back(std::move(r));
  }
  size_t excess = 0;
  // Counts the oldest held records to drop. With 3 more than kMaxRows held, the first 3 go, and
  // more go while the bytes still pass kMaxLogBytes.
  while (excess < held_.size() && (held_.size() - excess > kMaxRows || heldBytes_ > kMaxLogBytes)) {
    heldBytes_ -= held_[excess].KeptBytes();
    ++excess;
  }
  if (excess > 0) {
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(excess));
    dropped_ += excess;
  }
  updateWidgets();
}

void CTrapLogWindow::AddRows(std::vector<CTrapRecord> records) {
  // Rows are made from the newest back, as long as the log can hold them:
  // of a block larger than the log only its newest part can be shown.
  std::vector<Row> fresh;
  size_t freshBytes = 0;
  for (size_t i = records.size(); i-- > 0 && fresh.size() < kMaxRows;) {
    CTrapRecord& record = records[i];
    record.Bound();
    // A name found for this sender on an earlier drain fills in a record that arrived without one.
    if (record.hostName.empty()) {
      auto known = foundNames_.find(record.address);
      if (known != foundNames_.end()) record.hostName = known->second;
    }
    Row row{std::move(record), {}, 0};
    row.cells = rowOf(row.record);
    row.bytes = bytesOf(row);
    // The newest record always becomes a row. An older one stops the walk when it would push the
    // block past kMaxLogBytes, and records not made into rows count as dropped below.
    if (!fresh.empty() && freshBytes + row.bytes > kMaxLogBytes) break;
    freshBytes += row.bytes;
    fresh.push_back(std::move(row));
  }
  dropped_ += records.size() - fresh.size();
  CGridRows block;
  block.reserve(fresh.size());
  // fresh holds the newest first, so walking it in reverse restores arrival order in both rows_
  // and the grid block.
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    block.push_back(it->cells);
    keptBytes_ += it->bytes;
    rows_.push_back(std::move(*it));
  }
  // Taken before the rows change: the view follows new rows only when nothing is current or the
  // last row is.
  const bool followEnd = grid_->CurrentRow() < 0 || grid_->CurrentRow() == grid_->RowCount() - 1;
  // The oldest go while the log holds too many or too much; the new block
  // fits by itself, so they are rows the grid already shows.
  size_t excess = 0;
  while (excess < rows_.size() && (rows_.size() - excess > kMaxRows || keptBytes_ > kMaxLogBytes)) {
    keptBytes_ -= rows_[excess].bytes;
    ++excess;
  }
  if (excess > 0) {
    // In one model removal; the selection stays on its rows.
    dropped_ += excess;
    rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(excess));
    const int shown = grid_->RowCount();
    // Removal takes the rows already in the grid first, and any remainder comes off the front of
    // the new block. With 2 rows shown and 5 to remove, 2 leave the grid and 3 leave the block.
    const int fromGrid = int(std::min<size_t>(excess, size_t(shown)));
    grid_->DeleteRows(0, fromGrid);
    const size_t fromBlock = excess - size_t(fromGrid);
    block.erase(block.begin(), block.begin() + std::ptrdiff_t(std::min(fromBlock, block.size())));
  }
  grid_->AppendRows(std::move(block));
  if (followEnd) grid_->view()->scrollToBottom();
  // Clear and the status line follow the rows.
  updateWidgets();
}

void CTrapLogWindow::FillInHostNames() {
  for (const auto& [address, found] : receiver_->TakeFoundNames()) {
    const std::string name = CTrapRecord::CutText(found);
    // Traps of this sender still in the receiver's mailbox get it as they come.
    if (foundNames_.size() >= CHostNameCache::kMaxNames) foundNames_.clear();
    foundNames_[address] = name;
    for (size_t i = 0; i < rows_.size(); ++i) {
      Row& row = rows_[i];
      // Rows from another sender, or rows that already have a name, are left alone.
      if (row.record.address != address || !row.record.hostName.empty()) continue;
      row.record.hostName = name;
      // The stored cells are updated too, because bytesOf measures them.
      row.cells.cells[CTrapGrid::kColHostName] = CGridCell::Text(fromBytes(name));
      grid_->SetCellText(CTrapGrid::kColHostName, int(i), fromBytes(name));
      // Swapping the old size for the new one keeps keptBytes_ equal to the sum of the rows'
      // bytes.
      keptBytes_ -= row.bytes;
      row.bytes = bytesOf(row);
      keptBytes_ += row.bytes;
    }
    // Held records have no cells yet, so only their kept bytes change.
    for (CTrapRecord& r : held_) {
      if (r.address != address || !r.hostName.empty()) continue;
      heldBytes_ -= r.KeptBytes();
      r.hostName = name;
      heldBytes_ += r.KeptBytes();
    }
  }
}

void CTrapLogWindow::OnCurrentRowChanged(int row) {
  // A row of -1 (nothing current) or one past rows_ clears the detail box.
  if (row < 0 || size_t(row) >= rows_.size()) {
    detail_->clear();
    return;
  }
  const CTrapRecord& r = rows_[size_t(row)].record;
  detail_->setPlainText(AgentTextToQString(r.DetailText()));
  // A trap without an identifier emits nothing.
  if (!r.trapOid.empty()) emit describeRequested(QString::fromLatin1(r.trapOid.c_str()));
}

void CTrapLogWindow::UpdateStatus() {
  QString text = listenText_;
  text += tr(" - %1 traps").arg(rows_.size());
  // For example, "Listening for traps on UDP port 162 - 12 traps, 3 dropped"; the held, dropped
  // and failure parts appear only when they are not zero.
  if (!held_.empty()) text += tr(", %1 held while paused").arg(held_.size());
  uint64_t dropped = DroppedCount();
  if (dropped) text += tr(", %1 dropped").arg(dropped);
  if (const uint64_t unauthentic = UnauthenticCount())
    text += tr(", %1 failed authentication").arg(unauthentic);
  status_->setText(text);
}

void CTrapLogWindow::updateWidgets() {
  pause_->setChecked(paused_);
  pause_->setText(paused_ ? tr("&Resume") : tr("&Pause"));
  // Clear is enabled whenever anything is shown or held.
  clear_->setEnabled(!rows_.empty() || !held_.empty());
  UpdateStatus();
}

uint64_t CTrapLogWindow::UnauthenticCount() const { return receiver_->Unauthentic() - unauthenticAtClear_; }

void CTrapLogWindow::LoadTrapUsers() {
  // The users and engine files are in the settings file's folder, kept with its trailing slash. A
  // path without a slash gives bare file names, which resolve against the working directory.
  const size_t slash = settingsPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : settingsPath_.substr(0, slash + 1);
  trapUsersPath_ = folder + CTrapUsers::kFileName;
  std::string error;
  const CTrapEngine engine = CTrapEngine::Start(folder + CTrapEngine::kFileName, &error);
  receiver_->SetEngine(engine.engineId, engine.boots);
  // A file that cannot be loaded is reported, but the window still opens and listens.
  if (!trapUsers_.Load(trapUsersPath_))
    MessageService::instance().show("The SNMPv3 users file " + trapUsersPath_ +
                                        " cannot be read or is damaged. It is ignored: the Trap Log takes no "
                                        "version-3 traps until users are given again (SNMPv3 Users... of its menu).",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
  receiver_->SetUsers(trapUsers_.users);
}

void CTrapLogWindow::OpenUsersDialog() {
  auto* dialog = new CTrapUsersDialog(trapUsers_.users, this);
  // The dialog deletes itself on close; the accepted handler copies its users out before that
  // happens.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] { KeepTrapUsers(dialog->Users()); });
  dialog->open();
}

void CTrapLogWindow::KeepTrapUsers(std::vector<usm::UsmUser> users) {
  CTrapUsers kept;
  kept.users = std::move(users);
  std::string error;
  // The users are applied to the receiver even when saving them fails.
  if (!kept.Save(trapUsersPath_, &error))
    MessageService::instance().show("The SNMPv3 users could not be kept in " + trapUsersPath_ + ": " + error +
                                        ". They are used until the program ends.",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
  // The receiver gets the users before kept is moved into trapUsers_.
  receiver_->SetUsers(kept.users);
  trapUsers_ = std::move(kept);
}
