/*
 * Builds the texts of the two agent notices from a shared prefix and shows them through the
 * message service. agentPart gives the page word, the warning words and the host and address in
 * braces. AgentNotRespondingText and AgentRefusedText append their own endings, and the Show
 * functions display those texts with the exclamation icon and an OK button, then return 1.
 */
#include "snmp/notice/agent_notice.h"

#include "platform/messages/message_service.h"
#include "snmp/request/error_status.h"

namespace {

// "Browser Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } "
std::string agentPart(const CSNMPAgent& agent, int pageIndex) {
  static const char* const kPageWords[] = {"AutoDiscovery", "Browser", "Graph", "Compiler"};
  std::string text;
  // An index outside 0..3 leaves out the page word, so the text then starts with " Warning".
  if (pageIndex >= 0 && pageIndex < static_cast<int>(std::size(kPageWords))) text = kPageWords[pageIndex];
  text += " Warning: SNMP Agent from ";
  if (!agent.m_strHostName.empty()) text += "{Host: " + agent.m_strHostName + " } ";
  text += "{IP Address: " + agent.m_strIPAddress + " } ";
  return text;
}

}  // namespace

std::string AgentNotRespondingText(const CSNMPAgent& agent, int pageIndex, const std::string& cause) {
  std::string text = agentPart(agent, pageIndex) + "is not responding!";
  // An empty cause adds nothing, not even the space.
  if (!cause.empty()) text += " " + cause;
  return text;
}

std::string AgentProblemCause(const std::string& problem) {
  // Empty in, empty out, so the result can be passed straight on as the cause.
  return problem.empty() ? std::string() : "SNMPv3: " + problem;
}

int ShowAgentNotResponding(const CSNMPAgent& agent, int pageIndex, const std::string& cause) {
  MessageService::instance().show(AgentNotRespondingText(agent, pageIndex, cause), MessageIcon::Exclamation,
                                  MessageButtons::Ok);
  return 1;
}

std::string AgentRefusedText(const CSNMPAgent& agent, int pageIndex, const std::string& action,
                             const std::string& variable, int errorStatus) {
  // Error status 6, for instance, ends the text with ": noAccess (error status 6).", using
  // whatever name SnmpErrorStatusName gives.
  return agentPart(agent, pageIndex) + "refused to " + action + " " + variable + ": " +
         SnmpErrorStatusName(errorStatus) + " (error status " + std::to_string(errorStatus) + ").";
}

int ShowAgentRefused(const CSNMPAgent& agent, int pageIndex, const std::string& action, const std::string& variable,
                     int errorStatus) {
  MessageService::instance().show(AgentRefusedText(agent, pageIndex, action, variable, errorStatus),
                                  MessageIcon::Exclamation, MessageButtons::Ok);
  return 1;
}
