// Texts of the stored files on the Agents page: every byte survives being
// shown and edited (one character per byte), boxes and cells take texts of
// any length, and texts from agents are shown as UTF-8 when they are UTF-8
// yet written back as the bytes that came.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iterator>

#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "app/tabhost/tab_host_dlg.h"
#include "gui/program_dir.h"
#include "page_driver.h"
#include "private_network.h"
#include "support/find_child.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/tessel_doc.h"
#include "workspace/workspace_lists.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 40,000 bytes, every byte value among them but NUL.
std::string longCommunity() {
  std::string text;
  for (int i = 0; text.size() < 40000; ++i) text.push_back(static_cast<char>(1 + i % 255));
  return text;
}

const std::string kLatin1Cafe("caf\xE9", 4);

// Types "é" as a keyboard with that key sends it.
void typeEAcute(QWidget* widget) {
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
}

// Return ends the edit; the view stores the text on its next turn.
void pressReturn(QLineEdit* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(0);
}

QLineEdit* openCellEditor(PageDriver& driver, int column, int row) {
  driver.clickCell(column, row);
  QTest::keyClick(driver.grid().view(), Qt::Key_F2);
  // An editor closed before is hidden until it is deleted.
  for (QLineEdit* editor : driver.grid().view()->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

TEST(AgentStoredTextTest, OptionsDatRoundTripsThroughStartUpAndExitUnchanged) {
  REQUIRE_PRIVATE_NETWORK();
  TestProgramDir dir;
  CSNMPSettingDoc settings;
  settings.SetDefaults();
  settings.m_strReadCommunity = kLatin1Cafe;
  settings.m_strWriteCommunity = longCommunity();
  ASSERT_TRUE(settings.Save(dir.file(CSNMPSettingDoc::kFileName)).ok());
  const std::string before = readFile(dir.file(CSNMPSettingDoc::kFileName));

  CTesselApp app;
  CTesselApp::Options options;
  options.splash = false;
  ASSERT_TRUE(app.InitInstance(options, "oidscope"));
  auto* agents = static_cast<CAutoDiscoveryPage*>(app.MainFrame()->TabHost()->Page(CTabHostDlg::kAgentsTab));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "readCommunityBox")->text(), QStringLiteral("caf") + QChar(0xE9));
  EXPECT_EQ(FindChild<QLineEdit>(agents, "writeCommunityBox")->text().size(), 40000);
  dir.answer({MessageAnswer::No});
  app.MainFrame()->close();
  app.ExitInstance();

  const std::string after = readFile(dir.file(CSNMPSettingDoc::kFileName));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "Options.Dat changed on a run that changed nothing";
}

class AgentCellTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PRIVATE_NETWORK();
    dir_ = std::make_unique<TestProgramDir>();
    AgentList().clear();
    DefaultAgents().Clear();
    SettingDoc().m_strReadCommunity = "public";
    SettingDoc().m_strWriteCommunity = "private";
    driver_ = std::make_unique<PageDriver>();
    driver_->page().Pause();
  }
  void TearDown() override {
    driver_.reset();
    dir_.reset();
  }
  std::unique_ptr<TestProgramDir> dir_;
  std::unique_ptr<PageDriver> driver_;
};

TEST_F(AgentCellTextTest, CellsShowAgentTextsAsSentAndKeepEveryByte) {
  CSNMPAgent agent;
  agent.m_nSNMP = 1;
  agent.m_nMonitor = 1;
  agent.m_strHostName = "host";
  agent.m_strIPAddress = "127.0.0.5";
  agent.m_strReadCommunity = kLatin1Cafe;
  agent.m_strWriteCommunity = longCommunity();
  agent.m_strContact = "Jos\xC3\xA9";  // UTF-8
  agent.m_strLocation = "K\xF6ln";     // an 8-bit agent's text
  agent.m_strDescription = "plain";
  ASSERT_TRUE(driver_->page().AddAgentRow(agent, CAutoDiscoveryPage::kFromDocument, true, false));
  CAgentGrid& grid = driver_->grid();
  EXPECT_EQ(grid.CellText(kColContact, 0), QStringLiteral("Jos") + QChar(0xE9));
  EXPECT_EQ(grid.CellText(kColLocation, 0), QStringLiteral("K") + QChar(0xF6) + QStringLiteral("ln"));
  EXPECT_EQ(grid.CellText(kColRead, 0), QStringLiteral("caf") + QChar(0xE9));
  ASSERT_EQ(driver_->page().Rows().size(), 1u);
  EXPECT_EQ(driver_->page().Rows()[0], agent);

  // The long community is opened in the cell's editor and left as it was.
  QLineEdit* editor = openCellEditor(*driver_, kColWrite, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().size(), 40000);
  pressReturn(editor);
  EXPECT_TRUE(driver_->text(kColWrite, 0) == agent.m_strWriteCommunity);

  // A typed "é" is stored as its one Latin-1 byte.
  editor = openCellEditor(*driver_, kColRead, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("caf") + QChar(0xE9));
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  typeEAcute(editor);
  pressReturn(editor);
  EXPECT_EQ(driver_->text(kColRead, 0), "\xE9");
  agent.m_strReadCommunity = "\xE9";

  // Through a saved workspace and back, byte for byte.
  CTesselDoc doc;
  doc.SetPages(&driver_->page(), nullptr);
  const std::string path = dir_->file("texts.mgt");
  ASSERT_TRUE(doc.OnSaveDocument(path).ok());
  AgentList().clear();
  driver_->page().LoadAgentRows();
  ASSERT_TRUE(doc.OnOpenDocument(path).ok());
  ASSERT_EQ(driver_->page().Rows().size(), 1u);
  EXPECT_EQ(driver_->page().Rows()[0], agent);
  EXPECT_EQ(grid.CellText(kColContact, 0), QStringLiteral("Jos") + QChar(0xE9));
}

TEST_F(AgentCellTextTest, CommunityBoxesTakeTypedTextAsLatin1AndAnyLength) {
  QLineEdit* read = FindChild<QLineEdit>(&driver_->page(), "readCommunityBox");
  QTest::mouseClick(read, Qt::LeftButton);
  QTest::keyClick(read, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(read, QStringLiteral("caf"));
  typeEAcute(read);
  QLineEdit* write = FindChild<QLineEdit>(&driver_->page(), "writeCommunityBox");
  // A long community is pasted, as an operator would enter it.
  QApplication::clipboard()->setText(QString(40000, QLatin1Char('w')));
  QTest::mouseClick(write, Qt::LeftButton);
  QTest::keyClick(write, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(write, Qt::Key_V, Qt::ControlModifier);
  driver_->page().StoreAgentRows();
  EXPECT_EQ(SettingDoc().m_strReadCommunity, kLatin1Cafe);
  EXPECT_EQ(SettingDoc().m_strWriteCommunity.size(), 40000u);
}

}  // namespace
