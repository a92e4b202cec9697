// The trap log and the table view as the operator reaches them: the View
// menu's "Trap Log" and the tree's "Table View", in the whole main window
// started in a private program directory.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "browser/info/mib_info_pane.h"
#include "browser/table/table_grid.h"
#include "browser/table/table_view_window.h"
#include "browser/tree/my_tree_view.h"
#include "mibdb/ber/snmp_ber.h"
#include "gui/main_window_fixture.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "traps/trap_grid.h"
#include "traps/trap_log_window.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"

namespace {

using main_window_fixture::MainWindowTest;

class OperatorWindowsTest : public MainWindowTest {
 protected:
  void PrepareProgramDir() override {
    trapPort_ = testsupport::freeUdpPort();
    std::ofstream(dir_->file("TrapLog.Dat")) << "port=" << trapPort_ << "\n";
  }

  uint16_t trapPort_ = 0;
};

TEST_F(OperatorWindowsTest, TrapLogFromTheViewMenuListensAndDescribesTheSelectedTrap) {
  auto* log = frame_->findChild<CTrapLogWindow*>();
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->isVisible());
  // Port 162 when the program may bind it, else the port of TrapLog.Dat.
  const uint16_t port = log->ListeningPort();
  ASSERT_TRUE(port == 162 || port == trapPort_) << port;
  QAction* action = frame_->Action(ID_VIEW_TRAP_LOG);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("&Trap Log"));
  action->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
  EXPECT_TRUE(FindChild<QLabel>(log, "statusLine")->text().contains(QString("UDP port %1").arg(port)));

  // A version-2c coldStart to the log's port; the fixture's database names sysUpTime.
  ber::Message trap;
  trap.version = ber::kVersion2c;
  trap.community = "public";
  trap.type = ber::PduType::TrapV2;
  trap.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 3, 0}, ber::Value::makeUnsigned(ber::ValueType::TimeTicks, 5)});
  trap.bindings.push_back({{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}, ber::Value::makeOid({1, 3, 6, 1, 2, 1, 1, 1})});
  uint8_t room[256];
  std::span<const uint8_t> out;
  ASSERT_EQ(ber::encodeMessage(trap, room, &out), ber::kAsnOk);
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log->TrapCount() == 1; }, 5000));
  EXPECT_NE(
      FindChild<CTrapGrid>(log, "grid")->CellText(CTrapGrid::kColBindings, 0).indexOf("sysUpTime.0 = (5) 0:00:00.05"),
      -1);

  // Selecting the row shows the definition of the object the trap names in the information pane.
  QTableView* view = FindChild<CTrapGrid>(log, "grid")->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, CTrapGrid::kColTrap + 1)).center());
  EXPECT_EQ(FindChild<CMibInfoPane>(frame_, "infoPane")->DescribedOid(), ".1.3.6.1.2.1.1.1");
}

TEST_F(OperatorWindowsTest, TableViewFromTheTreeMenuReadsTheTable) {
  auto& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  testsupport::SessionTransports sessions;
  sessions.setDefaultPort(agent.port());
  CSNMPAgent record;
  record.m_strIPAddress = "127.0.0.1";
  record.m_strReadCommunity = agent.readCommunity();
  SetDefaultAgent(record);

  CMyTreeView* tree = frame_->TreeView();
  QAction* tableView = tree->ContextAction(ID_CTX_TABLE_VIEW);
  ASSERT_NE(tableView, nullptr);
  // Outside a table the item is there but cannot be chosen.
  tree->SelectItem(itemNamed(QStringLiteral("sysDescr")));
  emit FindChild<QMenu>(tree, "contextMenu")->aboutToShow();
  EXPECT_FALSE(tableView->isEnabled());

  tree->SelectItem(itemNamed(QStringLiteral("ifDescr")));
  emit FindChild<QMenu>(tree, "contextMenu")->aboutToShow();
  ASSERT_TRUE(tableView->isEnabled());
  tableView->trigger();
  auto* window = frame_->findChild<CTableViewWindow*>();
  ASSERT_NE(window, nullptr);
  QSignalSpy spy(window, &CTableViewWindow::readFinished);
  ASSERT_TRUE(window->IsReading() ? spy.wait(10000) : true);
  EXPECT_GT(window->TableRowCount(), 0);
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Table View - ifTable")));
  EXPECT_EQ(FindChild<CTableGrid>(window, "grid")->CellText(0, 0), QStringLiteral("1"));  // ifIndex of the first row
}

}  // namespace
