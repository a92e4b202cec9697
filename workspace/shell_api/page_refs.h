// Process-wide references through which the parts of the main window reach
// each other: the tab host with its four pages, the MIB information pane and
// the main frame's MIB services. Each is set by whoever creates the object
// and cleared when it goes away; a null reference means "not there (yet)".
//
// Only forward declarations here: a caller includes the header of the class
// it uses and links its library.
#pragma once

#include <string>

class CSNMPAgent;
class CTabPage;
class CAutoDiscoveryPage;
class CWalkPage;
class CMonitorPage;
class CCompilerPage;
class CMibInfoPane;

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

// What the pages ask of the main frame about the MIB database and its tree.
class CMibTreeHost {
 public:
  virtual ~CMibTreeHost() = default;
  // Loads programDir + file as the current database (the caller sets
  // MibSwitchInProgress around the switch); returns the library's code.
  // It touches only the library (under its lock) and the program's database
  // path, so a page may run it on a worker thread while the window stays live.
  virtual int LoadMibDatabase(const std::string& file) = 0;
  // Refills the "MIB Tree" box from the loaded database and selects "Root".
  virtual void FillMibTreeBox() = 0;
  // Collapses the tree's top item (before the database under it is switched).
  virtual void CollapseMibTree() = 0;
  // Rebuilds the tree on the root of the loaded database, top item "Root".
  virtual void RebuildMibTreeOnRoot() = 0;
};

// What the tree view and the Agents page ask of the Graph page: add a point
// for an agent. Reached through TheGraphEntry, so that no page includes
// another page's header.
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

extern CPageHost* TheTabHost;
extern bool PagesCreated;
extern CAutoDiscoveryPage* TheAgentsPage;
extern CWalkPage* TheWalkPage;
extern CMonitorPage* TheMonitorPage;
extern CCompilerPage* TheCompilerPage;
extern CMibInfoPane* TheMibInfoPane;
extern CMibTreeHost* TheMibTreeHost;
extern CGraphEntry* TheGraphEntry;
