// The Trap Log window over IPv6: a trap and an inform sent by net-snmp's
// tools to udp6:[::1]:PORT become rows whose source is ::1 with the name of
// the private hosts file, and the inform is answered. The program runs in a
// network and mount namespace of its own (tests/agents/private_network.h).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "private_network.h"
#include "support/snmpd_fixture.h"
#include "traps/trap_grid.h"
#include "traps/trap_log_window.h"
#include "widgets/grid/grid_model.h"

namespace {

std::string programDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) + "/" : std::string("bin/");
}

TEST(TrapLogIpv6Test, TrapsAndInformsOverIpv6BecomeRowsWithTheSendersName) {
  REQUIRE_PRIVATE_NETWORK();
  {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file((programDir() + "rfc.bin").c_str()), MIB_OK);
  }
  agentstest::WriteHostsFile({{"::1", "trapper6"}});
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const uint16_t port = testsupport::freeUdp6Port();
  const std::string settings = dir.filePath("TrapLog.Dat").toStdString();
  std::ofstream(settings) << "port=" << port << "\n";
  CTrapLogWindow window(settings, false);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(window.ListeningPort(), port);
  auto* grid = window.findChild<CTrapGrid*>();
  ASSERT_NE(grid, nullptr);

  const std::string target = "udp6:[::1]:" + std::to_string(port);
  auto tool = [](const std::vector<std::string>& argv) {
    std::string output;
    return testsupport::runProgram(argv, &output, {"SNMPCONFPATH=/nonexistent", "MIBS="});
  };
  ASSERT_EQ(tool({"snmptrap", "-v2c", "-c", "public", target, "4242", ".1.3.6.1.6.3.1.1.5.1", ".1.3.6.1.2.1.1.5.0",
                  "s", "six"}),
            0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.TrapCount() >= 1; }, 5000));
  // snmpinform exits 0 only when its inform is answered, to its own address and port.
  ASSERT_EQ(tool({"snmpinform", "-v2c", "-c", "public", "-t", "2", "-r", "0", target, "99", ".1.3.6.1.6.3.1.1.5.4",
                  ".1.3.6.1.2.1.2.2.1.1.7", "i", "7"}),
            0)
      << "the inform over IPv6 was not answered";
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.TrapCount() >= 2; }, 5000));

  const struct {
    const char* type;
    const char* trap;
    const char* binding;
  } rows[] = {{"v2c Trap", "coldStart", "sysName.0 = six"}, {"v2c Inform", "linkUp", "ifIndex.7 = 7"}};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(grid->CellText(CTrapGrid::kColSource, row).toStdString(), "::1");
    // An address too long for the column is cut in its middle; the tip tells it whole.
    const QModelIndex source = grid->model()->index(row, CGridModel::ModelColumn(CTrapGrid::kColSource));
    EXPECT_EQ(source.data(Qt::ToolTipRole).toString().toStdString(), "::1");
    EXPECT_EQ(source.data(GridElideRole).toInt(), int(Qt::ElideMiddle));
    EXPECT_EQ(grid->CellText(CTrapGrid::kColType, row).toStdString(), rows[row].type);
    EXPECT_EQ(grid->CellText(CTrapGrid::kColTrap, row).toStdString(), rows[row].trap);
    EXPECT_TRUE(grid->CellText(CTrapGrid::kColBindings, row).contains(rows[row].binding))
        << grid->CellText(CTrapGrid::kColBindings, row).toStdString();
    // The name is looked up aside and filled in when found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->CellText(CTrapGrid::kColHostName, row) == "trapper6"; }, 5000))
        << grid->CellText(CTrapGrid::kColHostName, row).toStdString();
  }
}

}  // namespace
