// The right pane of the main window: the four working pages under one tab
// control. Only the page of the selected tab is visible and enabled; the
// pages are created once and live as long as the main window.
#pragma once

#include <QWidget>

#include "workspace/shell_api/page_services.h"

class CAutoDiscoveryPage;
class CCompilerPage;
class CWalkPage;
class CDatabaseModuleAdder;
class CMibInfoPane;
class CMonitorPage;
class CPageTabCtrl;
class CTabPage;
class MibSession;

class CTabHostDlg : public QWidget, public CPageHost {
  Q_OBJECT
 public:
  enum Tab { kAgentsTab = 0, kBrowserTab = 1, kGraphTab = 2, kCompilerTab = 3 };
  // Where a page lies inside the tab control when it is created.
  static constexpr int kPageLeft = 10;
  static constexpr int kPageTop = 30;

  explicit CTabHostDlg(QWidget* parent = nullptr);
  ~CTabHostDlg() override;

  // Creates the four pages, handing each the services it needs (this host,
  // the Graph page as graph entry, the tree host, the MIB session and the
  // MIB information pane), sets them up and selects the Agents tab. Only the
  // first call does anything. The pages are named "agentsPage",
  // "browserPage", "graphPage" and "compilerPage".
  void Initialise(MibSession& session, CMibTreeHost* treeHost = nullptr, CMibInfoPane* infoPane = nullptr);

  void SelectGraphTab(int index) override;
  CTabPage* CurrentPage() const override;
  CTabPage* Page(int tab) const;
  // The pages the main window's document and tree work with (null once the
  // pages are closed).
  CAutoDiscoveryPage* AgentsPage() const;
  CMonitorPage* GraphPage() const;
  // "Add MODULE to the Database", handed to the pages (null before
  // Initialise).
  CDatabaseModuleAdder* ModuleAdder() const { return moduleAdder_; }

  // Stops the pages, then destroys them, each in the order Browser, Graph,
  // Agents, Compiler. Called when the main window goes away.
  void ClosePages();

 signals:
  // A page has been asked to stop its work (ClosePages).
  void pageStopped(int tab);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void handOutModuleAdder(MibSession& session, CMibTreeHost* treeHost, CWalkPage* browser, CCompilerPage* compiler);
  void hidePage(int tab);
  void showPage(int tab);
  int frameWidth() const;
  int frameHeight() const;

  CPageTabCtrl* tabs_;
  bool initialised_ = false;
  CDatabaseModuleAdder* moduleAdder_ = nullptr;
};
