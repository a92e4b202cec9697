// An agent given an SNMPv3 user from the Agents page's row menu is asked in
// version 3 by the other pages: the Browser page walks it as that user. The
// dialog opened again shows the user and keeps its keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

#include "agent_v3_fixture.h"
#include "agents/discovery/auto_discovery_page.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_page.h"
#include "snmp/request/agent_users.h"
#include "support/find_child.h"

namespace {

using agent_v3::AgentV3UserTest;


TEST_F(AgentV3UserTest, AnAgentSetToVersion3FromTheRowMenuIsWalkedAsItsUser) {
  auto* agents = frame_->TabHost()->AgentsPage();
  ASSERT_EQ(agents->AgentCount(), 1);
  // SHA-256 is two below SHA.
  setUserFromRowMenu(agent_v3::kUser, agent_v3::kAuthPassword, agent_v3::kPrivPassword, 2);
  ASSERT_FALSE(HasFailure());
  const auto profile = CAgentUsers::Instance().Find("127.0.0.1");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->user.auth, usm::AuthProtocol::Sha256);

  // The profile file: its owner's only, and neither password in it.
  const std::string file = dir_->file(CAgentUsers::kFileName);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = main_window_fixture::readFile(file);
  EXPECT_NE(text.find("SHA-256"), std::string::npos) << text;
  for (const char* password : {agent_v3::kAuthPassword, agent_v3::kPrivPassword}) {
    std::string hex;
    for (const char* c = password; *c; ++c) hex += QByteArray(1, *c).toHex().toStdString();
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_EQ(text.find(hex), std::string::npos);
  }

  // Opened again, the dialog shows the agent's user with empty password
  // boxes; those keep the keys while the name and the protocols stay, and a
  // change of one asks for the passwords its keys hang on.
  QDialog* dialog = openUserDialog();
  ASSERT_NE(dialog, nullptr);
  auto* ok = FindChild<QPushButton>(dialog, "okButton");
  auto* name = FindChild<QLineEdit>(dialog, "userNameBox");
  auto* level = FindChild<QComboBox>(dialog, "securityLevelBox");
  auto* auth = FindChild<QComboBox>(dialog, "authProtocolBox");
  auto* priv = FindChild<QComboBox>(dialog, "privProtocolBox");
  auto* problem = FindChild<QLabel>(dialog, "problemLabel");
  EXPECT_EQ(name->text(), QString::fromLatin1(agent_v3::kUser));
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
  EXPECT_EQ(name->text(), QString::fromLatin1(agent_v3::kUser));
  EXPECT_EQ(auth->currentText(), QStringLiteral("SHA-256"));
  EXPECT_EQ(priv->currentText(), QStringLiteral("AES"));
  EXPECT_EQ(level->currentText(), QStringLiteral("authPriv"));
  // OK with the boxes left empty: the file holds the same keys.
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([agents] { return agents->findChild<QDialog*>("usmUserDialog") == nullptr; }, 5000));
  EXPECT_EQ(main_window_fixture::readFile(file), text);

  // The Browser page walks the system group as the user (its kept keys): sysDescr only.
  QTabBar* tabs = FindChild<QTabBar>(FindChild<CPageTabCtrl>(frame_->TabHost(), "tabCtrl"), "bar");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CTabHostDlg::kBrowserTab).center());
  auto* browser = qobject_cast<CWalkPage*>(frame_->TabHost()->Page(CTabHostDlg::kBrowserTab));
  ASSERT_NE(browser, nullptr);
  auto* start = FindChild<QPushButton>(browser, "startButton");
  ASSERT_NE(start, nullptr);
  goTo("system");
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled() && browser->WalkRowCount() > 0; }, 30000));
  ASSERT_EQ(browser->WalkRowCount(), 1);
  EXPECT_EQ(FindChild<CWalkGrid>(browser, "walkGrid")->CellText(CWalkGrid::kColOid, 0), QStringLiteral(".1.3.6.1.2.1.1.1.0"));
}

}  // namespace
