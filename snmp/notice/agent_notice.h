// The common notice of an agent that does not answer, and the notice of an
// agent that answered but refused a request.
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
// without a page word gives no word. A cause (what happened, when the agent
// did answer but not as a walk can go on) follows after a space.
std::string AgentNotRespondingText(const CSNMPAgent& agent, int pageIndex, const std::string& cause = {});

// The cause of a request an SNMPv3 agent turned away, for the notices above
// ("SNMPv3: Wrong digest: check the authentication password."), from the
// session's readable problem (SnmpMgrLastProblem); empty for none.
std::string AgentProblemCause(const std::string& problem);

// Shows that text with the exclamation icon and an OK button through the
// message service; gives 1.
int ShowAgentNotResponding(const CSNMPAgent& agent, int pageIndex, const std::string& cause = {});

// "Browser Warning: SNMP Agent from {IP Address: 10.1.1.1 } refused to set
// sysContact.0 (.1.3.6.1.2.1.1.4.0): noAccess (error status 6)."
// action is what was asked ("set", "read"), variable names the variable.
std::string AgentRefusedText(const CSNMPAgent& agent, int pageIndex, const std::string& action,
                             const std::string& variable, int errorStatus);

// Shows that text with the exclamation icon and an OK button; gives 1.
int ShowAgentRefused(const CSNMPAgent& agent, int pageIndex, const std::string& action, const std::string& variable,
                     int errorStatus);
