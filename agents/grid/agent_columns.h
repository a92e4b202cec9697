// The agent list's columns and images (those of its model) and the command
// identifiers of its context menus.
#pragma once

#include "agents/model/agent_columns.h"

// Context-menu commands of the agent list.
enum AgentCommand : int {
  ID_AGENT_SET_DEFAULT = 1000,
  ID_AGENT_REMOVE = 1004,
  ID_AGENT_REPLACE = 1005,
  ID_AGENT_GRAPH_VARIABLE = 1006,
  ID_AGENT_GRAPH_PERFORMANCE = 1007,
  ID_AGENT_TELNET = 1008,
  ID_AGENT_DISCOVER = 1009,
  ID_AGENT_PAUSE = 1010,
  ID_AGENT_RESUME = 1011,
  ID_AGENT_ALL_ON = 1012,
  ID_AGENT_ALL_OFF = 1013,
  // The SNMP version of the row's agent: found at first contact, or forced.
  ID_AGENT_VERSION_AUTOMATIC = 1101,
  ID_AGENT_VERSION_1 = 1102,
  ID_AGENT_VERSION_2C = 1103,
  ID_AGENT_VERSION_3 = 1104,  // opens the dialog of the agent's SNMPv3 user
};
