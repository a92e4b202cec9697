// The short texts that context help (Shift+F1, or the toolbar's "?" button,
// then a click) shows for the main window's own controls. The pages give
// their own controls texts; a click on a page control without one shows the
// text of the tab host, which the click reaches next.
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/info/mib_info_pane.h"
#include "workspace/shell_api/command_ids.h"

// Needs the toolbar boxes, toolBar_, objectPane_ and tabHost_ to exist. It must also run after
// createMenus, because the command texts are attached through Action.
void CMainFrame::setWhatsThisTexts() {
  mibTreeBox_->setWhatsThis(
      tr("<b>MIB Tree</b><p>Choose a MIB module to see only the part of the tree that it defines, or "
         "<i>Root</i> for the whole tree of the current MIB database.</p>"));
  agentBox_->setWhatsThis(
      tr("<b>Default SNMP Agent</b><p>The agent that the Browser page walks and that Graph MIB Variable "
         "uses. Agents are made default on the Agents page (Set As Default); the box keeps the last four.</p>"));
  toolBar_->setWhatsThis(tr("<b>Toolbar</b><p>The MIB Tree box, Open and Save of the workspace, the Default "
                            "SNMP Agent box, About, context help and the Go to box.</p>"));
  statusBar()->setWhatsThis(
      tr("<b>Status bar</b><p>Says what a menu entry or button does while it is highlighted, shows the "
         "numeric identifier and the full name of the object selected in the MIB tree, and whether Caps "
         "Lock (CAPS), Num Lock (NUM) and Scroll Lock (SCRL) are on.</p>"));
  // The object pane shares the status bar's text, so it must be assigned after the status bar's
  // text is set just above.
  objectPane_->setWhatsThis(statusBar()->whatsThis());
  tabHost_->setWhatsThis(
      tr("<b>Pages</b><p><i>Agents</i>: the agents of the workspace, discovery and status. <i>Browser</i>: "
         "walk, get and set the variables of the default agent below the selected tree object. "
         "<i>Graph</i>: live graphs of variables. <i>Compiler</i>: compile MIB modules into the MIB "
         "databases. F1 opens the help page of the page shown.</p>"));

  // Commands missing from this table get no text here: Print Setup, the recent files, Exit, the
  // View toggles, the trap log and the help entries.
  const struct {
    int id;
    const char* text;
  } commands[] = {
      {ID_FILE_NEW, "Starts a new, unnamed workspace."},
      {ID_FILE_OPEN, "Opens a workspace file (.mgt): its agents and graphed variables replace the pages' lists."},
      {ID_FILE_SAVE, "Saves the agents and graphed variables of the pages in the workspace file."},
      {ID_FILE_SAVE_AS, "Saves the workspace under a new name."},
      {ID_VIEW_MIBINFO, "Shows the MIB Information window with the definition of the selected object."},
      {ID_TREE_SEARCH, "Finds the next tree item whose name contains a text."},
      {ID_TREE_EXPAND_BRANCH, "Opens the selected item and everything below it."},
      {ID_TREE_COLLAPSE_BRANCH, "Closes the selected item and everything below it."},
      {ID_TREE_EXPAND_ALL, "Opens the whole tree."},
      {ID_TREE_COLLAPSE_ALL, "Closes the whole tree."},
      {ID_APP_ABOUT, "Shows the program's version."},
      {ID_CONTEXT_HELP, "Click this, then a control of the window, to read what the control does."},
  };
  // An id that Action does not find is skipped instead of dereferenced.
  for (const auto& c : commands)
    if (QAction* action = Action(c.id)) action->setWhatsThis(tr(c.text));
}
