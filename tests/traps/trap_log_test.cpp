#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/db/mib.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "traps/trap_grid.h"
#include "traps/trap_log_window.h"
#include "traps/trap_settings.h"
#include "workspace/shell_api/page_services.h"

namespace {

std::string programDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) + "/" : std::string("bin/");
}

// A UDP socket that sends datagrams to the window's port on 127.0.0.1.
class Sender {
 public:
  explicit Sender(uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Sender() { ::close(fd_); }
  void send(const std::string& bytes) {
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }
  void sendTrap(uint32_t specific) { sendTrap(specific, 1, 1); }
  // A version-1 trap with `count` bindings of sysName.0, each a value of
  // `length` characters.
  void sendTrap(uint32_t specific, size_t count, size_t length) {
    ber::Message m;
    m.community = "public";
    m.type = ber::PduType::Trap;
    m.enterprise = {1, 3, 6, 1, 4, 1, 99999};
    m.genericTrap = 6;
    m.specificTrap = static_cast<int32_t>(specific);
    for (size_t i = 0; i < count; ++i)
      m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0},
                            ber::Value::makeOctets(ber::ValueType::OctetString, std::string(length, 'x'))});
    std::vector<uint8_t> room(65536);
    std::span<const uint8_t> out;
    ASSERT_EQ(ber::encodeMessage(m, room, &out), ber::kAsnOk);
    send(std::string(reinterpret_cast<const char*>(out.data()), out.size()));
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

class TrapLogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((programDir() + "rfc.bin").c_str()), MIB_OK);
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settingsPath_ = dir_.filePath("TrapLog.Dat").toStdString();
    port_ = testsupport::freeUdpPort();
    std::ofstream(settingsPath_) << "port=" << port_ << "\n";
    window_ = std::make_unique<CTrapLogWindow>(settingsPath_, false);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // Runs a net-snmp tool against the window's port.
  int tool(std::vector<std::string> argv) {
    std::string output;
    return testsupport::runProgram(argv, &output, {"SNMPCONFPATH=/nonexistent", "MIBS="});
  }
  std::string target() const { return "127.0.0.1:" + std::to_string(port_); }

  bool waitForRows(size_t rows) {
    return QTest::qWaitFor([&] { return window_->TrapCount() >= rows; }, 5000);
  }
  std::string cell(int column, int row) {
    return FindChild<CTrapGrid>(window_, "grid")->CellText(column, row).toStdString();
  }

  void clickRow(int row) {
    QTableView* view = FindChild<CTrapGrid>(window_, "grid")->view();
    QRect rect = view->visualRect(view->model()->index(row, CTrapGrid::kColTrap + 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // Right-clicks the row's cell as the operator does and answers the grid's
  // menu with the item of that text; gives the menu's items.
  QStringList rightClickRow(int row, const QString& choose) {
    QStringList items;
    CTrapGrid* grid = FindChild<CTrapGrid>(window_, "grid");
    grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        items << action->text();
        if (action->text() == choose) chosen = action;
      }
      return chosen;
    });
    QTableView* view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(row, CTrapGrid::kColTrap + 1)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &request);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
    grid->SetMenuRunner(nullptr);
    return items;
  }

  QTemporaryDir dir_;
  std::string settingsPath_;
  uint16_t port_ = 0;
  std::unique_ptr<CTrapLogWindow> window_;
};

TEST_F(TrapLogTest, ListensOnTheSetPortAndSaysSo) {
  EXPECT_EQ(window_->ListeningPort(), port_);
  EXPECT_EQ(FindChild<QSpinBox>(window_, "portBox")->value(), port_);
  EXPECT_TRUE(FindChild<QLabel>(window_, "statusLine")->text().contains(QString("UDP port %1").arg(port_)))
      << FindChild<QLabel>(window_, "statusLine")->text().toStdString();
}

TEST_F(TrapLogTest, TrapsOfEveryKindBecomeRowsWithNamesAndBindings) {
  // v1 generic linkDown, v2c coldStart, v2c inform linkUp (answered, or snmpinform fails).
  ASSERT_EQ(tool({"snmptrap", "-v1", "-c", "public", target(), ".1.3.6.1.4.1.8072.3.2.10", "127.0.0.1", "2", "0",
                  "", ".1.3.6.1.2.1.2.2.1.1.3", "i", "3"}),
            0);
  ASSERT_TRUE(waitForRows(1));
  ASSERT_EQ(tool({"snmptrap", "-v2c", "-c", "public", target(), "4242", ".1.3.6.1.6.3.1.1.5.1",
                  ".1.3.6.1.2.1.1.5.0", "s", "trap host", ".1.3.6.1.6.3.16.1.5.2.1.6.5.95.97.108.108.95.1.1", "i",
                  "1"}),
            0);
  ASSERT_TRUE(waitForRows(2));
  ASSERT_EQ(tool({"snmpinform", "-v2c", "-c", "public", "-t", "2", "-r", "0", target(), "99",
                  ".1.3.6.1.6.3.1.1.5.4", ".1.3.6.1.2.1.2.2.1.1.7", "i", "7"}),
            0)
      << "the inform was not answered";
  ASSERT_TRUE(waitForRows(3));

  struct Expected {
    const char* type;
    const char* trap;
    const char* enterprise;
    const char* binding;
  };
  const Expected rows[] = {
      {"v1 Trap", "linkDown", "enterprises.8072.3.2.10", "ifIndex.3 = 3"},
      {"v2c Trap", "coldStart", "snmpTraps", "sysName.0 = trap host"},
      {"v2c Inform", "linkUp", "snmpTraps", "ifIndex.7 = 7"},
  };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(CTrapGrid::kColType, row), rows[row].type);
    EXPECT_EQ(cell(CTrapGrid::kColTrap, row), rows[row].trap);
    EXPECT_EQ(cell(CTrapGrid::kColSource, row), "127.0.0.1");
    EXPECT_NE(cell(CTrapGrid::kColEnterprise, row).find(rows[row].enterprise), std::string::npos)
        << cell(CTrapGrid::kColEnterprise, row);
    EXPECT_NE(cell(CTrapGrid::kColBindings, row).find(rows[row].binding), std::string::npos)
        << cell(CTrapGrid::kColBindings, row);
  }
  // The time stamp is shown whole.
  auto* grid = window_->findChild<CTrapGrid*>();
  ASSERT_NE(grid, nullptr);
  EXPECT_GE(grid->ColumnWidth(CTrapGrid::kColTime),
            QFontMetrics(grid->font()).horizontalAdvance(QString::fromStdString(cell(CTrapGrid::kColTime, 0))) + 8)
      << cell(CTrapGrid::kColTime, 0);

  // The sender's name is looked up aside; rows listed before it was known get it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cell(CTrapGrid::kColHostName, 0) == "localhost"; }, 5000))
      << cell(CTrapGrid::kColHostName, 0);
  // A version-2c trap carries sysUpTime.0 first, rendered as the Browser page
  // renders TimeTicks; the database's SNMPv2-MIB names that node sysUpTimeInstance.
  EXPECT_NE(cell(CTrapGrid::kColBindings, 1).find("sysUpTimeInstance = (4242) 0:00:42.42"), std::string::npos)
      << cell(CTrapGrid::kColBindings, 1);
  // Readable as the Browser page shows them: the identifier value by name,
  // the instance by its entry's INDEX, the enumeration of RowStatus.
  for (const char* binding : {"snmpTrapOID.0 = SNMPv2-MIB::coldStart",
                              "vacmViewTreeFamilyStatus.\"_all_\".1.1 = active (1)"})
    EXPECT_NE(cell(CTrapGrid::kColBindings, 1).find(binding), std::string::npos) << cell(CTrapGrid::kColBindings, 1);

  // Selecting a row shows all of it and asks for the trap's definition.
  QSignalSpy describe(window_.get(), &CTrapLogWindow::describeRequested);
  clickRow(1);
  const std::string detail = FindChild<QPlainTextEdit>(window_, "detailBox")->toPlainText().toStdString();
  EXPECT_NE(detail.find("Trap: coldStart (.1.3.6.1.6.3.1.1.5.1)"), std::string::npos) << detail;
  // An identifier value is followed by its number there.
  EXPECT_NE(detail.find("  snmpTrapOID.0 = SNMPv2-MIB::coldStart (.1.3.6.1.6.3.1.1.5.1)\n"), std::string::npos) << detail;
  EXPECT_NE(detail.find("Community: public"), std::string::npos) << detail;
  ASSERT_EQ(describe.count(), 1);
  EXPECT_EQ(describe.at(0).at(0).toString(), ".1.3.6.1.6.3.1.1.5.1");
}

// A notification of a compiled module that the database lacks is named from
// the MIB folder's index, with its module (net-snmp's shutdown notification
// and its memory figures are in no module of rfc.bin), and the row's menu
// offers to add each such module to the database.
TEST_F(TrapLogTest, ANotificationOutsideTheDatabaseIsNamedFromTheIndex) {
  if (!std::filesystem::exists(programDir() + "mibindex.txt")) GTEST_SKIP() << "no index in the program directory";
  struct RecordingAdder : CMibModuleAdder {
    std::vector<std::string> added;
    bool AddModuleToDatabase(const std::string& module) override {
      added.push_back(module);
      return true;
    }
    bool IsBusy() const override { return false; }
  } adder;
  window_->SetModuleAdder(&adder);
  ASSERT_EQ(tool({"snmptrap", "-v2c", "-c", "public", target(), "1", ".1.3.6.1.4.1.8072.4.0.2",
                  ".1.3.6.1.4.1.2021.4.5.0", "i", "4096"}),
            0);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(cell(CTrapGrid::kColTrap, 0), "nsNotifyShutdown (NET-SNMP-AGENT-MIB, not in this database)");
  EXPECT_NE(cell(CTrapGrid::kColBindings, 0).find("memTotalReal.0 (UCD-SNMP-MIB, not in this database) = 4096"),
            std::string::npos)
      << cell(CTrapGrid::kColBindings, 0);
  const QStringList items = rightClickRow(0, "Add UCD-SNMP-MIB to the Database");
  EXPECT_TRUE(items.contains("Add NET-SNMP-AGENT-MIB to the Database")) << items.join(", ").toStdString();
  EXPECT_EQ(adder.added, (std::vector<std::string>{"UCD-SNMP-MIB"}));
  window_->SetModuleAdder(nullptr);
}

TEST_F(TrapLogTest, PauseHoldsRowsAndClearEmptiesTheList) {
  Sender sender(port_);
  sender.sendTrap(1);
  ASSERT_TRUE(waitForRows(1));
  QTest::mouseClick(FindChild<QPushButton>(window_, "pauseButton"), Qt::LeftButton);
  ASSERT_TRUE(window_->IsPaused());
  sender.sendTrap(2);
  sender.sendTrap(3);
  // Both reach the window and are held there, not listed.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FindChild<QLabel>(window_, "statusLine")->text().contains("2 held while paused"); }, 5000))
      << FindChild<QLabel>(window_, "statusLine")->text().toStdString();
  EXPECT_EQ(window_->TrapCount(), 1u);
  QTest::mouseClick(FindChild<QPushButton>(window_, "pauseButton"), Qt::LeftButton);
  EXPECT_FALSE(window_->IsPaused());
  EXPECT_EQ(window_->TrapCount(), 3u);
  EXPECT_EQ(cell(CTrapGrid::kColTrap, 2), "Vendor specific #3");

  QTest::mouseClick(FindChild<QPushButton>(window_, "clearButton"), Qt::LeftButton);
  EXPECT_EQ(window_->TrapCount(), 0u);
  EXPECT_EQ(FindChild<CTrapGrid>(window_, "grid")->RowCount(), 0);
  EXPECT_FALSE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());
}

// The row menu: Pause, Clear and the SNMPv3 users of the log, Copy and Export of the grid list.
TEST_F(TrapLogTest, RowMenuPausesAndExports) {
  Sender sender(port_);
  sender.sendTrap(4);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(rightClickRow(0, "Pause"), (QStringList{"Pause", "Clear", "SNMPv3 Users...", "Copy", "Export..."}));
  EXPECT_TRUE(window_->IsPaused());
  EXPECT_EQ(rightClickRow(0, "Resume"), (QStringList{"Resume", "Clear", "SNMPv3 Users...", "Copy", "Export..."}));
  EXPECT_FALSE(window_->IsPaused());

  const QString csv = dir_.filePath("traps.csv");
  FindChild<CTrapGrid>(window_, "grid")->SetExportFileChooser([&](QWidget*) { return csv; });
  rightClickRow(0, "Export...");
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_TRUE(text.startsWith("Time,Source,Host Name,Type,Trap,Enterprise,Variable Bindings")) << text.toStdString();
  EXPECT_TRUE(text.contains("Vendor specific #4")) << text.toStdString();
}

TEST_F(TrapLogTest, BadDatagramsAreDroppedAndTheReceiverGoesOn) {
  Sender sender(port_);
  const std::string bad[] = {
      std::string(),                                      // empty
      std::string("\x30\x84\xff\xff\xff\xff", 6),         // length beyond the datagram
      std::string("\x30\x03\x02\x01\x00", 5),             // a version and nothing else
      std::string(2000, '\x30'),                          // nested headers without end
      std::string("\x30\x0b\x02\x01\x05\x04\x01p\xa4\x03\x06\x01\x2b", 13),  // version 5
  };
  for (const auto& bytes : bad) sender.send(bytes);
  // A get request is well formed but no notification.
  ber::Message get;
  get.community = "public";
  get.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 0}, ber::Value::makeNull()});
  uint8_t room[256];
  std::span<const uint8_t> out;
  ASSERT_EQ(ber::encodeMessage(get, room, &out), ber::kAsnOk);
  sender.send(std::string(reinterpret_cast<const char*>(out.data()), out.size()));
  sender.sendTrap(9);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(window_->TrapCount(), 1u);
  EXPECT_EQ(cell(CTrapGrid::kColTrap, 0), "Vendor specific #9");
}

TEST_F(TrapLogTest, KeepsTheNewestTenThousandAndCountsTheDropped) {
  Sender sender(port_);
  const size_t total = CTrapLogWindow::kMaxRows + 50;
  // In blocks, so the socket's receive buffer never overflows.
  for (size_t i = 0; i < total; ++i) {
    sender.sendTrap(static_cast<uint32_t>(i));
    if (i % 500 == 499) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return window_->TrapCount() + window_->DroppedCount() > i; }, 5000));
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->DroppedCount() == 50; }, 5000)) << window_->DroppedCount();
  EXPECT_EQ(window_->TrapCount(), CTrapLogWindow::kMaxRows);
  EXPECT_EQ(FindChild<CTrapGrid>(window_, "grid")->RowCount(), int(CTrapLogWindow::kMaxRows));
  EXPECT_EQ(cell(CTrapGrid::kColTrap, 0), "Vendor specific #50");
  EXPECT_EQ(window_->Record(int(CTrapLogWindow::kMaxRows) - 1).trapName, "Vendor specific #10049");
  EXPECT_TRUE(FindChild<QLabel>(window_, "statusLine")->text().contains("50 dropped"))
      << FindChild<QLabel>(window_, "statusLine")->text().toStdString();
}

// Clear follows the rows as they come in, and the traps held while paused.
TEST_F(TrapLogTest, ClearIsEnabledAsRowsArrive) {
  Sender sender(port_);
  EXPECT_FALSE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());
  sender.sendTrap(1);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_TRUE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());
  QTest::mouseClick(FindChild<QPushButton>(window_, "clearButton"), Qt::LeftButton);
  EXPECT_EQ(window_->TrapCount(), 0u);
  EXPECT_FALSE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());

  QTest::mouseClick(FindChild<QPushButton>(window_, "pauseButton"), Qt::LeftButton);
  sender.sendTrap(2);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FindChild<QLabel>(window_, "statusLine")->text().contains("1 held while paused"); }, 5000));
  EXPECT_TRUE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());
  QTest::mouseClick(FindChild<QPushButton>(window_, "clearButton"), Qt::LeftButton);
  EXPECT_FALSE(FindChild<QPushButton>(window_, "clearButton")->isEnabled());
  QTest::mouseClick(FindChild<QPushButton>(window_, "pauseButton"), Qt::LeftButton);
  EXPECT_EQ(window_->TrapCount(), 0u);
}

// What one trap keeps: each value up to a limit, with the cut said; the
// variables up to a limit in all, the others counted; the grid's line cut
// shorter still.
TEST_F(TrapLogTest, LargeValuesAreCutAndTheCutSaid) {
  const struct {
    size_t count, length;
    size_t keptBindings;     // the variables kept, before the counting line
    const char* lastValue;   // the last binding's value ends so
  } cases[] = {
      {1, 60000, 1, "more characters not kept]"},
      {5, 4000, 4, "1 more variable not kept"},
      {256, 200, 78, "178 more variables not kept"},
      {3, 10, 3, "xxxxxxxxxx"},
  };
  Sender sender(port_);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.count);
    sender.sendTrap(uint32_t(i), c.count, c.length);
    ASSERT_TRUE(waitForRows(i + 1));
    const CTrapRecord& r = window_->Record(int(i));
    size_t characters = 0;
    for (const auto& [name, value] : r.bindings) {
      EXPECT_LE(value.size(), CTrapRecord::kMaxKeptText);
      characters += name.size() + value.size();
    }
    EXPECT_LE(characters, CTrapRecord::kMaxKeptBindings);
    const bool counted = c.keptBindings < c.count;
    ASSERT_EQ(r.bindings.size(), c.keptBindings + (counted ? 1 : 0));
    if (counted) {
      EXPECT_EQ(r.bindings.back().first, "...");
    }
    EXPECT_TRUE(QString::fromStdString(r.bindings.back().second).endsWith(c.lastValue)) << r.bindings.back().second;
    EXPECT_LE(cell(CTrapGrid::kColBindings, int(i)).size(), CTrapRecord::kMaxShownLine);
    clickRow(int(i));
    EXPECT_TRUE(
        FindChild<QPlainTextEdit>(window_, "detailBox")->toPlainText().contains(QString::fromLatin1(c.lastValue)));
  }
}

// A flood of traps each carrying more than a record keeps: the log holds at
// most kMaxLogBytes, the oldest going and counted as dropped.
TEST_F(TrapLogTest, AFloodOfLargeTrapsKeepsTheLogsBytesBounded) {
  Sender sender(port_);
  // About 18 KB kept per trap: more than the bytes bound holds.
  const size_t total = 2400;
  for (size_t i = 0; i < total; ++i) {
    sender.sendTrap(uint32_t(i), 5, 4000);
    // In blocks within the receiver's socket buffer.
    if (i % 150 == 149) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return window_->TrapCount() + window_->DroppedCount() > i; }, 10000));
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->TrapCount() + window_->DroppedCount() == total; }, 10000))
      << window_->TrapCount() << " + " << window_->DroppedCount();
  EXPECT_LE(window_->KeptBytes(), CTrapLogWindow::kMaxLogBytes);
  EXPECT_GT(window_->KeptBytes(), CTrapLogWindow::kMaxLogBytes / 2);
  EXPECT_GT(window_->DroppedCount(), 0u);
  EXPECT_EQ(FindChild<CTrapGrid>(window_, "grid")->RowCount(), int(window_->TrapCount()));
  EXPECT_EQ(window_->Record(int(window_->TrapCount()) - 1).trapName, "Vendor specific #2399");
  EXPECT_EQ(cell(CTrapGrid::kColTrap, 0),
            "Vendor specific #" + std::to_string(window_->DroppedCount()));
  EXPECT_TRUE(
      FindChild<QLabel>(window_, "statusLine")->text().contains(QString("%1 dropped").arg(window_->DroppedCount())))
      << FindChild<QLabel>(window_, "statusLine")->text().toStdString();
  QTest::mouseClick(FindChild<QPushButton>(window_, "clearButton"), Qt::LeftButton);
  EXPECT_EQ(window_->KeptBytes(), 0u);
}

// The Port box shows the port the window listens on: the standard one when
// it could be had, else the kept one. Listen on the standard port shown
// leaves the kept port as it is.
TEST_F(TrapLogTest, ThePortBoxShowsThePortInUse) {
  window_.reset();
  // A port of the test's own stands for the standard port 162.
  const uint16_t standard = testsupport::freeUdpPort();
  {
    CTrapLogWindow log(settingsPath_, true, nullptr, standard);
    EXPECT_EQ(log.ListeningPort(), standard);
    EXPECT_EQ(FindChild<QSpinBox>(&log, "portBox")->value(), standard);
    EXPECT_EQ(FindChild<QLabel>(&log, "statusLine")
                  ->text()
                  .toStdString()
                  .find("Listening for traps on UDP port " + std::to_string(standard)),
              0u)
        << FindChild<QLabel>(&log, "statusLine")->text().toStdString();
    EXPECT_FALSE(FindChild<QLabel>(&log, "statusLine")->text().contains("cannot be had"));
    QTest::mouseClick(FindChild<QPushButton>(&log, "listenButton"), Qt::LeftButton);
    EXPECT_EQ(log.ListeningPort(), standard);
    CTrapSettings kept;
    ASSERT_TRUE(kept.Load(settingsPath_));
    EXPECT_EQ(kept.port, port_);
  }
  testsupport::SilentUdpPort busy;
  CTrapLogWindow log(settingsPath_, true, nullptr, busy.port());
  EXPECT_EQ(log.ListeningPort(), port_);
  EXPECT_EQ(FindChild<QSpinBox>(&log, "portBox")->value(), port_);
  EXPECT_TRUE(
      FindChild<QLabel>(&log, "statusLine")->text().contains(QString("(port %1 cannot be had)").arg(busy.port())))
      << FindChild<QLabel>(&log, "statusLine")->text().toStdString();
}

TEST_F(TrapLogTest, ThePortIsKeptAndAPortInUseIsReported) {
  testsupport::SilentUdpPort busy;  // bound on 127.0.0.1; the window binds every address
  QSpinBox* box = FindChild<QSpinBox>(window_, "portBox");
  box->selectAll();
  QTest::keyClicks(box, QString::number(busy.port()));
  QTest::mouseClick(FindChild<QPushButton>(window_, "listenButton"), Qt::LeftButton);
  EXPECT_EQ(window_->ListeningPort(), 0);
  EXPECT_TRUE(FindChild<QLabel>(window_, "statusLine")
                  ->text()
                  .contains(QString("Cannot listen for traps on UDP port %1").arg(busy.port())))
      << FindChild<QLabel>(window_, "statusLine")->text().toStdString();
  CTrapSettings kept;
  ASSERT_TRUE(kept.Load(settingsPath_));
  EXPECT_EQ(kept.port, busy.port());
}

TEST(TrapSettingsTest, PortLines) {
  struct Case {
    const char* text;
    uint16_t port;
  } cases[] = {{"port=10162\n", 10162}, {"port=1", 1}, {"port=65535\r\n", 65535}, {"port=65536\n", 0},
               {"port=0\n", 0},         {"port=\n", 0}, {"port=12a\n", 0},         {"Port=162\n", 0},
               {"", 0},                 {"port=000162", 0}};
  for (const auto& c : cases) EXPECT_EQ(CTrapSettings::ParsePort(c.text), c.port) << c.text;
}

}  // namespace
