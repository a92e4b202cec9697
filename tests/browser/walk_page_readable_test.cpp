// The Browser page's walk shows values and instances as net-snmp's snmpwalk
// -OS prints them for the same agent (the snmpd fixture) and modules (the
// program directory's user.bin with its definitions file, and its MIB
// folder for the tool): identifier values by name with the number as their
// tip, enumerations by label (also through a textual convention) with the
// number, instances decoded by their entry's INDEX.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "support/snmpd_fixture.h"
#include "walk_page_fixture.h"
#include "widgets/grid/grid_model.h"

namespace {

using testsupport::SnmpdFixture;

SnmpdFixture& agent() { return SnmpdFixture::shared(); }

std::string programDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? dir : "";
}

// name -> value of each line of snmpwalk -OS ("MODULE::name = TYPE: value"),
// the name without its module (the page's names carry none) and the value
// without its type word and quotes.
std::vector<std::pair<std::string, std::string>> snmpwalk(const std::string& variable) {
  std::string out;
  testsupport::runProgram({"/usr/bin/snmpwalk", "-v", "2c", "-c", agent().readCommunity(), "-OS", "-Pe", "-M",
                           programDir() + "/Mib Files", "-m", "ALL", agent().peer(), variable},
                          &out, {"SNMPCONFPATH=" + programDir() + "/no-such-folder", "MIBDIRS="});
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos || line.find("No more variables left", eq) != std::string::npos) continue;
    std::string name = line.substr(0, eq);
    if (const size_t module = name.find("::"); module != std::string::npos) name = name.substr(module + 2);
    std::string value = line.substr(eq + 3);
    if (const size_t colon = value.find(": "); colon != std::string::npos) value = value.substr(colon + 2);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    rows.emplace_back(name, value);
  }
  return rows;
}

// The page writes an enumeration "label (n)", the tool "label(n)".
std::string asToolWritesIt(const std::string& value) {
  static const std::regex labelled(R"(^([A-Za-z][-A-Za-z0-9]*) \((-?[0-9]+)\)$)");
  return std::regex_replace(value, labelled, "$1($2)");
}

QString tipOver(QTableView* view, int column, int row) {
  const QModelIndex at = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(at);
  const QPoint point = view->visualRect(at).center();
  QToolTip::hideText();
  QHelpEvent tip(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
  QApplication::sendEvent(view->viewport(), &tip);
  const QString text = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000) ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

TEST_F(WalkPageTest, ReadableValuesAndInstancesAsSnmpwalkPrintsThem) {
  ASSERT_TRUE(agent().running()) << agent().error();
  if (!useInstalledDatabase("user.bin")) GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  if (!QFile::exists(QString::fromStdString(programDir() + "/user.bin.defs")))
    GTEST_SKIP() << "no definitions file beside user.bin";
  useAgent(agent().port());
  rightClickHeading(CWalkGrid::kColName, "Short");

  const struct {
    const char* variable;
    const char* what;
  } cases[] = {
      {"sysORID", "identifier values"},
      {"sysObjectID", "an identifier value below an enterprise"},
      {"hrStorageType", "identifier values of another module"},
      {"ifType", "an enumeration"},
      {"ifAdminStatus", "an enumeration of a table column"},
      {"ifDescr", "an integer index"},
      {"vacmViewTreeFamilyStatus", "a string index; an enumeration through RowStatus"},
      {"vacmAccessContextMatch", "strings, an empty string and an enumerated index"},
      {"mteEventNotification", "an IMPLIED string index; identifier values"},
      {"ipAdEntIfIndex", "an address index"},
      {"ipAddressIfIndex", "an enumerated address type and an InetAddress"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + ": " + c.what);
    const auto expected = snmpwalk(c.variable);
    ASSERT_FALSE(expected.empty());
    selectInTree(c.variable);
    ASSERT_TRUE(walk());
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& row : listedRows()) shown.emplace_back(row.name, asToolWritesIt(row.value));
    // RFC1213-MIB and IP-MIB both define the node ip: either names it.
    auto sameIp = [](std::vector<std::pair<std::string, std::string>> rows) {
      for (auto& [name, value] : rows)
        if (value == "RFC1213-MIB::ip") value = "IP-MIB::ip";
      return rows;
    };
    EXPECT_EQ(sameIp(shown), sameIp(expected));
  }

  // An identifier value's number is its tip; a value that is no
  // identifier has none.
  selectInTree("system");
  ASSERT_TRUE(walk());
  QTableView* view = grid()->view();
  const int objectId = rowOf(".1.3.6.1.2.1.1.2.0");
  ASSERT_GE(objectId, 0);
  EXPECT_EQ(cell(CWalkGrid::kColGetValue, objectId), "NET-SNMP-TC::linux");
  EXPECT_EQ(tipOver(view, CWalkGrid::kColGetValue, objectId), QStringLiteral(".1.3.6.1.4.1.8072.3.2.10"));
  const QModelIndex descr = view->model()->index(rowOf(".1.3.6.1.2.1.1.1.0"), CGridModel::ModelColumn(CWalkGrid::kColGetValue));
  EXPECT_FALSE(descr.data(Qt::ToolTipRole).isValid()) << descr.data(Qt::ToolTipRole).toString().toStdString();

  // Get reads the value again the same way (into cells emptied first).
  grid()->SetCell(CWalkGrid::kColGetValue, objectId, CGridCell());
  grid()->SetCell(CWalkGrid::kColValueTip, objectId, CGridCell());
  rightClickCell(CWalkGrid::kColName, objectId, "Get");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cell(CWalkGrid::kColGetValue, objectId).empty(); }, 10000));
  EXPECT_EQ(cell(CWalkGrid::kColGetValue, objectId), "NET-SNMP-TC::linux");
  EXPECT_EQ(cell(CWalkGrid::kColValueTip, objectId), ".1.3.6.1.4.1.8072.3.2.10");

  // A decoded instance in each name style, and from the heading menu; Copy
  // carries what is shown.
  selectInTree("vacmViewTreeFamilyStatus");
  ASSERT_TRUE(walk());
  const int all = rowOf(".1.3.6.1.6.3.16.1.5.2.1.6.5.95.97.108.108.95.1.1");
  ASSERT_GE(all, 0);
  const std::string shortName = "vacmViewTreeFamilyStatus.\"_all_\".1.1";
  const std::string fullName =
      ".iso.org.dod.internet.snmpV2.snmpModules.snmpVacmMIB.vacmMIBObjects.vacmMIBViews.vacmViewTreeFamilyTable."
      "vacmViewTreeFamilyEntry." + shortName;
  EXPECT_EQ(cell(CWalkGrid::kColName, all), shortName);
  EXPECT_EQ(cell(CWalkGrid::kColFullName, all), fullName);
  rightClickHeading(CWalkGrid::kColName, "Long");
  EXPECT_EQ(cell(CWalkGrid::kColName, all), fullName);
  rightClickHeading(CWalkGrid::kColName, "Concise");
  const size_t top = fullName.find(tree_->TopItemText().toStdString());
  EXPECT_EQ(cell(CWalkGrid::kColName, all), top == std::string::npos ? fullName : fullName.substr(top));
  rightClickHeading(CWalkGrid::kColName, "Short");
  EXPECT_EQ(cell(CWalkGrid::kColName, all), shortName);
  // Get reads an enumeration through its convention again as the walk did.
  grid()->SetCell(CWalkGrid::kColGetValue, all, CGridCell());
  rightClickCell(CWalkGrid::kColName, all, "Get");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cell(CWalkGrid::kColGetValue, all).empty(); }, 10000));
  EXPECT_EQ(cell(CWalkGrid::kColGetValue, all), "active (1)");
  clickCell(CWalkGrid::kColName, all);
  rightClickCell(CWalkGrid::kColName, all, "Copy");
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(copied.find(shortName + "\tactive (1)"), std::string::npos) << copied;
  EXPECT_TRUE(dir_->messageTexts().empty());
}

}  // namespace
