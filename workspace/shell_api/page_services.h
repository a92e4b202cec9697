// What the pages ask of the parts of the main window around them. The tab
// host hands each page the services it needs when it creates it: the page
// host (itself), the graph entry (the Graph page), the tree host (the main
// frame) and the MIB session (workspace/mib_session). Only interfaces here,
// so that no page includes another page's header.
#pragma once

#include <string>

class CSNMPAgent;
class CTabPage;

// What the pages ask of the tab host that holds them.
class CPageHost {
 public:
  virtual ~CPageHost() = default;
  // Hides and disables the current page, selects the tab at index and shows
  // and enables its page (the Graph page's list passes 2).
  virtual void SelectGraphTab(int index) = 0;
  // The page of the selected tab.
  virtual CTabPage* CurrentPage() const = 0;
};

// What the pages ask of the main frame about the MIB tree. Loading a
// database is the MIB session's work; these rebuild what shows it.
class CMibTreeHost {
 public:
  virtual ~CMibTreeHost() = default;
  // Refills the "MIB Tree" box from the loaded database and selects "Root".
  virtual void FillMibTreeBox() = 0;
  // Collapses the tree's top item (before the database under it is switched).
  virtual void CollapseMibTree() = 0;
  // Rebuilds the tree on the root of the loaded database, top item "Root".
  virtual void RebuildMibTreeOnRoot() = 0;
};

// What the Agents page and the main window's tree ask of the Graph page: add
// a point for an agent.
class CGraphEntry {
 public:
  // Modes of AddMonitoredVariable.
  enum AddMode { kFromMibTree = 0, kNetworkPerformance = 1 };
  virtual ~CGraphEntry() = default;
  // Adds a point for the agent: the MIB variable selected in the tree, or
  // the agent's network performance. Gives whether a row was added.
  // (The Graph page reads the agent off the GUI thread: true there means the
  // variable was accepted; its row follows when the agent answers.)
  virtual bool AddMonitoredVariable(const CSNMPAgent& agent, int mode) = 0;
};

// What the pages ask of the main window for a variable whose object the
// current database lacks while a compiled module of the MIB folder defines
// it: "Add MODULE to the Database".
class CMibModuleAdder {
 public:
  virtual ~CMibModuleAdder() = default;
  // Adds the module and what it imports to the current database's list,
  // rebuilds the database and loads it again as the Compiler page's Save
  // does. Returns at once; the session's switched() tells of the reload.
  // False (the operator is told why) when nothing was started.
  virtual bool AddModuleToDatabase(const std::string& module) = 0;
  // A rebuild started here has not ended yet.
  virtual bool IsBusy() const = 0;
};

// The text of the menu item that offers it: "Add IF-MIB to the Database".
inline std::string AddModuleMenuText(const std::string& module) { return "Add " + module + " to the Database"; }
