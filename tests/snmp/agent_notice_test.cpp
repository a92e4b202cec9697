/*
 * Checks the warning shown when an SNMP agent is not responding. The page number picks the leading
 * word. The host part appears only when the agent has a host name. Showing the warning goes
 * through the message service's presenter as an exclamation with an Ok button.
 */
#include <gtest/gtest.h>

#include "platform/messages/message_service.h"
#include "snmp/notice/agent_notice.h"

namespace {

TEST(AgentNotice, ComposesThePageWordHostAndAddress) {
  CSNMPAgent named;
  named.m_strHostName = "gateway";
  named.m_strIPAddress = "10.1.1.1";
  CSNMPAgent unnamed;
  unnamed.m_strIPAddress = "192.168.7.20";
  // Pages 0 to 3 each give a word; 4 and -1 give none, so the text then starts with a bare space
  // while the rest stays the same.
  struct Case {
    const CSNMPAgent* agent;
    int page;
    const char* text;
  } cases[] = {
      {&named, 1, "Browser Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } is not responding!"},
      {&named, 0, "AutoDiscovery Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } is not responding!"},
      {&unnamed, 2, "Graph Warning: SNMP Agent from {IP Address: 192.168.7.20 } is not responding!"},
      {&unnamed, 3, "Compiler Warning: SNMP Agent from {IP Address: 192.168.7.20 } is not responding!"},
      {&unnamed, 4, " Warning: SNMP Agent from {IP Address: 192.168.7.20 } is not responding!"},
      {&named, -1, " Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } is not responding!"},
  };
  for (const auto& c : cases) EXPECT_EQ(AgentNotRespondingText(*c.agent, c.page), c.text) << c.page;
}

TEST(AgentNotice, IsShownThroughTheMessageServiceWithAnExclamation) {
  std::vector<OperatorMessage> shown;
  MessageService::instance().setPresenter([&](const OperatorMessage& m) {
    shown.push_back(m);
    return MessageAnswer::Ok;
  });
  CSNMPAgent agent;
  agent.m_strHostName = "gateway";
  agent.m_strIPAddress = "10.1.1.1";
  EXPECT_EQ(ShowAgentNotResponding(agent, 1), 1);
  // The presenter is cleared before the asserts, so a failing assert cannot leave this capture on
  // the shared service for later tests.
  MessageService::instance().setPresenter({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Browser Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } is not responding!");
  EXPECT_EQ(shown[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
}

}  // namespace
