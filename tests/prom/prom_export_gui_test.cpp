// Export for Prometheus from the GUI: the tree's menu, the table view and the
// Graph page ask for a module name and a file through the dialog and write
// the same file as zuzavi's prometheus command does for the same objects and
// agent settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "browser/table/table_shape.h"
#include "browser/table/table_view_window.h"
#include "browser/tree/my_tree_view.h"
#include "mibdb/db/mib.h"
#include "monitor/graph/monitor_grid.h"
#include "platform/messages/message_service.h"
#include "prom/prom_export_support.h"
#include "snmp/export/prom_export_dialog.h"
#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "support/find_child.h"
#include "support/session_transports.h"
#include "support/snmpd_fixture.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/monitor_data.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"

namespace {

class PromExportGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("OIDSCOPE_PROGRAM_DIR");
    ASSERT_TRUE(home);
    programDir_ = home;
    ASSERT_TRUE(temp_.isValid());
    dir_ = temp_.path().toStdString() + "/";
    std::set<std::string> optional;
    std::string error;
    ASSERT_TRUE(promtest::buildTestDatabase(programDir_, dir_, &database_, &optional, &error)) << error;
    ProgramEnv().SetProgramDir(programDir_);
    {
      MibLockGuard lock(mib_lock());
      ASSERT_EQ(mib_open_file(database_.c_str()), MIB_OK);
    }
    CAgentVersions::Instance().Reset();
    CAgentUsers::Instance().Reset();
    // The table view reads its table from the private agent.
    auto& snmpd = testsupport::SnmpdFixture::shared();
    ASSERT_TRUE(snmpd.running()) << snmpd.error();
    sessions_.setDefaultPort(snmpd.port());
    agent_.m_strIPAddress = "127.0.0.1";
    agent_.m_strHostName = "localhost";
    agent_.m_strReadCommunity = snmpd.readCommunity();
    DefaultAgents().Clear();
    SetDefaultAgent(agent_);
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
    MessageService::instance().clearHistory();
  }
  void TearDown() override {
    CAgentUsers::Instance().Reset();
    MessageService::instance().setPresenter(nullptr);
    DefaultAgents().Clear();
    MibLockGuard lock(mib_lock());
    mib_open_file(nullptr);
  }

  // Answers the dialog that `open` brings up as the operator would: types the
  // module name and the file, then presses OK.
  // For an agent with an SNMPv3 user the passwords are typed too: a wrong
  // privacy password first, which keeps the dialog open, then the right one.
  void answerDialog(const QString& module, const QString& path, const std::function<void()>& open,
                    const std::string& authPassword = {}, const std::string& privPassword = {}) {
    bool answered = false;
    whenDialogOpens([&](CPromExportDialog* dialog) {
      auto* name = FindChild<QLineEdit>(dialog, "moduleNameEdit");
      auto* file = FindChild<QLineEdit>(dialog, "pathEdit");
      name->clear();
      QTest::keyClicks(name, module);
      file->clear();
      QTest::keyClicks(file, path);
      QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      if (!authPassword.empty()) {
        auto* auth = FindChild<QLineEdit>(dialog, "authPasswordEdit");
        auto* priv = FindChild<QLineEdit>(dialog, "privPasswordEdit");
        EXPECT_EQ(auth->echoMode(), QLineEdit::Password);
        EXPECT_EQ(priv->echoMode(), QLineEdit::Password);
        QTest::keyClicks(auth, QString::fromStdString(authPassword));
        QTest::keyClicks(priv, QString::fromStdString(privPassword + "x"));
        QTest::mouseClick(ok, Qt::LeftButton);
        const QString problem = FindChild<QLabel>(dialog, "problemLine")->text();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(problem.indexOf(QStringLiteral("not the passwords")), -1) << problem.toStdString();
        EXPECT_EQ(problem.indexOf(QString::fromStdString(privPassword)), -1);
        priv->clear();
        QTest::keyClicks(priv, QString::fromStdString(privPassword));
      }
      QTest::mouseClick(ok, Qt::LeftButton);
      answered = true;
    });
    open();
    EXPECT_TRUE(answered);
  }

  // Calls answer with the export dialog once it is the modal window; looks
  // every few milliseconds, for a few seconds at most.
  void whenDialogOpens(std::function<void(CPromExportDialog*)> answer) {
    auto* poll = new QTimer(QApplication::instance());
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer] {
      if (auto* dialog = qobject_cast<CPromExportDialog*>(QApplication::activeModalWidget())) {
        poll->deleteLater();
        poll->stop();
        answer(dialog);
      } else if (++*tries > 500) {
        poll->deleteLater();
        poll->stop();
      }
    });
    poll->start(10);
  }

  // What zuzavi writes for the objects with the GUI's agent settings;
  // `user` holds the SNMPv3 settings and prometheus's password options.
  struct ZuzaviUser {
    std::string settings;   // "version 3; usm ...; context ..."
    std::string passwords;  // "-A ... -X ..."
  };
  std::string zuzaviFile(const std::string& module, const std::string& objects, const ZuzaviUser* user = nullptr) {
    const std::string path = dir_ + "zuzavi-" + module + ".yml";
    std::string out;
    const std::string agentSettings =
        user ? user->settings : "community " + agent_.m_strReadCommunity + "; version 2c";
    const std::string line = agentSettings + "; timeout 5; retry 3; prometheus " +
                             (user ? user->passwords + " " : std::string()) + "-o " + path + " " + module + " " +
                             objects;
    EXPECT_EQ(testsupport::runProgram({ZUZAVI_PROGRAM, "-f", database_, line}, &out,
                                      {"OIDSCOPE_HOME=" + programDir_}),
              0)
        << out;
    return promtest::readFile(path);
  }

  std::string programDir_;
  QTemporaryDir temp_;
  std::string dir_;
  std::string database_;
  CSNMPAgent agent_;
  testsupport::SessionTransports sessions_;
};

TEST_F(PromExportGuiTest, EveryPlaceWritesWhatZuzaviWrites) {
  MibSession session;
  CMyTreeView tree(session);
  tree.OnInitialUpdate();
  CMonitorGrid grid(session);
  for (const char* oid : {".1.3.6.1.2.1.2.2.1.10", ".1.3.6.1.2.1.1.3"}) {
    CMonitorData point;
    point.m_strOid = oid;
    point.m_strHostName = agent_.m_strHostName;
    point.m_strIPAddress = agent_.m_strIPAddress;
    point.m_strReadCommunity = agent_.m_strReadCommunity;
    point.m_strMultiInstance = "M";
    point.m_strInterface = "None";
    grid.AddRecordRow(point);
  }
  CMonitorData other = grid.RowRecord(0);
  other.m_strIPAddress = "127.0.0.2";
  other.m_strOid = ".1.3.6.1.2.1.2.2.1.16";
  grid.AddRecordRow(other);

  struct Case {
    const char* place;
    std::string objects;  // as zuzavi is given them
    std::function<void()> open;
  };
  // The table view, its table read from the private agent.
  CTableShape shape;
  ASSERT_TRUE(FindTableShape(std::string("ipAddrTable"), &shape));
  CTableViewWindow tableView(shape, agent_);
  QSignalSpy read(&tableView, &CTableViewWindow::readFinished);
  ASSERT_TRUE(read.wait(10000));
  const Case cases[] = {
      {"tree, a table", "ifTable",
       [&] {
         ASSERT_EQ(tree.GoTo("ifTable"), CMyTreeView::GoToResult::kSelected);
         tree.ContextAction(ID_CTX_PROM_EXPORT)->trigger();
       }},
      {"tree, a scalar", "sysUpTime",
       [&] {
         ASSERT_EQ(tree.GoTo("sysUpTime"), CMyTreeView::GoToResult::kSelected);
         tree.ContextAction(ID_CTX_PROM_EXPORT)->trigger();
       }},
      {"table view", "ipAddrTable",
       [&] { QTest::mouseClick(FindChild<QPushButton>(&tableView, "promExportButton"), Qt::LeftButton); }},
      // The points of the row's agent only.
      {"Graph page", "ifInOctets sysUpTime", [&] { grid.ExportPointsForPrometheus(1); }},
  };
  // Then the agent is given an SNMPv3 user, as the Agents page's row menu
  // gives one: every place writes that user's auth section, with the
  // passwords typed into the dialog, as zuzavi does with the same user.
  const char* const kAuthPassword = "prom-gui-auth";
  const char* const kPrivPassword = "prom-gui-privacy";
  const ZuzaviUser v3{std::string("version 3; usm prom-gui SHA-256 ") + kAuthPassword + " AES " + kPrivPassword +
                          "; context ctx-gui",
                      std::string("-A ") + kAuthPassword + " -X " + kPrivPassword};
  int n = 0;
  for (const ZuzaviUser* user : {static_cast<const ZuzaviUser*>(nullptr), &v3}) {
    if (user) {
      CAgentUsers::Instance().Set(agent_.m_strIPAddress,
                                  CAgentUsers::MakeProfile("prom-gui", usm::AuthProtocol::Sha256, kAuthPassword,
                                                           usm::PrivProtocol::Aes128, kPrivPassword, "ctx-gui"));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.place) + (user ? ", SNMPv3 user" : ", community"));
      const std::string module = "gui" + std::to_string(++n);
      const std::string path = dir_ + module + ".yml";
      MessageService::instance().clearHistory();
      answerDialog(QString::fromStdString(module), QString::fromStdString(path), c.open,
                   user ? kAuthPassword : "", user ? kPrivPassword : "");
      const std::string written = promtest::readFile(path);
      EXPECT_EQ(written, zuzaviFile(module, c.objects, user));
      if (user) {
        EXPECT_NE(written.find("  version: 3\n"), std::string::npos) << written;
        EXPECT_NE(written.find("    username: \"prom-gui\"\n    security_level: authPriv\n"), std::string::npos);
        EXPECT_NE(written.find(std::string("    password: \"") + kAuthPassword + "\"\n    auth_protocol: SHA256\n"),
                  std::string::npos);
        EXPECT_NE(written.find("    context_name: \"ctx-gui\"\n"), std::string::npos);
      }
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      const auto messages = MessageService::instance().history();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].text.find("written to " + path), std::string::npos) << messages[0].text;
      EXPECT_NE(messages[0].text.find("curl 'http://127.0.0.1:9116/snmp?target=127.0.0.1&module=" + module + "'"),
                std::string::npos)
          << messages[0].text;
      // The passwords are shown nowhere.
      for (const char* password : {kAuthPassword, kPrivPassword})
        EXPECT_EQ(messages[0].text.find(password), std::string::npos);
    }
  }
}

// The file the GUI writes for an agent with an SNMPv3 user is what the
// exporter, started on the loopback address with it, speaks to the agent
// with: it scrapes the agent's counters as that user.
TEST_F(PromExportGuiTest, TheExporterScrapesAsTheAgentsSnmpV3User) {
  testsupport::SnmpdFixture agent;
  testsupport::SnmpdFixture::Options options;
  options.extraConfig.push_back("createUser prom-scrape SHA-256 scrape-auth-pw AES scrape-priv-pw");
  options.extraConfig.push_back("rouser prom-scrape priv");
  ASSERT_TRUE(agent.start(options)) << agent.error();
  CAgentUsers::Instance().Set(agent_.m_strIPAddress,
                              CAgentUsers::MakeProfile("prom-scrape", usm::AuthProtocol::Sha256, "scrape-auth-pw",
                                                       usm::PrivProtocol::Aes128, "scrape-priv-pw", ""));
  MibSession session;
  CMyTreeView tree(session);
  tree.OnInitialUpdate();
  ASSERT_EQ(tree.GoTo("ifTable"), CMyTreeView::GoToResult::kSelected);
  const std::string path = dir_ + "scrape.yml";
  answerDialog("scrape", QString::fromStdString(path), [&] { tree.ContextAction(ID_CTX_PROM_EXPORT)->trigger(); },
               "scrape-auth-pw", "scrape-priv-pw");

  promtest::BackgroundProgram exporter;
  const uint16_t port = promtest::freeTcpPort();
  exporter.start({"prometheus-snmp-exporter", "--config.file=" + path,
                  "--web.listen-address=127.0.0.1:" + std::to_string(port)},
                 dir_ + "exporter.log", dir_);
  ASSERT_TRUE(promtest::waitForListener(port, 10000)) << exporter.log();
  std::string body;
  int status = 0;
  ASSERT_TRUE(promtest::httpGet(port, "/snmp?target=" + agent.peer() + "&module=scrape", &body, &status));
  EXPECT_EQ(status, 200) << body;
  int counters = 0;
  for (const promtest::Sample& sample : promtest::parseSamples(body)) {
    if (sample.name != "ifInOctets") continue;
    ++counters;
    EXPECT_FALSE(sample.labels.at("ifDescr").empty());
  }
  EXPECT_GT(counters, 0) << body;
  exporter.stop();
}

// A second export into the same file keeps the first module; one of the
// same name is replaced; a bad module name keeps the dialog open.
TEST_F(PromExportGuiTest, TheFileKeepsItsOtherModules) {
  MibSession session;
  CMyTreeView tree(session);
  tree.OnInitialUpdate();
  ASSERT_EQ(tree.GoTo("ifXTable"), CMyTreeView::GoToResult::kSelected);
  const std::string path = dir_ + "snmp.yml";
  promtest::writeFile(path, "# kept\nfirst:\n  walk:\n  - 1.3.6.1.2.1.1\n  metrics: []\nsecond:\n  metrics: []\n");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  const auto trigger = [&] { tree.ContextAction(ID_CTX_PROM_EXPORT)->trigger(); };
  answerDialog("first", QString::fromStdString(path), trigger);
  const std::string text = promtest::readFile(path);
  EXPECT_EQ(text.rfind("# kept\nfirst:\n", 0), 0u) << text;
  EXPECT_NE(text.find("ifHCInOctets"), std::string::npos);
  EXPECT_EQ(text.find("1.3.6.1.2.1.1\n"), std::string::npos) << "the old first module is gone";
  EXPECT_NE(text.find("\nsecond:\n  metrics: []\n"), std::string::npos) << text;
  // Whoever could read the file before, only its owner can now.
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  bool stayedOpen = false;
  whenDialogOpens([&](CPromExportDialog* dialog) {
    auto* name = FindChild<QLineEdit>(dialog, "moduleNameEdit");
    name->setText("9 bad");
    QTest::keyClick(name, Qt::Key_Return);
    stayedOpen = dialog->isVisible() && !FindChild<QLabel>(dialog, "problemLine")->text().isEmpty();
    dialog->reject();
  });
  trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(promtest::readFile(path), text);
}

}  // namespace
