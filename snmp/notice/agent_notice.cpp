#include "snmp/notice/agent_notice.h"

#include "platform/messages/message_service.h"

std::string AgentNotRespondingText(const CSNMPAgent& agent, int pageIndex) {
  static const char* const kPageWords[] = {"AutoDiscovery", "Browser", "Graph", "Compiler"};
  std::string text;
  if (pageIndex >= 0 && pageIndex < static_cast<int>(std::size(kPageWords))) text = kPageWords[pageIndex];
  text += " Warning: SNMP Agent from ";
  if (!agent.m_strHostName.empty()) text += "{Host: " + agent.m_strHostName + " } ";
  text += "{IP Address: " + agent.m_strIPAddress + " } ";
  text += "is not responding!";
  return text;
}

int ShowAgentNotResponding(const CSNMPAgent& agent, int pageIndex) {
  MessageService::instance().show(AgentNotRespondingText(agent, pageIndex), MessageIcon::Exclamation,
                                  MessageButtons::Ok);
  return 1;
}
