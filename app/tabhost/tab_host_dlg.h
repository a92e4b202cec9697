// The right pane of the main window: the four working pages under one tab
// control. Only the page of the selected tab is visible and enabled; the
// pages are created once and live as long as the main window.
#pragma once

#include <QWidget>

#include "workspace/shell_api/page_refs.h"

class CPageTabCtrl;
class CTabPage;

class CTabHostDlg : public QWidget, public CPageHost {
  Q_OBJECT
 public:
  enum Tab { kAgentsTab = 0, kBrowserTab = 1, kGraphTab = 2, kCompilerTab = 3 };
  // Where a page lies inside the tab control when it is created.
  static constexpr int kPageLeft = 10;
  static constexpr int kPageTop = 30;

  explicit CTabHostDlg(QWidget* parent = nullptr);
  ~CTabHostDlg() override;

  // Creates the four pages, sets their process-wide references, sets them up
  // and selects the Agents tab. Only the first call does anything.
  void Initialise();

  void SelectGraphTab(int index) override;
  CTabPage* CurrentPage() const override;
  CTabPage* Page(int tab) const;
  CPageTabCtrl* TabCtrl() const { return tabs_; }

  // Stops the pages, then destroys them, each in the order Browser, Graph,
  // Agents, Compiler. Called when the main window goes away.
  void ClosePages();

 signals:
  // A page has been asked to stop its work (ClosePages).
  void pageStopped(int tab);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void hidePage(int tab);
  void showPage(int tab);
  int frameWidth() const;
  int frameHeight() const;

  CPageTabCtrl* tabs_;
  bool initialised_ = false;
};
