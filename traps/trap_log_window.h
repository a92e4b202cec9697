// The "Trap Log" window: a tool window of the main window that lists the
// SNMP traps and informs the program receives while it runs.
//
// It listens on UDP 162 when it may, else on the port of its settings file
// (TrapLog.Dat), and says in its status line which port it listens on or why
// it cannot; the Port box shows the port in use. The receiver thread
// describes each trap; the GUI thread takes the finished rows every
// kDrainInterval ms in one block, so a flood costs the window a bounded
// piece of work per interval, never one repaint per trap. At most kMaxRows
// traps and kMaxLogBytes of them are kept (each record bounded as
// trap_record.h says); older ones go and are counted. The traps held while
// paused are bounded the same way.
//
// Version-3 traps and informs are taken for the SNMPv3 users of its menu's
// "SNMPv3 Users..." dialog, kept in TrapUsers.Dat beside the settings file
// (CTrapUsers; a damaged file is said once and ignored); informs are
// answered with the engine ID of TrapEngine.Dat there, which stays the same
// across runs. Version-3 messages that fail authentication are dropped and
// counted in the status line.
#pragma once

#include <QWidget>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "traps/trap_record.h"
#include "traps/trap_settings.h"
#include "traps/trap_users.h"
#include "widgets/grid/grid_cell.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class CMibModuleAdder;
class CTrapGrid;
class CTrapReceiver;

class CTrapLogWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Trap Log";
  static constexpr size_t kMaxRows = 10000;
  // Bytes of the listed traps at most (records and the grid's texts); as
  // many again for the traps held while paused.
  static constexpr size_t kMaxLogBytes = size_t{32} << 20;
  static constexpr int kDrainInterval = 100;

  // settingsPath: the trap log's settings file. With tryStandardPort the
  // window first tries the standard trap port (tests turn that off to stay
  // on their port, or give a port of their own to stand for it).
  CTrapLogWindow(const std::string& settingsPath, bool tryStandardPort = true, QWidget* parent = nullptr,
                 uint16_t standardPort = CTrapSettings::kStandardPort);
  ~CTrapLogWindow() override;

  // (Re)starts listening: 162 when allowed and free, else the set port.
  void StartListening();
  void StopListening();
  uint16_t ListeningPort() const;

  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  void Clear();
  // What adds a module the database lacks to it (offered in the rows' menu).
  void SetModuleAdder(CMibModuleAdder* adder);

  // Traps shown, and traps dropped because more than kMaxRows came (or the
  // receiver's mailbox overflowed).
  size_t TrapCount() const { return rows_.size(); }
  uint64_t DroppedCount() const;
  // Version-3 messages dropped because they failed authentication (since
  // the last Clear).
  uint64_t UnauthenticCount() const;
  // The SNMPv3 users whose notifications are taken.
  const std::vector<usm::UsmUser>& TrapUsers() const { return trapUsers_.users; }
  // Opens the "SNMPv3 Users..." dialog (window-modal; OK keeps its users).
  void OpenUsersDialog();
  // Bytes the log keeps: the listed traps and those held while paused.
  size_t KeptBytes() const { return keptBytes_ + heldBytes_; }
  const CTrapRecord& Record(int row) const { return rows_[size_t(row)].record; }

 signals:
  // The operator selected a trap: show the definition of its notification.
  void describeRequested(const QString& oidText);

 private:
  struct Row {
    CTrapRecord record;
    CGridRow cells;  // the texts shown, shared with the grid's copy
    size_t bytes = 0;  // what the row keeps, record and texts
  };

  static size_t bytesOf(const Row& row);

  void Drain();
  void AddRows(std::vector<CTrapRecord> records);
  // Keeps the traps received while paused, the newest within the bounds.
  void HoldRows(std::vector<CTrapRecord> records);
  // Rows listed before their sender's name was known get it now.
  void FillInHostNames();
  void OnCurrentRowChanged(int row);
  void OnListen();
  // The SNMPv3 users and the engine identity from beside the settings file.
  void LoadTrapUsers();
  void KeepTrapUsers(std::vector<usm::UsmUser> users);
  void UpdateStatus();
  void updateWidgets();

  std::string settingsPath_;
  bool tryStandardPort_;
  uint16_t standardPort_;
  // The port of the settings file: listened on when the standard one cannot
  // be had. The Port box shows the port in use instead while listening.
  uint16_t settingsPort_ = CTrapSettings::kDefaultPort;
  std::unique_ptr<CTrapReceiver> receiver_;
  std::deque<Row> rows_;
  std::vector<CTrapRecord> held_;  // received while paused
  std::map<std::string, std::string> foundNames_;  // names found after a sender's first trap
  size_t keptBytes_ = 0;  // of rows_
  size_t heldBytes_ = 0;  // of held_
  uint64_t dropped_ = 0;
  CTrapUsers trapUsers_;
  std::string trapUsersPath_;
  uint64_t unauthenticAtClear_ = 0;
  bool paused_ = false;
  QString listenText_;

  CTrapGrid* grid_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* clear_ = nullptr;
  QSpinBox* portBox_ = nullptr;
  QPushButton* listen_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* drainTimer_ = nullptr;
};
