// The thirteen columns of the Graph page's variable list. Columns 0 to 7 are
// hidden bookkeeping; 8 to 12 are what the operator sees.
#pragma once

enum MonitorColumn : int {
  kColOid = 0,           // "OID": identifier text without instance
  kColType = 1,          // "Type": type byte of the first value read, decimal
  kColValue = 2,         // "Get Value": last value read or computed
  kColRate = 3,          // "Polling Rate (sec)": not filled
  kColPointer = 4,       // "Pointer": the row's sample state (kept beside the rows)
  kColMulti = 5,         // "is MIB MultiInstance": "S" or "M"
  kColFullName = 6,      // "Full Mib Variable"
  kColCommunity = 7,     // "Read Community"
  kColGraph = 8,         // "Graph": check box
  kColHost = 9,          // "Host Name"
  kColAddress = 10,      // "IP Address"
  kColVariable = 11,     // "MIB Variable": drop-down of the name, "Utilization", "Error ratio"
  kColInterface = 12,    // "Interface": drop-down of the agent's interfaces, or "None"
  kMonitorColumnCount = 13,
};

// Commands of the list's context menus.
enum MonitorCommand : int {
  kCmdRemove = 1002,
  kCmdFillAgent = 1003,
  kCmdFillVariableRow = 1004,
  kCmdFillPerformanceRow = 1005,
  kCmdNameShort = 1010,
  kCmdNameLong = 1011,
  kCmdNameConcise = 1012,
  kCmdPromExport = 1013,
  kCmdAddModule = 1014,  // "Add MODULE to the Database"
};
