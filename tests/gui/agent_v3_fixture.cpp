/*
 * Starts one shared snmpd with two SNMPv3 users and drives the main window the way an operator
 * would to give the first agent row a user. Agent() starts the fixture on its first call and
 * reuses it after that. PrepareProgramDir points the sessions' default port at that agent and adds
 * snmpInPkts to the MIB database. TearDown resets the agent user store and the session settings.
 * openUserDialog brings the Agents tab forward and opens the host cell's row menu through
 * chooseFromRowMenu. setUserFromRowMenu builds on openUserDialog: it fills in the dialog, submits
 * it, and waits until the dialog is destroyed.
 */
#include "agent_v3_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "app/shell/frame/goto_box.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "mibdb/db/mib_writer.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "snmp/request/agent_users.h"
#include "support/find_child.h"
#include "widgets/grid/grid_model.h"

namespace agent_v3 {

namespace {

// A right click on the cell as a desktop delivers it, answered with the
// menu item of that text.
void chooseFromRowMenu(CAgentGrid* grid, int column, int row, const QString& item) {
  QTableView* view = grid->view();
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  const QPoint at = view->visualRect(index).center();
  // The cell is left-clicked first so that its row is the selection when the menu is requested.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  bool chosen = false;
  // The runner returns the first action whose text equals item, or nullptr when none does. chosen
  // records whether such an action was found.
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* action : menu->actions())
      if (action->text() == item) {
        chosen = true;
        return action;
      }
    return nullptr;
  });
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &request);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
  // The runner is cleared because the lambda refers to chosen and item, which end with this call.
  grid->SetMenuRunner(nullptr);
  EXPECT_TRUE(chosen) << "no menu item " << item.toStdString();
}

}  // namespace

testsupport::SnmpdFixture& Agent() {
  // The function-local static lives for the whole run, so every test shares one snmpd. It is
  // started again only when it is not running, which also retries after a failed start.
  static testsupport::SnmpdFixture fixture;
  if (!fixture.running()) {
    testsupport::SnmpdFixture::Options options;
    // Each string is one snmpd configuration directive. createUser gives the user, the
    // authentication protocol and password, and the privacy protocol and password. rouser grants
    // read-only access at priv level below the OID given.
    options.extraConfig.push_back(std::string("createUser ") + kUser + " SHA-256 " + kAuthPassword + " AES " +
                                  kPrivPassword);
    options.extraConfig.push_back(std::string("rouser ") + kUser + " priv .1.3.6.1.2.1.1.1");
    options.extraConfig.push_back(std::string("createUser ") + kGraphUser + " SHA " + kGraphAuthPassword + " AES " +
                                  kGraphPrivPassword);
    options.extraConfig.push_back(std::string("rouser ") + kGraphUser + " priv .1.3.6.1.2.1");
    fixture.start(options);
  }
  return fixture;
}

void AgentV3UserTest::PrepareProgramDir() {
  // ASSERT_TRUE returns early when the agent is down, leaving the settings and the database
  // untouched.
  ASSERT_TRUE(Agent().running()) << Agent().error();
  SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
  settings.defaultPort = Agent().port();
  SnmpMgrSetSessionSettings(settings);
  // The writer adds the path node snmp, with snmpInPkts as child 1 beneath it, recorded as a
  // read-only, current Counter32.
  dir_->writeDatabase([](MibDatabaseWriter& w) {
    MibWriterRecord counter;
    counter.kind = MIB_KIND_COUNTER32;
    counter.access = MIB_ACCESS_READ_ONLY;
    counter.status = MIB_STATUS_CURRENT;
    counter.module = 1;
    counter.description = "Messages delivered to the agent.";
    w.setRecord(w.addNode(w.addPath({1, 3, 6, 1, 2, 1, 11}, "snmp"), 1, "snmpInPkts"), counter);
  });
}

void AgentV3UserTest::TearDown() {
  MainWindowTest::TearDown();
  CAgentUsers::Instance().Reset();
  SnmpMgrSetSessionSettings(SnmpSessionSettingsFromEnvironment());
}

QDialog* AgentV3UserTest::openUserDialog() {
  // The Agents page in front, where the operator finds the row.
  showTab(CTabHostDlg::kAgentsTab);
  auto* agents = frame_->TabHost()->AgentsPage();
  EXPECT_TRUE(agents->isVisible());
  CAgentGrid* grid = FindChild<CAgentGrid>(agents, "agentGrid");
  if (!grid) return nullptr;
  chooseFromRowMenu(grid, kColHost, 0, QStringLiteral("SNMP Version: 3..."));
  auto* dialog = FindChild<QDialog>(agents, "usmUserDialog");
  // A dialog that exists but is never exposed is still returned, with a non-fatal failure
  // recorded.
  if (dialog && !QTest::qWaitForWindowExposed(dialog)) ADD_FAILURE() << "the dialog did not show";
  return dialog;
}

void AgentV3UserTest::setUserFromRowMenu(const char* user, const char* authPassword, const char* privPassword,
                                         int authDowns) {
  auto* agents = frame_->TabHost()->AgentsPage();
  QDialog* dialog = openUserDialog();
  ASSERT_NE(dialog, nullptr);
  auto* ok = FindChild<QPushButton>(dialog, "okButton");
  auto* auth = FindChild<QComboBox>(dialog, "authProtocolBox");
  auto* name = FindChild<QLineEdit>(dialog, "userNameBox");
  ASSERT_TRUE(ok && auth && name);
  // Opened again, the dialog shows the agent's user and keeps its keys.
  const bool first = name->text().isEmpty();
  name->clear();
  QTest::keyClicks(name, QString::fromLatin1(user));
  EXPECT_EQ(FindChild<QComboBox>(dialog, "securityLevelBox")->currentText(), QStringLiteral("authPriv"));
  ASSERT_EQ(auth->currentText(), QStringLiteral("SHA"));
  auth->setFocus();
  // Each Down moves the protocol box one entry below SHA. For example, authDowns of 2 gives
  // SHA-256.
  for (int i = 0; i < authDowns; ++i) QTest::keyClick(auth, Qt::Key_Down);
  EXPECT_EQ(FindChild<QComboBox>(dialog, "privProtocolBox")->currentText(), QStringLiteral("AES"));
  QTest::keyClicks(FindChild<QLineEdit>(dialog, "authPasswordBox"), QString::fromLatin1(authPassword));
  if (first) {
    EXPECT_FALSE(ok->isEnabled()) << "OK without a privacy password";
  }
  QTest::keyClicks(FindChild<QLineEdit>(dialog, "privPasswordBox"), QString::fromLatin1(privPassword));
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
  // The dialog is looked up by name again rather than through its pointer, so the wait ends only
  // once it is destroyed, not merely hidden.
  ASSERT_TRUE(QTest::qWaitFor([agents] { return agents->findChild<QDialog*>("usmUserDialog") == nullptr; }, 5000));
}

void AgentV3UserTest::showTab(int tab) {
  QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
  // EXPECT_TRUE lets the caller go on when the page is not visible, with a failure recorded.
  EXPECT_TRUE(frame_->TabHost()->Page(tab)->isVisible());
}

void AgentV3UserTest::goTo(const char* name) {
  CGoToBox* box = FindChild<CGoToBox>(frame_, "goToBox");
  ASSERT_NE(box, nullptr);
  // The box is cleared so that the typed name replaces whatever an earlier goTo left there.
  box->clear();
  QTest::keyClicks(box, QString::fromLatin1(name));
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace agent_v3
