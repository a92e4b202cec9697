// The columns of the agent list and the images of its rows, shared by the
// model of the list and the grid that shows it.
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
