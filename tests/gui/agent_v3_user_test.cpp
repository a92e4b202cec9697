// An agent given an SNMPv3 user from the Agents page's row menu is asked in
// version 3 by the other pages: the Browser page walks it as that user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <string>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "app/shell/frame/goto_box.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "main_window_fixture.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "snmp/request/agent_users.h"
#include "support/find_child.h"
#include "support/snmpd_fixture.h"
#include "widgets/grid/grid_list.h"
#include "widgets/grid/grid_model.h"

namespace {

using namespace main_window_fixture;
using testsupport::SnmpdFixture;

const char* const kUser = "gui-v3-user";
const char* const kAuthPassword = "gui-auth-secret";
const char* const kPrivPassword = "gui-priv-secret";

// The agent of this test: communities as usual, and a user (SHA-256, AES)
// that sees only sysDescr, so that a walk of the system group tells a
// version-3 walk (one row) from one with the community (the whole group).
SnmpdFixture& v3Agent() {
  static SnmpdFixture fixture;
  if (!fixture.running()) {
    SnmpdFixture::Options options;
    options.extraConfig.push_back(std::string("createUser ") + kUser + " SHA-256 " + kAuthPassword + " AES " +
                                  kPrivPassword);
    options.extraConfig.push_back(std::string("rouser ") + kUser + " priv .1.3.6.1.2.1.1.1");
    fixture.start(options);
  }
  return fixture;
}

// A right click on the cell as a desktop delivers it, answered with the
// menu item of that text.
void chooseFromRowMenu(CAgentGrid* grid, int column, int row, const QString& item) {
  QTableView* view = grid->view();
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  const QPoint at = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  bool chosen = false;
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
  grid->SetMenuRunner(nullptr);
  EXPECT_TRUE(chosen) << "no menu item " << item.toStdString();
}

class AgentV3UserTest : public MainWindowTest {
 protected:
  void PrepareProgramDir() override {
    ASSERT_TRUE(v3Agent().running()) << v3Agent().error();
    SnmpSessionSettings settings = SnmpSessionSettingsFromEnvironment();
    settings.defaultPort = v3Agent().port();
    SnmpMgrSetSessionSettings(settings);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    CAgentUsers::Instance().Reset();
    SnmpMgrSetSessionSettings(SnmpSessionSettingsFromEnvironment());
  }
};

TEST_F(AgentV3UserTest, AnAgentSetToVersion3FromTheRowMenuIsWalkedAsItsUser) {
  auto* agents = frame_->TabHost()->AgentsPage();
  ASSERT_EQ(agents->AgentCount(), 1);
  CAgentGrid* grid = FindChild<CAgentGrid>(agents, "agentGrid");
  ASSERT_NE(grid, nullptr);
  chooseFromRowMenu(grid, kColHost, 0, QStringLiteral("SNMP Version: 3..."));
  auto* dialog = FindChild<QDialog>(agents, "usmUserDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  auto* ok = FindChild<QPushButton>(dialog, "okButton");
  auto* auth = FindChild<QComboBox>(dialog, "authProtocolBox");
  ASSERT_TRUE(ok && auth);
  QTest::keyClicks(FindChild<QLineEdit>(dialog, "userNameBox"), QString::fromLatin1(kUser));
  // authPriv with SHA and AES at first: SHA-256 is two below SHA.
  EXPECT_EQ(FindChild<QComboBox>(dialog, "securityLevelBox")->currentText(), QStringLiteral("authPriv"));
  auth->setFocus();
  QTest::keyClick(auth, Qt::Key_Down);
  QTest::keyClick(auth, Qt::Key_Down);
  EXPECT_EQ(auth->currentText(), QStringLiteral("SHA-256"));
  EXPECT_EQ(FindChild<QComboBox>(dialog, "privProtocolBox")->currentText(), QStringLiteral("AES"));
  QTest::keyClicks(FindChild<QLineEdit>(dialog, "authPasswordBox"), QString::fromLatin1(kAuthPassword));
  EXPECT_FALSE(ok->isEnabled()) << "OK without a privacy password";
  QTest::keyClicks(FindChild<QLineEdit>(dialog, "privPasswordBox"), QString::fromLatin1(kPrivPassword));
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([agents] { return agents->findChild<QDialog*>("usmUserDialog") == nullptr; }, 5000));

  // The profile file: its owner's only, and neither password in it.
  const std::string file = dir_->file(CAgentUsers::kFileName);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = readFile(file);
  EXPECT_NE(text.find("SHA-256"), std::string::npos) << text;
  for (const char* password : {kAuthPassword, kPrivPassword}) {
    std::string hex;
    for (const char* c = password; *c; ++c) hex += QByteArray(1, *c).toHex().toStdString();
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_EQ(text.find(hex), std::string::npos);
  }

  // Opened again, the dialog shows the agent's user with empty password
  // boxes; those keep the keys while the name and the protocols stay, and a
  // change of one asks for the passwords its keys hang on.
  chooseFromRowMenu(grid, kColHost, 0, QStringLiteral("SNMP Version: 3..."));
  dialog = FindChild<QDialog>(agents, "usmUserDialog");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  ok = FindChild<QPushButton>(dialog, "okButton");
  auto* name = FindChild<QLineEdit>(dialog, "userNameBox");
  auto* level = FindChild<QComboBox>(dialog, "securityLevelBox");
  auth = FindChild<QComboBox>(dialog, "authProtocolBox");
  auto* priv = FindChild<QComboBox>(dialog, "privProtocolBox");
  auto* problem = FindChild<QLabel>(dialog, "problemLabel");
  EXPECT_EQ(name->text(), QString::fromLatin1(kUser));
  EXPECT_EQ(level->currentText(), QStringLiteral("authPriv"));
  EXPECT_EQ(auth->currentText(), QStringLiteral("SHA-256"));
  EXPECT_EQ(priv->currentText(), QStringLiteral("AES"));
  EXPECT_EQ(FindChild<QLineEdit>(dialog, "contextBox")->text(), QString());
  for (const char* box : {"authPasswordBox", "privPasswordBox"})
    EXPECT_EQ(FindChild<QLineEdit>(dialog, box)->text(), QString()) << box;
  EXPECT_TRUE(ok->isEnabled()) << problem->text().toStdString();
  const QString authNeeded = QStringLiteral("The authentication password needs at least 8 characters.");
  const QString privNeeded = QStringLiteral("The privacy password needs at least 8 characters.");
  const struct {
    const char* what;
    QWidget* box;
    Qt::Key change, back;
    QString problem;  // empty: OK stays enabled
  } changes[] = {
      {"another user name", name, Qt::Key_X, Qt::Key_Backspace, authNeeded},
      {"another authentication protocol", auth, Qt::Key_Down, Qt::Key_Up, authNeeded},
      {"another privacy protocol", priv, Qt::Key_Down, Qt::Key_Up, privNeeded},
      {"authNoPriv", level, Qt::Key_Up, Qt::Key_Down, QString()},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(c.box)) line->end(false);
    QTest::keyClick(c.box, c.change);
    EXPECT_EQ(problem->text(), c.problem);
    EXPECT_EQ(ok->isEnabled(), c.problem.isEmpty());
    QTest::keyClick(c.box, c.back);
    EXPECT_TRUE(ok->isEnabled()) << problem->text().toStdString();
  }
  EXPECT_EQ(name->text(), QString::fromLatin1(kUser));
  EXPECT_EQ(auth->currentText(), QStringLiteral("SHA-256"));
  EXPECT_EQ(priv->currentText(), QStringLiteral("AES"));
  EXPECT_EQ(level->currentText(), QStringLiteral("authPriv"));
  // OK with the boxes left empty: the file holds the same keys.
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([agents] { return agents->findChild<QDialog*>("usmUserDialog") == nullptr; }, 5000));
  EXPECT_EQ(readFile(file), text);

  // The Browser page walks the system group as the user (its kept keys): sysDescr only.
  QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CTabHostDlg::kBrowserTab).center());
  auto* browser = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
  ASSERT_NE(browser, nullptr);
  CGoToBox* goTo = FindChild<CGoToBox>(frame_, "goToBox");
  auto* start = FindChild<QPushButton>(browser, "startButton");
  ASSERT_TRUE(goTo && start);
  goTo->clear();
  QTest::keyClicks(goTo, QStringLiteral("system"));
  QTest::keyClick(goTo, Qt::Key_Return);
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled() && browser->WalkRowCount() > 0; }, 30000));
  ASSERT_EQ(browser->WalkRowCount(), 1);
  EXPECT_EQ(FindChild<CWalkGrid>(browser, "walkGrid")->CellText(CWalkGrid::kColOid, 0), QStringLiteral(".1.3.6.1.2.1.1.1.0"));
}

}  // namespace
