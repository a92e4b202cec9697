// The main window: menus, toolbar with the "MIB Tree" and "Default SNMP
// Agent" boxes, status bar, and the splitter with the MIB tree on the left
// and the tab host with the four pages on the right; beside it the floating
// MIB information pane. It also carries the workspace document's File
// commands.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "workspace/shell_api/page_services.h"
#include "app/shell/frame/recent_file_list.h"
#include "workspace/tessel_doc.h"
#include "browser/tree/tree_search.h"

class CAboutDlg;
class CDefaultAgentBox;
class CGoToBox;
class CHelpWindow;
class CMibInfoPane;
class CMibTreeBox;
class CMyTreeView;
class CMySplitterWnd;
class CTabHostDlg;
class CTreeFindDialog;
class MibSession;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

// A command's tool tip from its menu text: "&Open...\tCtrl+O" gives "Open".
QString ToolTipOfMenuText(const QString& menuText);

class CMainFrame : public QMainWindow, public CMibTreeHost {
  Q_OBJECT
 public:
  // Asks the operator for a workspace file to open or to save to; an empty
  // answer means cancelled. Replaceable so that tests need no file dialog.
  using FileChooser = std::function<QString(bool forSaving, const QString& suggestedName)>;

  // Builds the whole window: reads the settings, finds the local host and
  // starts its probe (its row comes when the probe answers), reads the
  // compiled-MIB lists, opens "user.bin" in the session,
  // creates the panes, the toolbar and the status bar. The session outlives
  // the window; the tree and the pages work with it.
  explicit CMainFrame(MibSession& session, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The first initial update of the tree: fills it, shows module 1 and
  // selects entry 1 in the "MIB Tree" box.
  void InitialUpdate();

  // ---- workspace document ----
  void OnFileNew();
  bool OpenDocumentFile(const QString& path);
  bool OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  // Asks whether to save the workspace; false when the operator cancelled
  // (or a wanted save did not happen).
  bool SaveModified();
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  QString DocumentPath() const { return docPath_; }
  QString DocumentTitle() const;
  CRecentFileList& RecentFiles() { return recentFiles_; }

  // ---- commands ----
  QAction* Action(int commandId) const;
  void OnMibTreeBoxClosed();
  void OnTreeSearch();
  void OnFindNext(const QString& text);
  // The "Go to" box: selects the object the text names, or says in the
  // status bar that the database has no such object.
  void OnGoTo(const QString& text);
  // The names the "Go to" box offers: the database's, and those of every
  // compiled module of the MIB folder that the database lacks, written
  // "hrSystemUptime (HOST-RESOURCES-MIB, not in this database)".
  static QStringList GoToNames();
  void OnViewMibInformation();
  void OnHelp();
  void ShowHelpTopic(int topic);
  int HelpTopicForEnabledPage() const;
  void OnAppAbout();

  // ---- CMibTreeHost ----
  void FillMibTreeBox() override;
  void CollapseMibTree() override;
  void RebuildMibTreeOnRoot() override;

  // Closes without the question about saving (timing runs).
  void CloseWithoutAsking();

  CMyTreeView* TreeView() const { return treeView_; }
  CTabHostDlg* TabHost() const { return tabHost_; }
  TreeSearchState& SearchState() { return search_; }

 signals:
  // The window has been shown and painted for the first time.
  void firstShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A name the database lacks that a compiled module of the MIB folder
  // defines: the operator is offered to add the module to the database, and
  // after the rebuild the box goes to the name. False when the index does
  // not name it either.
  bool offerModuleOfName(const QString& name);
  void connectModuleAdder();
  QString goToAfterRebuild_;

  // Construction steps.
  void createClientArea();
  void loadSettings();
  void findLocalHost();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void addLocalHostAgent();
  void loadMibDatabaseAtStartUp();
  void setWhatsThisTexts();
  void showSelectedObject(const QString& oidText);
  void showDefinitionsReport();
  // Keeps the places of the windows and the splitter for the next run.
  void saveWindowLayout();

  // Menu helpers (main_frame_menus.cpp).
  QAction* addCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                      const QKeySequence& keys, std::function<void()> handler);
  void updateRecentFileMenu();
  void updateTitle();
  void openRecentFile(int index);
  bool saveTo(const QString& path);
  void onPrintSetup();

  MibSession& session_;
  CTesselDoc doc_;
  QString docPath_;
  CRecentFileList recentFiles_;
  FileChooser chooseFile_;
  std::map<int, QAction*> actions_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  QAction* exitAction_ = nullptr;
  std::vector<QAction*> recentActions_;

  CMySplitterWnd* splitter_ = nullptr;
  CMyTreeView* treeView_ = nullptr;
  CTabHostDlg* tabHost_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  CMibTreeBox* mibTreeBox_ = nullptr;
  CDefaultAgentBox* agentBox_ = nullptr;
  CGoToBox* goToBox_ = nullptr;
  QLabel* objectPane_ = nullptr;
  bool infoPanePlaced_ = false;
  CMibInfoPane* infoPane_ = nullptr;
  CTreeFindDialog* findDialog_ = nullptr;
  CHelpWindow* helpWindow_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  TreeSearchState search_;
  bool closing_ = false;
  bool askOnClose_ = true;
  bool shownOnce_ = false;
};
