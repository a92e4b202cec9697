// The workspace data shared by the whole program: the monitor list, the agent
// list and the pending agent.
//
// The lists own their records and are used on the GUI thread only (the Agents
// and Graph pages fill them from their grids and rebuild their grids from
// them; the Graph page's polling reads them). The pending agent is written
// from more than one thread (the interface probe runs on the discovery worker
// as well as on the GUI thread), so it is reached only through a lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "workspace/monitor_data.h"
#include "workspace/snmp_agent.h"

using CMonitorList = std::vector<std::unique_ptr<CMonitorData>>;
using CAgentList = std::vector<std::unique_ptr<CSNMPAgent>>;

// The agent that the Agents page prepares before it turns it into a grid row
// or hands it to the main window's agent selector; stored in the workspace
// file between the two lists.
class CPendingAgent {
 public:
  CSNMPAgent Get() const;
  void Set(const CSNMPAgent& agent);
  void SetInterfaceDescriptions(const std::string& text);

  // Runs `change` on the agent under the lock (several fields at once).
  template <typename F>
  void Update(F&& change) {
    std::lock_guard lock(mutex_);
    change(agent_);
  }

 private:
  mutable std::mutex mutex_;
  CSNMPAgent agent_;
};

struct CWorkspaceData {
  CMonitorList monitors;
  CAgentList agents;
  CPendingAgent pending;
};

// The process-wide workspace data, created empty at first use.
CWorkspaceData& Workspace();
inline CMonitorList& MonitorList() { return Workspace().monitors; }
inline CAgentList& AgentList() { return Workspace().agents; }
inline CPendingAgent& PendingAgent() { return Workspace().pending; }

// Replaces the agent list with the grid's rows, in row order, leaving out
// every row whose IP address is empty.
void RebuildAgentList(CAgentList& list, const std::vector<CSNMPAgent>& rows);

// Replaces the monitor list with the grid's rows, in row order. Every record
// takes the page's polling rate; a record whose full variable name is empty
// is a network-performance point (state flag 1).
void RebuildMonitorList(CMonitorList& list, const std::vector<CMonitorData>& rows,
                        int32_t pollingRate);
