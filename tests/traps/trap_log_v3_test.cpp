// The Trap Log window and SNMPv3: users given through "SNMPv3 Users..." of
// its menu (driven with keys and clicks) are kept in a file only the owner
// may read, without their passwords; net-snmp's snmptrap and snmpinform in
// version 3 then become rows, informs are answered, a trap with a wrong
// password is dropped and counted; the receiver keeps its engine ID across
// runs; a damaged users file is said once and ignored.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mibdb/ber/snmp_v3_message.h"
#include "mibdb/db/mib.h"
#include "mibdb/usm/usm_security.h"
#include "platform/messages/message_service.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "traps/trap_grid.h"
#include "traps/trap_log_window.h"
#include "traps/trap_users.h"
#include "widgets/grid/grid_model.h"

namespace {

std::string v3ProgramDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) + "/" : std::string("bin/");
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string hexOfText(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// A user as net-snmp's tools take it and as the dialog is given it.
struct ToolUser {
  std::string name, auth, authPassword, priv, privPassword;
  std::vector<std::string> args() const {
    std::vector<std::string> a = {"-v3", "-u", name, "-l",        priv.empty() ? "authNoPriv" : "authPriv",
                                  "-a",  auth, "-A", authPassword};
    if (!priv.empty()) a.insert(a.end(), {"-x", priv, "-X", privPassword});
    return a;
  }
};

const ToolUser kShaAes = {"trap-sha-aes", "SHA", "sha-auth-secret", "AES", "aes-priv-secret"};
const ToolUser kMd5 = {"trap-md5", "MD5", "md5-auth-secret", "", ""};

class TrapLogV3Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((v3ProgramDir() + "rfc.bin").c_str()), MIB_OK);
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settingsPath_ = dir_.filePath("TrapLog.Dat").toStdString();
    port_ = testsupport::freeUdpPort();
    std::ofstream(settingsPath_) << "port=" << port_ << "\n";
    MessageService::instance().clearHistory();
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
  }
  void TearDown() override {
    window_.reset();
    MessageService::instance().setPresenter({});
  }

  void openWindow() {
    window_ = std::make_unique<CTrapLogWindow>(settingsPath_, false);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_EQ(window_->ListeningPort(), port_);
  }

  std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // net-snmp's tool, its engine's files kept in the test's folder.
  int tool(const std::string& program, const ToolUser& user, const std::string& trapOid, const std::string& text) {
    std::vector<std::string> argv = {program, "-r", "0", "-t", "2"};
    const auto security = user.args();
    argv.insert(argv.end(), security.begin(), security.end());
    argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port_), "4242", trapOid, ".1.3.6.1.2.1.1.5.0", "s", text});
    std::string output;
    const std::string conf = dir_.filePath("netsnmp").toStdString();
    return testsupport::runProgram(argv, &output, {"SNMPCONFPATH=" + conf, "SNMP_PERSISTENT_DIR=" + conf, "MIBS="});
  }

  std::string cell(int column, int row) {
    return FindChild<CTrapGrid>(window_.get(), "grid")->CellText(column, row).toStdString();
  }
  std::string status() { return FindChild<QLabel>(window_.get(), "statusLine")->text().toStdString(); }

  // A right click below the rows, as the operator does it on an empty log,
  // answered with the menu item of that text; gives the menu's items.
  QStringList rightClickBelowRows(const QString& choose) {
    QStringList items;
    CTrapGrid* grid = FindChild<CTrapGrid>(window_.get(), "grid");
    grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        items << action->text();
        if (action->text() == choose) chosen = action;
      }
      return chosen;
    });
    QWidget* viewport = grid->view()->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() - 5);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    grid->SetMenuRunner(nullptr);
    return items;
  }

  // Fills the dialog's boxes for a new user with keys and clicks Add. The
  // protocol boxes are moved with the arrow keys from where they stand.
  static void addUser(QDialog* dialog, const ToolUser& user) {
    auto* name = FindChild<QLineEdit>(dialog, "userNameBox");
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QString::fromStdString(user.name));
    auto choose = [](QComboBox* box, const QString& text) {
      box->setFocus();
      const int target = box->findText(text);
      ASSERT_GE(target, 0) << text.toStdString();
      while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
      while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
    };
    choose(FindChild<QComboBox>(dialog, "authProtocolBox"), QString::fromStdString(user.auth));
    QTest::keyClicks(FindChild<QLineEdit>(dialog, "authPasswordBox"), QString::fromStdString(user.authPassword));
    choose(FindChild<QComboBox>(dialog, "privProtocolBox"),
           user.priv.empty() ? "none" : QString::fromStdString(user.priv));
    if (!user.priv.empty())
      QTest::keyClicks(FindChild<QLineEdit>(dialog, "privPasswordBox"), QString::fromStdString(user.privPassword));
    auto* add = FindChild<QPushButton>(dialog, "addButton");
    ASSERT_TRUE(add->isEnabled()) << FindChild<QLabel>(dialog, "problemLabel")->text().toStdString();
    QTest::mouseClick(add, Qt::LeftButton);
  }

  // A discovery as an inform's sender makes it (no user, no engine ID):
  // the answer's engine ID and boots.
  void discover(std::string* engineId, int32_t* boots) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ber::V3Header header;
    header.msgId = 4711;
    header.flags = ber::kFlagReportable;
    ber::Message get;
    get.version = ber::kVersion3;
    get.type = ber::PduType::Get;
    get.requestId = 17;
    std::vector<uint8_t> scratch(2048), room(4096);
    std::span<const uint8_t> out;
    ASSERT_EQ(usm::sealMessage(header, {}, "", "", get, 0, scratch, room, &out), ber::kAsnOk);
    ::sendto(fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "no answer to a discovery";
    std::vector<uint8_t> answer(65536);
    const ssize_t n = ::recv(fd, answer.data(), answer.size(), 0);
    ::close(fd);
    ASSERT_GT(n, 0);
    ber::Message report;
    usm::OpenedMessage opened;
    ber::AsnError error = ber::kAsnOk;
    ASSERT_EQ(
        usm::openMessage(
            {answer.data(), size_t(n)}, [](const ber::UsmParameters&) { return nullptr; }, &report, &opened, &error),
        usm::OpenStatus::Opened);
    EXPECT_EQ(report.type, ber::PduType::Report);
    *engineId = opened.header.usm.engineId;
    *boots = opened.header.usm.engineBoots;
  }

  QTemporaryDir dir_;
  std::string settingsPath_;
  uint16_t port_ = 0;
  std::unique_ptr<CTrapLogWindow> window_;
};

TEST_F(TrapLogV3Test, UsersOfTheMenuTakeTrapsAndInformsAndTheRestIsCounted) {
  openWindow();
  // The menu is there on an empty log, below where the rows would be.
  EXPECT_EQ(rightClickBelowRows("SNMPv3 Users..."),
            (QStringList{"Pause", "Clear", "SNMPv3 Users...", "Copy", "Export..."}));
  auto* dialog = FindChild<QDialog>(window_.get(), "trapUsersDialog");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  auto* list = FindChild<QListWidget>(dialog, "userList");
  addUser(dialog, kShaAes);
  addUser(dialog, kMd5);
  // One more, taken away again.
  addUser(dialog, {"trap-gone", "SHA-256", "gone-auth-secret", "DES", "gone-priv-secret"});
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text().toStdString(), "trap-sha-aes (authPriv, SHA, AES)");
  EXPECT_EQ(list->item(1)->text().toStdString(), "trap-md5 (authNoPriv, MD5)");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  QTest::mouseClick(FindChild<QPushButton>(dialog, "removeButton"), Qt::LeftButton);
  ASSERT_EQ(list->count(), 2);
  // The password boxes were emptied at each Add.
  EXPECT_TRUE(FindChild<QLineEdit>(dialog, "authPasswordBox")->text().isEmpty());
  QTest::mouseClick(FindChild<QPushButton>(dialog, "okButton"), Qt::LeftButton);
  ASSERT_EQ(window_->TrapUsers().size(), 2u);

  // The users file: the owner's only, keys without the passwords.
  const std::string users = path(CTrapUsers::kFileName);
  struct stat st {};
  ASSERT_EQ(::stat(users.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string kept = fileBytes(users);
  EXPECT_NE(kept.find(hexOfText("trap-sha-aes")), std::string::npos) << kept;
  for (const std::string& secret : {kShaAes.authPassword, kShaAes.privPassword, kMd5.authPassword,
                                    std::string("gone-auth-secret"), std::string("gone-priv-secret")}) {
    EXPECT_EQ(kept.find(secret), std::string::npos) << secret;
    EXPECT_EQ(kept.find(hexOfText(secret)), std::string::npos) << secret;
  }

  ASSERT_EQ(tool("snmptrap", kShaAes, ".1.3.6.1.6.3.1.1.5.1", "v3 trap"), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->TrapCount() >= 1; }, 5000)) << status();
  // snmpinform exits 0 only when its inform is answered.
  EXPECT_EQ(tool("snmpinform", kShaAes, ".1.3.6.1.6.3.1.1.5.4", "v3 inform"), 0)
      << "the authPriv inform was not answered";
  EXPECT_EQ(tool("snmpinform", kMd5, ".1.3.6.1.6.3.1.1.5.3", "md5 inform"), 0)
      << "the authNoPriv inform was not answered";
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->TrapCount() >= 3; }, 5000)) << status();

  const struct {
    const char* type;
    const char* trap;
    const char* binding;
  } rows[] = {{"v3 Trap", "coldStart", "sysName.0 = v3 trap"},
              {"v3 Inform", "linkUp", "sysName.0 = v3 inform"},
              {"v3 Inform", "linkDown", "sysName.0 = md5 inform"}};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(CTrapGrid::kColSource, row), "127.0.0.1");
    EXPECT_EQ(cell(CTrapGrid::kColType, row), rows[row].type);
    EXPECT_EQ(cell(CTrapGrid::kColTrap, row), rows[row].trap);
    EXPECT_NE(cell(CTrapGrid::kColBindings, row).find(rows[row].binding), std::string::npos)
        << cell(CTrapGrid::kColBindings, row);
  }
  EXPECT_EQ(window_->Record(0).user, "trap-sha-aes");
  EXPECT_EQ(window_->Record(2).user, "trap-md5");

  // A wrong authentication password: no row, one failure counted.
  ToolUser wrong = kShaAes;
  wrong.authPassword = "not-the-password";
  ASSERT_EQ(tool("snmptrap", wrong, ".1.3.6.1.6.3.1.1.5.2", "forged"), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return status().find("1 failed authentication") != std::string::npos; }, 5000))
      << status();
  EXPECT_EQ(window_->UnauthenticCount(), 1u);
  EXPECT_EQ(window_->TrapCount(), 3u);
  // The Source column keeps IPv4 sources as they were shown, and tells the
  // whole address (an IPv6 one cut in its middle) as the cell's tip.
  auto* grid = FindChild<CTrapGrid>(window_.get(), "grid");
  EXPECT_EQ(grid->ColumnWidth(CTrapGrid::kColSource), 110);
  const QModelIndex source = grid->model()->index(0, CGridModel::ModelColumn(CTrapGrid::kColSource));
  EXPECT_EQ(source.data(Qt::ToolTipRole).toString().toStdString(), "127.0.0.1");
  EXPECT_EQ(source.data(GridElideRole).toInt(), int(Qt::ElideMiddle));
}

// The engine ID that informs are answered with is kept beside the settings
// and stays across runs; the boots count each run.
TEST_F(TrapLogV3Test, TheEngineIdStaysAcrossRuns) {
  openWindow();
  std::string first, second;
  int32_t firstBoots = 0, secondBoots = 0;
  ASSERT_NO_FATAL_FAILURE(discover(&first, &firstBoots));
  CTrapEngine kept;
  ASSERT_TRUE(CTrapEngine::Parse(fileBytes(path(CTrapEngine::kFileName)), &kept));
  EXPECT_EQ(kept.engineId, first);
  EXPECT_EQ(kept.boots, firstBoots);
  EXPECT_GE(first.size(), 5u);
  window_.reset();
  openWindow();
  ASSERT_NO_FATAL_FAILURE(discover(&second, &secondBoots));
  EXPECT_EQ(second, first);
  EXPECT_EQ(secondBoots, firstBoots + 1);
}

// A damaged users file is said once and ignored: no users, the file as it was.
TEST_F(TrapLogV3Test, ADamagedUsersFileIsSaidOnceAndKept) {
  const std::string good = CTrapUsers::Serialize(
      {usm::makeUser("u1", usm::AuthProtocol::Sha1, "password1", usm::PrivProtocol::Aes128, "password2")});
  const std::string header = good.substr(0, good.find('\n') + 1);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 10)},
      {"wrong header", "Oidscope agent users 1\n" + good.substr(good.find('\n') + 1)},
      {"huge key field", header + "7531 SHA " + std::string(200000, 'a') + " none -\n"},
      {"huge file", good + std::string(CTrapUsers::kMaxFileBytes, '\n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path(CTrapUsers::kFileName), std::ios::binary | std::ios::trunc) << c.bytes;
    MessageService::instance().clearHistory();
    openWindow();
    const auto said = MessageService::instance().history();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].text.find("SNMPv3 users file"), std::string::npos) << said[0].text;
    EXPECT_TRUE(window_->TrapUsers().empty());
    EXPECT_EQ(fileBytes(path(CTrapUsers::kFileName)), c.bytes);
    window_.reset();
  }
  // The good file gives its user without a word.
  std::ofstream(path(CTrapUsers::kFileName), std::ios::binary | std::ios::trunc) << good;
  MessageService::instance().clearHistory();
  openWindow();
  EXPECT_TRUE(MessageService::instance().history().empty());
  ASSERT_EQ(window_->TrapUsers().size(), 1u);
  EXPECT_EQ(window_->TrapUsers()[0].name, "u1");
}

}  // namespace
