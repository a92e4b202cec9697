/*
 * Guards the pending agent with its mutex, so each access copies the whole agent in or out.
 * Rebuilds the shared lists from grid rows by clearing them and appending newly owned copies.
 */
#include "workspace/workspace_lists.h"

CSNMPAgent CPendingAgent::Get() const {
  std::lock_guard lock(mutex_);
  return agent_;
}

void CPendingAgent::Set(const CSNMPAgent& agent) {
  std::lock_guard lock(mutex_);
  agent_ = agent;
}

void CPendingAgent::SetInterfaceDescriptions(const std::string& text) {
  std::lock_guard lock(mutex_);
  agent_.m_strIfDescr = text;
}

CWorkspaceData& Workspace() {
  static CWorkspaceData data;
  return data;
}

void RebuildAgentList(CAgentList& list, const std::vector<CSNMPAgent>& rows) {
  list.clear();
  for (const CSNMPAgent& row : rows)
    if (!row.m_strIPAddress.empty()) list.push_back(std::make_unique<CSNMPAgent>(row));
}

void RebuildMonitorList(CMonitorList& list, const std::vector<CMonitorData>& rows,
                        int32_t pollingRate) {
  list.clear();
  for (const CMonitorData& row : rows) {
    auto record = std::make_unique<CMonitorData>(row);
    // Set before the polling rate is applied; a row that has a variable name keeps the state it
    // brought from the grid.
    if (record->m_strFullVariable.empty()) record->m_nState = 1;
    record->m_nPollingRate = pollingRate;
    list.push_back(std::move(record));
  }
}
