// The Browser page driven as the operator drives it, against net-snmp's
// snmpd (with the installed MIB databases) and against scripted agents.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "browser/tree/mib_tree_state.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "browser/info/mib_info_pane.h"
#include "mibdb/interp/command_interpreter.h"
#include "platform/snmpmgr/snmp_mgr_test_seam.h"
#include "reference_walk.h"
#include "scripted_walks.h"
#include "snmp/request/snmp_events.h"
#include "support/snmpd_fixture.h"
#include "walk_page_fixture.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/snmp_setting_doc.h"

namespace {

using namespace std::chrono_literals;
using testsupport::SnmpdFixture;

SnmpdFixture& snmpd() { return SnmpdFixture::shared(); }

// The value net-snmp's tools read for one identifier now.
std::string toolGet(const std::string& oid) {
  std::string output;
  testsupport::runProgram({"snmpget", "-v1", "-On", "-Oqv", "-m", "", "-M", "/nonexistent", "-c", "public",
                           snmpd().peer(), oid},
                          &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="});
  while (!output.empty() && (output.back() == '\n' || output.back() == '"')) output.pop_back();
  if (!output.empty() && output.front() == '"') output.erase(0, 1);
  return output;
}

bool toolSet(const std::string& oid, const std::string& text) {
  std::string output;
  return testsupport::runProgram({"snmpset", "-v1", "-m", "", "-M", "/nonexistent", "-c", "private", snmpd().peer(),
                                  oid, "s", text},
                                 &output, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}) == 0;
}

const char* const kSysDescr = ".1.3.6.1.2.1.1.1.0";
const char* const kSysContact = ".1.3.6.1.2.1.1.4.0";

// The walk of the tree's selection lists exactly what snmpwalk lists for
// that subtree; a leaf object lists its instance and ends without a word.
TEST_F(WalkPageTest, WalkOfTheTreeSelectionListsWhatSnmpwalkLists) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  useAgent(snmpd().port());
  const struct {
    const char* select;
    const char* oid;
    const char* firstName;
  } cases[] = {{"system", ".1.3.6.1.2.1.1", "mib-2.system.sysDescr.0"},
               {"sysDescr", ".1.3.6.1.2.1.1.1", "mib-2.system.sysDescr.0"},
               {"ifTable", ".1.3.6.1.2.1.2.2", "mib-2.interfaces.ifTable.ifEntry.ifIndex.1"}};
  for (const auto& c : cases) {
    selectInTree(c.select);
    ASSERT_EQ(SelectedOid(), c.oid);
    ASSERT_TRUE(walk()) << c.select;
    std::vector<browsertest::ReferenceRow> theirs;
    ASSERT_TRUE(browsertest::ReferenceWalk(snmpd().peer(), "public", c.oid, &theirs));
    const auto ours = listedRows();
    ASSERT_EQ(ours.size(), theirs.size()) << c.select;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].oid, theirs[i].oid);
      EXPECT_EQ(ours[i].type, theirs[i].type) << theirs[i].oid;
      if (!browsertest::IsVolatileType(theirs[i].type))
        EXPECT_TRUE(browsertest::SameValue(theirs[i], ours[i].value)) << theirs[i].oid << ": " << ours[i].value;
    }
    // The rest of the grid is empty, and the list was not grown.
    EXPECT_EQ(page_->Grid()->RowCount(), CWalkPage::kGridRows);
    EXPECT_EQ(cell(CWalkGrid::kColOid, static_cast<int>(ours.size())), "");
    EXPECT_EQ(page_->Grid()->CurrentRow(), static_cast<int>(ours.size()) - 1) << "the grid follows the walk";
    // Concise names start at the tree's top item.
    ASSERT_EQ(tree_->TopItemText(), QStringLiteral("mib-2"));
    EXPECT_EQ(ours.at(0).name, c.firstName);
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

// Nothing selected: the whole view of the agent, each row with the access
// of its object in the database.
TEST_F(WalkPageTest, NothingSelectedWalksTheWholeViewWithTheAccessOfEachObject) {
  ASSERT_TRUE(snmpd().running()) << snmpd().error();
  if (!useInstalledDatabase("rfc.bin")) GTEST_SKIP() << "no installed rfc.bin (prepare the program directory)";
  useAgent(snmpd().port());
  SetSelectedOid("");
  ASSERT_TRUE(walk());
  std::vector<browsertest::ReferenceRow> theirs;
  ASSERT_TRUE(browsertest::ReferenceWalk(snmpd().peer(), "public", ".1.3", &theirs));
  std::vector<std::string> theirOids, ourOids;
  for (const auto& row : theirs)
    if (!browsertest::InVolatileSubtree(row.oid)) theirOids.push_back(row.oid);
  const auto ours = listedRows();
  for (const auto& row : ours)
    if (!browsertest::InVolatileSubtree(row.oid)) ourOids.push_back(row.oid);
  ASSERT_GT(ourOids.size(), 1000u);
  EXPECT_EQ(ourOids, theirOids);

  // The grid grew in blocks of 200, to the capacity plus one.
  const int count = page_->WalkRowCount();
  EXPECT_EQ(page_->WalkRowCapacity(), ((count - 1) / 200 + 1) * 200);
  EXPECT_EQ(page_->Grid()->RowCount(), page_->WalkRowCapacity() + 1);

  auto firstRowUnder = [&ours](const std::string& prefix) -> const ListedRow* {
    for (const auto& row : ours)
      if (row.oid.rfind(prefix, 0) == 0) return &row;
    return nullptr;
  };
  const struct {
    const char* prefix;
    const char* access;
  } cases[] = {
      {".1.3.6.1.2.1.1.1.0", "R"},             // sysDescr, read-only
      {".1.3.6.1.2.1.1.4.0", "R/W"},           // sysContact, read-write
      {".1.3.6.1.2.1.2.2.1.7.", "R/W"},        // ifAdminStatus
      {".1.3.6.1.6.3.16.1.2.1.3.", "R/C"},     // vacmGroupName, read-create
      {".1.3.6.1.2.1.88.1.1.1.", "NF"},        // an object the database does not hold
  };
  for (const auto& c : cases) {
    const ListedRow* row = firstRowUnder(c.prefix);
    ASSERT_NE(row, nullptr) << c.prefix;
    EXPECT_EQ(row->access, c.access) << row->oid;
  }
  EXPECT_TRUE(dir_->messageTexts().empty());
}

}  // namespace
