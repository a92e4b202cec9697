// The "Default SNMP Agent" box: the list of agents made default and its view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "workspace/shell_api/default_agent.h"
#include "app/shell/frame/toolbar_boxes.h"

namespace {

CSNMPAgent agent(const char* ip, const char* host, const char* read = "public", const char* write = "public") {
  CSNMPAgent a;
  a.m_strIPAddress = ip;
  a.m_strHostName = host;
  a.m_strReadCommunity = read;
  a.m_strWriteCommunity = write;
  return a;
}

std::vector<std::string> shown(const CDefaultAgentList& list) {
  std::vector<std::string> texts;
  for (const auto& entry : list.Entries()) texts.push_back(entry.display);
  return texts;
}

TEST(DefaultAgentList, MakingAgentsDefault) {
  CDefaultAgentList list;
  CSNMPAgent none;
  EXPECT_EQ(list.GetDefaultAgent(none), 0);

  struct Step {
    int select;  // entry the operator picks first, -2 for none
    CSNMPAgent agent;
    std::vector<std::string> entries;
    int selected;
    const char* readOfSelected;
  };
  const Step steps[] = {
      {-2, agent("10.0.0.1", "alpha", "r1", "w1"), {"alpha"}, 0, "r1"},
      // The selected agent again: one entry, its communities updated.
      {-2, agent("10.0.0.1", "alpha", "r2", "w2"), {"alpha"}, 0, "r2"},
      // Without a host name the address is shown.
      {-2, agent("10.0.0.2", ""), {"10.0.0.2", "alpha"}, 0, "public"},
      // In the box but not selected: a second entry on top.
      {1, agent("10.0.0.2", "", "r3"), {"10.0.0.2", "10.0.0.2", "alpha"}, 0, "r3"},
      {-2, agent("10.0.0.3", "gamma"), {"gamma", "10.0.0.2", "10.0.0.2", "alpha"}, 0, "public"},
      // A fifth entry pushes the oldest out.
      {-2, agent("10.0.0.4", "delta"), {"delta", "gamma", "10.0.0.2", "10.0.0.2"}, 0, "public"},
  };
  for (const Step& step : steps) {
    if (step.select != -2) list.Select(step.select);
    list.SetDefaultAgent(step.agent);
    EXPECT_EQ(shown(list), step.entries);
    EXPECT_EQ(list.Selected(), step.selected);
    CSNMPAgent current;
    ASSERT_EQ(list.GetDefaultAgent(current), 1);
    EXPECT_EQ(current.m_strReadCommunity, step.readOfSelected);
    EXPECT_EQ(current.m_strIPAddress, step.agent.m_strIPAddress);
  }
  const auto entries = list.Entries();
  EXPECT_EQ(entries[0].agent.m_strWriteCommunity, "public");
  list.Select(-1);
  EXPECT_EQ(list.GetDefaultAgent(none), 0);
}

TEST(DefaultAgentList, FiveAgentsLeaveTheFourNewest) {
  CDefaultAgentList list;
  for (const char* ip : {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4", "10.1.0.5"}) list.SetDefaultAgent(agent(ip, ""));
  EXPECT_EQ(shown(list), (std::vector<std::string>{"10.1.0.5", "10.1.0.4", "10.1.0.3", "10.1.0.2"}));
}

// Every entry of a row's address takes the row's communities; the others,
// the order and the selection stay, and only a change is announced.
TEST(DefaultAgentList, EntriesFollowTheirAgentsRow) {
  CDefaultAgentList list;
  list.SetDefaultAgent(agent("10.2.0.1", "alpha", "r1", "w1"));
  list.SetDefaultAgent(agent("10.2.0.2", "beta", "r2", "w2"));
  list.Select(1);
  list.SetDefaultAgent(agent("10.2.0.2", "beta", "r2", "w2"));  // a second entry of beta, selected
  list.Select(2);
  QSignalSpy changed(&list, &CDefaultAgentList::changed);
  list.FollowAgentRow(agent("10.2.0.2", "renamed", "r2", "private"));
  list.FollowAgentRow(agent("10.2.0.2", "renamed", "r2", "private"));  // nothing new
  list.FollowAgentRow(agent("10.2.0.9", "other", "x", "y"));           // in no entry
  EXPECT_EQ(changed.count(), 1);
  const auto entries = list.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"beta", "beta", "alpha"}));
  for (int i : {0, 1}) EXPECT_EQ(entries[i].agent.m_strWriteCommunity, "private") << i;
  EXPECT_EQ(entries[2].agent.m_strWriteCommunity, "w1");
  EXPECT_EQ(list.Selected(), 2);
}

TEST(DefaultAgentBox, FollowsTheListFromAnyThreadAndHandsBackTheChoice) {
  DefaultAgents().Clear();
  CDefaultAgentBox box;
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.toolTip(), QStringLiteral("Default SNMP Agent"));
  EXPECT_FALSE(box.isEditable());

  QSignalSpy changed(&DefaultAgents(), &CDefaultAgentList::changed);
  std::thread worker([] {
    DefaultAgents().SetDefaultAgent(agent("10.2.0.1", "one"));
    DefaultAgents().SetDefaultAgent(agent("10.2.0.2", "two"));
  });
  worker.join();
  for (int i = 0; i < 50 && box.count() < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), QStringLiteral("two"));
  EXPECT_EQ(box.currentIndex(), 0);

  // The operator picks the older agent.
  box.setCurrentIndex(1);
  emit box.activated(1);
  CSNMPAgent current;
  ASSERT_EQ(GetDefaultAgent(current), 1);
  EXPECT_EQ(current.m_strHostName, "one");
  DefaultAgents().Clear();
  EXPECT_EQ(box.count(), 0);
}

// Host names are bytes of the workspace file: the box shows each byte as
// its own character (no replacement marks), and the operator's click on a
// row of the opened list makes that agent the default.
TEST(DefaultAgentBox, ShowsStoredBytesAndTakesTheClickedRow) {
  DefaultAgents().Clear();
  CDefaultAgentBox box;
  box.show();
  DefaultAgents().SetDefaultAgent(agent("10.3.0.1", "caf\xe9-router"));
  DefaultAgents().SetDefaultAgent(agent("10.3.0.2", "plain"));
  for (int i = 0; i < 50 && box.count() < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(1), QString::fromUtf8("caf\u00e9-router"));

  QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(box.view()->isVisible());
  const QRect row = box.view()->visualRect(box.view()->model()->index(1, 0));
  QTest::mouseClick(box.view()->viewport(), Qt::LeftButton, {}, row.center());
  CSNMPAgent current;
  ASSERT_EQ(GetDefaultAgent(current), 1);
  EXPECT_EQ(current.m_strHostName, "caf\xe9-router");
  DefaultAgents().Clear();
}

}  // namespace
