// The common notice of an agent that does not answer.
#pragma once

#include <string>

#include "workspace/snmp_agent.h"

// Page indexes of the notice's first word.
enum AgentNoticePage : int {
  kNoticeAutoDiscovery = 0,
  kNoticeBrowser = 1,
  kNoticeGraph = 2,
  kNoticeCompiler = 3,
};

// "Browser Warning: SNMP Agent from {Host: gateway } {IP Address: 10.1.1.1 } is not responding!"
// The host part is left out when the agent has no host name; an index
// without a page word gives no word.
std::string AgentNotRespondingText(const CSNMPAgent& agent, int pageIndex);

// Shows that text with the exclamation icon and an OK button through the
// message service; gives 1.
int ShowAgentNotResponding(const CSNMPAgent& agent, int pageIndex);
