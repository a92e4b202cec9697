// The main window's menus and the commands that do not touch the workspace
// document.
#include <QAction>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

#include "workspace/shell_api/command_ids.h"
#include "app/shell/dialogs/about_dlg.h"
#include "app/shell/dialogs/help_window.h"
#include "app/shell/dialogs/tree_find_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/shell/frame/window_placement.h"
#include "app/tabhost/tab_host_dlg.h"
#include "compiler/page/database_module_adder.h"
#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "res/res_paths.h"
#include "traps/trap_log_window.h"
#include "traps/trap_settings.h"
#include "workspace/shell_api/program_env.h"
#include "widgets/pages/tab_page.h"

namespace {
// How long a passing word stays in the status bar.
constexpr int kStatusMessageMs = 8000;
}  // namespace

// Menu text in, tooltip text out; a doubled ampersand, which stands for a literal "&", survives
// while single mnemonic marks are removed.
QString ToolTipOfMenuText(const QString& menuText) {
  // The menu text without its keys (after the tab), its mnemonic marks and
  // the dots that promise a dialog: "&Open...\tCtrl+O" gives "Open".
  QString tip = menuText.section(QLatin1Char('\t'), 0, 0);
  // The doubled ampersand is parked as a control character so the removal below leaves it alone:
  // "Save && Quit" becomes "Save & Quit".
  tip.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  tip.remove(QLatin1Char('&'));
  tip.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  // The keys were cut off at the tab first, so "&Open...\tCtrl+O" ends in the dots here and loses
  // them.
  if (tip.endsWith(QStringLiteral("..."))) tip.chop(3);
  return tip.trimmed();
}

// Builds one command: the id goes into the action's data, the prompt into the status tip, and the
// tooltip comes from the menu text. An empty handler leaves triggered unconnected, so the caller
// can wire toggled itself. A null menu gives a key-only command. The action belongs to the frame
// and is returned, so callers can chain setIcon.
QAction* CMainFrame::addCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                                const QKeySequence& keys, std::function<void()> handler) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setStatusTip(prompt);
  action->setToolTip(ToolTipOfMenuText(text));
  if (!keys.isEmpty()) {
    action->setShortcut(keys);
    // ApplicationShortcut lets the keys fire in any window of the application, the trap log and
    // help windows included.
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  if (handler) connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  if (menu) menu->addAction(action);
  addAction(action);  // the keys work wherever the focus is
  // A second command with the same id replaces the map entry, and Action then finds only the newer
  // one.
  actions_[id] = action;
  return action;
}

// Gives nullptr for an id that addCommand never registered, so callers must check the result.
QAction* CMainFrame::Action(int commandId) const {
  const auto found = actions_.find(commandId);
  return found == actions_.end() ? nullptr : found->second;
}

// Each menu's commands go into actions_ here, so Action, and setWhatsThisTexts through it, only
// find commands after this has run. tabHost_ is dereferenced below and must already exist.
void CMainFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  fileMenu_ = file;
  addCommand(file, ID_FILE_NEW, tr("&New\tCtrl+N"), tr("Create a new document"), QKeySequence(tr("Ctrl+N")),
             [this] { OnFileNew(); });
  addCommand(file, ID_FILE_OPEN, tr("&Open...\tCtrl+O"), tr("Open an existing document"),
             QKeySequence(tr("Ctrl+O")), [this] { OnFileOpen(); })
      ->setIcon(QIcon(QString::fromLatin1(res::kImageFileOpen)));
  addCommand(file, ID_FILE_SAVE, tr("&Save\tCtrl+S"), tr("Save the active document"), QKeySequence(tr("Ctrl+S")),
             [this] { OnFileSave(); })
      ->setIcon(QIcon(QString::fromLatin1(res::kImageFileSave)));
  addCommand(file, ID_FILE_SAVE_AS, tr("Save &As..."), tr("Save the active document with a new name"), {},
             [this] { OnFileSaveAs(); });
  file->addSeparator();
  addCommand(file, ID_FILE_PRINT_SETUP, tr("P&rint Setup..."), tr("Change the printer and printing options"), {},
             [this] { onPrintSetup(); });
  recentSeparator_ = file->addSeparator();
  // Ids run consecutively from ID_FILE_MRU_FILE1. recentActions_ keeps the same order, so action i
  // always opens entry i of the recent list.
  for (int i = 0; i < CRecentFileList::kSize; ++i) {
    QAction* recent = addCommand(file, ID_FILE_MRU_FILE1 + i, tr("Recent File"), tr("Open this document"), {},
                                 [this, i] { openRecentFile(i); });
    recentActions_.push_back(recent);
  }
  file->addSeparator();
  exitAction_ = addCommand(file, ID_APP_EXIT, tr("E&xit"), tr("Quit the application; prompts to save documents"),
                           {}, [this] { close(); });

  QMenu* view = menuBar()->addMenu(tr("&View"));
  // The toggle has no handler of its own. It is checked before the connection is made, so no
  // toggled signal reaches the lambda at start-up.
  QAction* toolbar = addCommand(view, ID_VIEW_TOOLBAR, tr("&Toolbar"), tr("Show or hide the toolbar"), {}, {});
  toolbar->setCheckable(true);
  toolbar->setChecked(true);
  connect(toolbar, &QAction::toggled, this, [this](bool on) {
    // toolBar_ may not exist yet, in which case the toggle only changes the check mark.
    if (toolBar_) toolBar_->setVisible(on);
  });
  QAction* status = addCommand(view, ID_VIEW_STATUS_BAR, tr("&Status Bar"), tr("Show or hide the status bar"), {}, {});
  status->setCheckable(true);
  status->setChecked(true);
  connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  addCommand(view, ID_VIEW_MIBINFO, tr("&MIB Information..."), tr("Show MIB Information"), {},
             [this] { OnViewMibInformation(); });
  // The trap log listens from start-up until the program ends; the menu
  // only shows it. A selected trap's definition goes to the information pane.
  auto* trapLog = new CTrapLogWindow(ProgramEnv().programDir + CTrapSettings::kFileName, true, this);
  // The trap log adds modules through the same adder as the tab host's Compiler page.
  trapLog->SetModuleAdder(tabHost_->ModuleAdder());
  connect(trapLog, &CTrapLogWindow::describeRequested, this, [this](const QString& oid) {
    if (infoPane_) infoPane_->ShowDescription(oid.toStdString());
  });
  // The lambda holds the raw pointer. This is sound because the window is parented to the frame
  // and lives as long as the frame does.
  addCommand(view, ID_VIEW_TRAP_LOG, tr("&Trap Log"), tr("Show the SNMP traps received"), {}, [this, trapLog] {
    // The window is placed only while it is hidden, so a log the operator has moved stays where it
    // is.
    if (!trapLog->isVisible()) RestoreOrPlaceBeside(trapLog, this, QStringLiteral("TrapLog"));
    trapLog->show();
    trapLog->raise();
    trapLog->activateWindow();
  });

  QMenu* tree = menuBar()->addMenu(tr("&Tree"));
  addCommand(tree, ID_TREE_SEARCH, tr("&Search..."), tr("Search MIB Tree"), {}, [this] { OnTreeSearch(); });
  tree->addSeparator();
  // These tree commands dereference treeView_ without a check, so the view must exist before any
  // of them can fire.
  addCommand(tree, ID_TREE_EXPAND_BRANCH, tr("&Expand Branch"), tr("Expand the Branch"), {},
             [this] { treeView_->ExpandBranch(); });
  addCommand(tree, ID_TREE_COLLAPSE_BRANCH, tr("&Collapse Branch"), tr("Collapse the Branch"), {},
             [this] { treeView_->CollapseBranch(); });
  tree->addSeparator();
  addCommand(tree, ID_TREE_EXPAND_ALL, tr("Expand &All"), tr("Expand the Tree"), {},
             [this] { treeView_->ExpandAll(); });
  addCommand(tree, ID_TREE_COLLAPSE_ALL, tr("C&ollapse All"), tr("Collapse the Tree"), {},
             [this] { treeView_->CollapseAll(); });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  addCommand(help, ID_HELP_GETTING_STARTED, tr("Getting &Started"), tr("Show how to get started"), {},
             [this] { ShowHelpTopic(HELP_GETTING_STARTED); });
  // Topic 0 is also what HelpTopicForEnabledPage returns when no page is enabled.
  addCommand(help, ID_HELP_FINDER, tr("&Help Topics"), tr("List Help topics"), {}, [this] { ShowHelpTopic(0); });
  help->addSeparator();
  addCommand(help, ID_APP_ABOUT, tr("&About Oidscope..."), tr("Display program information, version number and copyright"),
             {}, [this] { OnAppAbout(); })
      ->setIcon(QIcon(QString::fromLatin1(res::kImageAbout)));

  // Keys without a menu entry of their own.
  addCommand(nullptr, ID_HELP, tr("Help"), tr("Display help for current task or command"), QKeySequence(Qt::Key_F1),
             [this] { OnHelp(); });
  // Like F1 above, this is registered on the frame only; the toolbar can show it through its icon.
  addCommand(nullptr, ID_CONTEXT_HELP, tr("Help"), tr("Display help for clicked on buttons, menus and windows"),
             QKeySequence(Qt::SHIFT | Qt::Key_F1), [] { QWhatsThis::enterWhatsThisMode(); })
      ->setIcon(QIcon(QString::fromLatin1(res::kImageContextHelp)));
}

void CMainFrame::onPrintSetup() {
  // The printer is made on first use and kept, so later setups start from the settings chosen
  // before. QPageSetupDialog writes the choices into it on accept, which is why the exec result is
  // ignored.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.exec();
}

// Clears the kept search position so the next find starts afresh; the dialog then sends each find
// through OnFindNext.
void CMainFrame::OnTreeSearch() {
  search_.Reset();
  findDialog_->Restart();
}

// search_ carries the position of the last match from one call to the next.
void CMainFrame::OnFindNext(const QString& text) {
  if (treeView_->FindNextInTree(text, search_)) {
    statusBar()->clearMessage();
    return;
  }
  // Past the last match: once more from the top.
  const bool hadHit = search_.lastHit > 0;
  if (hadHit) {
    search_.lastHit = 0;
    if (treeView_->FindNextInTree(text, search_)) {
      statusBar()->showMessage(tr("Search continued from the top of the tree"), kStatusMessageMs);
      return;
    }
  }
  // When the selected item itself holds the text, it was the only match, and the message says so
  // instead of "not found". The text is passed lower-cased, as Latin-1 bytes.
  const int selected = treeView_->SelectedItem();
  const bool onlyTheSelected =
      selected >= 0 && treeView_->treeModel()->itemTextContains(selected, text.toLower().toLatin1().toStdString());
  statusBar()->showMessage(onlyTheSelected ? tr("No other item contains \"%1\"").arg(text)
                                           : tr("\"%1\" not found").arg(text),
                           kStatusMessageMs);
}

void CMainFrame::OnGoTo(const QString& text) {
  QString wanted = text.trimmed();
  // A name the box offered from the index: its module note is no part of it.
  if (const qsizetype note = wanted.indexOf(QStringLiteral(" (")); note > 0) wanted.truncate(note);
  switch (treeView_->GoTo(wanted)) {
    case CMyTreeView::GoToResult::kSelectedAfterReroot: {
      // The whole tree is shown again, and the box says so.
      QSignalBlocker quiet(mibTreeBox_);
      mibTreeBox_->setCurrentIndex(0);
      [[fallthrough]];
    }
    case CMyTreeView::GoToResult::kSelected:
      statusBar()->clearMessage();
      treeView_->setFocus();
      break;
    case CMyTreeView::GoToResult::kNotInDatabase:
      // offerModuleOfName returns true whenever it has asked the operator, whatever the answer,
      // and then no "not in the database" message is shown.
      if (offerModuleOfName(wanted)) break;
      statusBar()->showMessage(tr("\"%1\" is not in the MIB database").arg(wanted), kStatusMessageMs);
      break;
  }
}

void CMainFrame::OnViewMibInformation() {
  // Placement happens once per run; later calls show the pane where it already is.
  if (!infoPanePlaced_) {
    // Beside the main window (or where the operator left it last time),
    // not over the toolbar and the tree.
    infoPanePlaced_ = true;
    RestoreOrPlaceBeside(infoPane_, this, QStringLiteral("MibInformation"));
  }
  infoPane_->Show(true);
}

int CMainFrame::HelpTopicForEnabledPage() const {
  // Walks the tabs from kAgentsTab to kCompilerTab in index order and takes the first enabled
  // page; the loop assumes the page indices between those two are consecutive.
  for (int tab = CTabHostDlg::kAgentsTab; tab <= CTabHostDlg::kCompilerTab; ++tab) {
    const CTabPage* page = tabHost_->Page(tab);
    if (page && page->isEnabled()) return page->HelpTopic();
  }
  return 0;
}

void CMainFrame::OnHelp() { ShowHelpTopic(HelpTopicForEnabledPage()); }

void CMainFrame::ShowHelpTopic(int topic) {
  // The help window is made and placed on first use only, then reused for every topic.
  if (!helpWindow_) {
    helpWindow_ = new CHelpWindow(this);
    helpWindow_->setObjectName(QStringLiteral("helpWindow"));
    RestoreOrPlaceBeside(helpWindow_, this, QStringLiteral("Help"));
  }
  helpWindow_->ShowTopic(topic);
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(this);
  about.exec();
}
