// The agent list's columns, its images and the command identifiers of its
// context menus.
#pragma once

enum AgentColumn : int {
  kColOnline = 0,    // "bOnline": "TRUE", "FALSE" or empty (hidden)
  kColIfDescr,       // "ifDescr": interface descriptions (hidden)
  kColSnmp,          // "bSNMPBitmap": 1 when the address answered SNMP (hidden)
  kColMonitor,       // "Monitor": check box
  kColAgent,         // "Agent": the SNMP agent image or nothing
  kColHost,          // "Host Name"
  kColAddress,       // "IP Address"
  kColRead,          // "Read Community"
  kColWrite,         // "Write Community"
  kColContact,       // "Contact Person"
  kColLocation,      // "Location"
  kColDescription,   // "Description"
  kAgentColumnCount
};

// Indexes into the grid's image list; the comment gives the bitmap resource.
enum AgentImage : int {
  kImageAgent = 0,         // 152: answers SNMP
  kImageOffline = 1,       // 179: a ping cycle got no answer
  kImageOnline = 2,        // 178: added, or a ping answered
  kImageMonitored = 3,     // 193: monitored, state not yet known
  kImageNotMonitored = 4,  // 194: not monitored
  kImageSortUp = 5,        // 182
  kImageSortDown = 6,      // 201
};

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
};
