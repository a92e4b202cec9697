// What the workspace document asks of the two pages that show its lists.
//
// The Agents page and the Graph page implement these; the document holds
// references to them (set when the pages exist) and calls them around storing
// and loading. A page that is not there yet is simply not asked.
#pragma once

class CWorkspaceAgentsPage {
 public:
  virtual ~CWorkspaceAgentsPage() = default;

  // Before storing: replace the agent list with the grid's rows (rows without
  // an IP address are left out, see RebuildAgentList) and copy the texts of
  // the read-community and write-community boxes into the settings.
  virtual void StoreAgentRows() = 0;

  // After a successful load: rebuild the grid from the agent list.
  virtual void LoadAgentRows() = 0;
};

class CWorkspaceGraphPage {
 public:
  virtual ~CWorkspaceGraphPage() = default;

  // Before storing: validate the page's fields. On failure (the polling rate
  // is not a whole number from 10 to 10000; the page shows its own message)
  // answer false and leave the monitor list alone: nothing is written.
  // Otherwise replace the monitor list with the grid's rows (see
  // RebuildMonitorList) and answer true.
  virtual bool StoreMonitorRows() = 0;

  // After a successful load: rebuild the grid from the monitor list.
  virtual void LoadMonitorRows() = 0;
};
