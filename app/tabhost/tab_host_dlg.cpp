#include "app/tabhost/tab_host_dlg.h"

#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>

#include "agents/discovery/auto_discovery_page.h"
#include "app/tabhost/page_tab_ctrl.h"
#include "browser/walk/walk_page.h"
#include "compiler/page/compiler_page.h"
#include "compiler/page/database_module_adder.h"
#include "monitor/graph/monitor_page.h"

CTabHostDlg::CTabHostDlg(QWidget* parent) : QWidget(parent), tabs_(new CPageTabCtrl(this)) {
  tabs_->setObjectName(QStringLiteral("tabCtrl"));
  connect(tabs_, &CPageTabCtrl::selectionChanging, this, &CTabHostDlg::hidePage);
  connect(tabs_, &CPageTabCtrl::selectionChanged, this, &CTabHostDlg::showPage);
  // The keys of tabbed windows, wherever the focus is in the window (the
  // tree, a page, a cell being edited): Ctrl+Tab and Ctrl+PgDn the next
  // page, Ctrl+Shift+Tab and Ctrl+PgUp the one before, as a click on its tab.
  const struct {
    QKeySequence keys;
    int step;
  } moves[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
  };
  for (const auto& move : moves) {
    auto* shortcut = new QShortcut(move.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, tabs_, [this, step = move.step] { tabs_->StepSelection(step); });
  }
}

CTabHostDlg::~CTabHostDlg() { ClosePages(); }

void CTabHostDlg::Initialise(MibSession& session, CMibTreeHost* treeHost, CMibInfoPane* infoPane) {
  if (initialised_) return;
  initialised_ = true;

  struct NewPage {
    const char* caption;
    const char* name;  // the page's object name, by which it can be found
    CTabPage* page;
  };
  // The Graph page is made first: the Agents page adds its points to it.
  // The pages are set up in tab order.
  auto* graph = new CMonitorPage(session, this, tabs_);
  auto* agents = new CAutoDiscoveryPage(graph, tabs_);
  agents->SetUp();
  auto* browser = new CWalkPage(session, infoPane, tabs_);
  browser->SetUp();
  graph->SetUp();
  auto* compiler = new CCompilerPage(session, treeHost, tabs_);
  compiler->SetUp();
  handOutModuleAdder(session, treeHost, browser, compiler);
  graph->SetModuleAdder(moduleAdder_);

  const NewPage pages[] = {{"Agents", "agentsPage", agents},
                           {"Browser", "browserPage", browser},
                           {"Graph", "graphPage", graph},
                           {"Compiler", "compilerPage", compiler}};
  for (int tab = 0; tab < 4; ++tab) {
    CTabPage* page = pages[tab].page;
    page->setObjectName(QLatin1String(pages[tab].name));
    tabs_->InsertTab(tab, tr(pages[tab].caption), page);
    page->move(kPageLeft, kPageTop);
    const bool first = tab == kAgentsTab;
    page->setVisible(first);
    page->setEnabled(first);
  }
  for (CTabPage* page : std::initializer_list<CTabPage*>{graph, browser, agents, compiler}) page->TransferInitialValues();
  tabs_->SetCurrentIndex(kAgentsTab);
  // Lay the pages out for the size the pane already has.
  resizeEvent(nullptr);
}

void CTabHostDlg::handOutModuleAdder(MibSession& session, CMibTreeHost* treeHost, CWalkPage* browser,
                                     CCompilerPage* compiler) {
  moduleAdder_ = new CDatabaseModuleAdder(session, treeHost, this);
  moduleAdder_->setObjectName(QStringLiteral("moduleAdder"));
  compiler->SetModuleAdder(moduleAdder_);
  browser->SetModuleAdder(moduleAdder_);
}

CTabPage* CTabHostDlg::Page(int tab) const { return qobject_cast<CTabPage*>(tabs_->PageAt(tab)); }

CAutoDiscoveryPage* CTabHostDlg::AgentsPage() const { return qobject_cast<CAutoDiscoveryPage*>(Page(kAgentsTab)); }

CMonitorPage* CTabHostDlg::GraphPage() const { return qobject_cast<CMonitorPage*>(Page(kGraphTab)); }

CTabPage* CTabHostDlg::CurrentPage() const { return Page(tabs_->CurrentIndex()); }

void CTabHostDlg::hidePage(int tab) {
  if (CTabPage* page = Page(tab)) {
    page->hide();
    page->setEnabled(false);
  }
}

void CTabHostDlg::showPage(int tab) {
  if (CTabPage* page = Page(tab)) {
    page->setEnabled(true);
    page->show();
  }
}

void CTabHostDlg::SelectGraphTab(int index) {
  hidePage(tabs_->CurrentIndex());
  tabs_->SetCurrentIndex(index);
  showPage(kGraphTab);
}

int CTabHostDlg::frameWidth() const { return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this); }

int CTabHostDlg::frameHeight() const { return frameWidth(); }

void CTabHostDlg::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  const int w = width();
  const int h = height();
  const int cx = frameWidth();
  const int cy = frameHeight();
  // The control starts a little in and down; it ends at the pane's right and
  // bottom edges, so its frame is seen whole.
  tabs_->setGeometry(cx / 4, cy + 10, std::max(0, w - cx / 4), std::max(0, h - (cy + 10)));
  const int pageWidth = std::max(0, w - 4 * cx);
  const int pageHeight = std::max(0, h - cy - (cy + 10) - kPageTop);
  for (int tab = 0; tab < tabs_->Count(); ++tab)
    if (CTabPage* page = Page(tab)) page->setGeometry(cx, kPageTop, pageWidth, pageHeight);
}

void CTabHostDlg::ClosePages() {
  if (!initialised_ || tabs_->Count() == 0) return;
  // A rebuild under way ends before the pages that wait for it.
  if (moduleAdder_) moduleAdder_->ShutDown();
  CTabPage* order[] = {Page(kBrowserTab), Page(kGraphTab), Page(kAgentsTab), Page(kCompilerTab)};
  const int tabOf[] = {kBrowserTab, kGraphTab, kAgentsTab, kCompilerTab};
  for (int i = 0; i < 4; ++i) {
    if (!order[i]) continue;
    order[i]->ShutDown();
    emit pageStopped(tabOf[i]);
  }
  tabs_->RemoveAll();
  for (CTabPage* page : order) delete page;
}
