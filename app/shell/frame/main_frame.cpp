#include "app/shell/frame/main_frame.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "agents/discovery/auto_discovery_page.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/shell_api/window_layout.h"
#include "app/shell/dialogs/help_window.h"
#include "app/shell/dialogs/tree_find_dialog.h"
#include "app/shell/frame/goto_box.h"
#include "app/shell/frame/lock_indicators.h"
#include "app/shell/frame/my_splitter_wnd.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/shell/frame/window_placement.h"
#include "app/tabhost/tab_host_dlg.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"
#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "compiler/lists/int_list_doc.h"
#include "mibdb/db/mib.h"
#include "monitor/graph/monitor_page.h"
#include "mibdb/defs/definition_store.h"
#include "platform/messages/message_service.h"
#include "res/res_paths.h"
#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "workspace/mib_session/mib_session.h"

CMainFrame::CMainFrame(MibSession& session, QWidget* parent) : QMainWindow(parent), session_(session) {
  setWindowIcon(QIcon(QString::fromLatin1(res::kImageProgram)));
  WindowLayout().Load(ProgramEnv().layoutPath);
  createClientArea();
  createMenus();
  createToolBar();
  FillMibTreeBox();
  createStatusBar();
  infoPane_->SetFocusTarget(treeView_);
  infoPane_->Show(false);
  findDialog_ = new CTreeFindDialog(this);
  findDialog_->setObjectName(QStringLiteral("findDialog"));
  connect(findDialog_, &CTreeFindDialog::findNext, this, &CMainFrame::OnFindNext);
  doc_.SetPages(tabHost_->AgentsPage(), tabHost_->GraphPage());
  recentFiles_.Load();
  updateRecentFileMenu();
  updateTitle();
  setWhatsThisTexts();
  // Where the operator left the window and the splitter, else the first
  // size with the tree a third of the width.
  if (!restoreGeometry(WindowLayout().Value(QStringLiteral("MainWindow")))) resize(900, 620);
  splitter_->RestoreSizes(WindowLayout().Value(QStringLiteral("Splitter")));
}

CMainFrame::~CMainFrame() {
  if (mibTreeBox_) mibTreeBox_->disconnect(this);
  if (tabHost_) tabHost_->ClosePages();
}

void CMainFrame::createClientArea() {
  loadSettings();
  findLocalHost();
  const DocResult lists = IntListDoc().LoadAtStartUp(ProgramEnv().intFilesPath, ProgramEnv().mibFolder);
  if (!lists.message.empty())
    MessageService::instance().show(lists.message, MessageIcon::Exclamation, MessageButtons::Ok);
  loadMibDatabaseAtStartUp();
  // The floating pane the tree and the Browser page describe objects in.
  infoPane_ = new CMibInfoPane(this);
  infoPane_->setObjectName(QStringLiteral("infoPane"));
  splitter_ = new CMySplitterWnd(session_, infoPane_, this);
  splitter_->setObjectName(QStringLiteral("splitter"));
  treeView_ = splitter_->TreeView();
  tabHost_ = splitter_->TabHost();
  setCentralWidget(splitter_);
  tabHost_->Initialise(session_, this, infoPane_);
  connectModuleAdder();
  connect(treeView_, &CMyTreeView::treeRebuiltAfterReload, this, &CMainFrame::FillMibTreeBox);
  connect(treeView_, &CMyTreeView::objectSelected, this, &CMainFrame::showSelectedObject);
  connect(treeView_, &CMyTreeView::graphVariableRequested, this, [this](const CSNMPAgent& agent) {
    if (CMonitorPage* graph = tabHost_->GraphPage()) graph->AddMonitoredVariable(agent, CGraphEntry::kFromMibTree);
  });
}

void CMainFrame::loadMibDatabaseAtStartUp() {
  const int result = session_.Open(MibSession::kStartDatabaseFile);
  if (result == MIB_OK) return;
  // Said once, here: the tree stays empty, and the operator learns why.
  const std::string& path = ProgramEnv().mibDatabasePath;
  std::string why;
  if (result == MIB_NOT_DATABASE)
    why = "it is not a MIB database";
  else if (!QFileInfo::exists(QString::fromStdString(path)))
    why = "the file does not exist";
  else
    why = "the file cannot be read or is damaged";
  MessageService::instance().show("The MIB database " + path + " cannot be opened: " + why +
                                      ". The MIB tree stays empty until a database is loaded on the Compiler page.",
                                  MessageIcon::Exclamation, MessageButtons::Ok);
}

void CMainFrame::showSelectedObject(const QString& oidText) {
  const QString name = CMyTreeView::FullNameOf(oidText.toStdString());
  objectPane_->setText(name.isEmpty() ? oidText : oidText + QStringLiteral("   ") + name);
}

void CMainFrame::loadSettings() {
  // A missing file gives the defaults without a word; a damaged or unreadable
  // one is reported.
  const DocResult settings = SettingDoc().LoadAtStartUp(ProgramEnv().settingsPath);
  if (!settings.message.empty())
    MessageService::instance().show(settings.message, MessageIcon::Exclamation, MessageButtons::Ok);
}

void CMainFrame::findLocalHost() {
  CProgramEnv& env = ProgramEnv();
  // The versions agents were found to speak; from here on a new agent is
  // asked in version 2c first, the local host's probe included.
  CAgentVersions::Instance().Load(env.programDir + CAgentVersions::kFileName);
  // The version-3 users given to agents; a damaged file is said once and
  // ignored (it is replaced when a user is next given).
  const std::string users = env.programDir + CAgentUsers::kFileName;
  if (!CAgentUsers::Instance().Load(users))
    MessageService::instance().show("The SNMPv3 users file " + users +
                                        " cannot be read or is damaged. It is ignored: agents are asked without "
                                        "their SNMPv3 users until they are given again.",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
  // Whether it answers SNMP is learnt off the GUI thread (addLocalHostAgent).
  env.localSnmp = 0;
  FindLocalHost(env);
}

void CMainFrame::FillMibTreeBox() {
  QSignalBlocker quiet(mibTreeBox_);
  mibTreeBox_->clear();
  mibTreeBox_->addItem(QStringLiteral("Root"));
  {
    MibLockGuard lock(mib_lock());
    for (int index = 1;; ++index) {
      const char* name = mib_module_name(index);
      if (!name) break;
      mibTreeBox_->addItem(QString::fromLatin1(name));
    }
  }
  mibTreeBox_->setCurrentIndex(0);
  if (goToBox_) goToBox_->NamesChanged();
}

void CMainFrame::CollapseMibTree() { treeView_->CollapseTopItem(); }

void CMainFrame::RebuildMibTreeOnRoot() {
  MibLockGuard lock(mib_lock());
  treeView_->RerootByModule(mib_root(), 0);
}

void CMainFrame::createToolBar() {
  toolBar_ = new QToolBar(tr("Toolbar"), this);
  toolBar_->setObjectName(QStringLiteral("mainToolBar"));
  toolBar_->setIconSize(QSize(16, 15));
  mibTreeBox_ = new CMibTreeBox(toolBar_);
  connect(mibTreeBox_, &CMibTreeBox::listClosed, this, &CMainFrame::OnMibTreeBoxClosed);
  agentBox_ = new CDefaultAgentBox(toolBar_);
  toolBar_->addWidget(mibTreeBox_);
  toolBar_->addSeparator();
  toolBar_->addAction(Action(ID_FILE_OPEN));
  toolBar_->addAction(Action(ID_FILE_SAVE));
  toolBar_->addSeparator();
  toolBar_->addWidget(agentBox_);
  toolBar_->addSeparator();
  toolBar_->addAction(Action(ID_APP_ABOUT));
  toolBar_->addAction(Action(ID_CONTEXT_HELP));
  toolBar_->addSeparator();
  goToBox_ = new CGoToBox(toolBar_);
  goToBox_->SetNameSource(&CMainFrame::GoToNames);
  connect(goToBox_, &CGoToBox::goTo, this, &CMainFrame::OnGoTo);
  toolBar_->addWidget(goToBox_);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  addLocalHostAgent();
}

void CMainFrame::addLocalHostAgent() {
  const CProgramEnv& env = ProgramEnv();
  PendingAgent().Update([&env](CSNMPAgent& agent) {
    agent.m_strIPAddress = env.localIPAddress;
    agent.m_strHostName = env.localHostName;
    agent.m_nSNMP = 0;  // until the probe answers
    agent.m_strReadCommunity = "public";
    agent.m_strWriteCommunity = "public";
  });
  CAutoDiscoveryPage* agents = tabHost_->AgentsPage();
  if (!agents) return;
  // The window does not wait for the local agent: its row, and its place as
  // the default agent, come when the probe has answered.
  connect(agents, &CAutoDiscoveryPage::localHostProbed, this, [](const CSNMPAgent& local) {
    ProgramEnv().localSnmp = local.m_nSNMP == 1 ? 1 : 0;
    PendingAgent().Update([&local](CSNMPAgent& agent) {
      if (agent.m_strIPAddress == local.m_strIPAddress) agent.m_nSNMP = local.m_nSNMP;
    });
  });
  agents->StartLocalHostProbe(env.localIPAddress, env.localHostName);
}

void CMainFrame::createStatusBar() {
  QStatusBar* bar = statusBar();
  // The message pane says "Ready" whenever no prompt is shown.
  connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) {
    if (text.isEmpty()) bar->showMessage(tr("Ready"));
  });
  bar->showMessage(tr("Ready"));
  // Said when the start-up database's definitions file has been read (a
  // switch begun meanwhile says it for its own database when it ends).
  connect(&session_, &MibSession::definitionsRead, this, [this] {
    if (!session_.SwitchInProgress()) showDefinitionsReport();
  });
  connect(&session_, &MibSession::switched, this, &CMainFrame::showDefinitionsReport);
  objectPane_ = new QLabel(bar);
  objectPane_->setObjectName(QStringLiteral("selectedObject"));
  objectPane_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bar->addPermanentWidget(objectPane_);
  new CLockIndicators(bar);
}

void CMainFrame::showDefinitionsReport() {
  // Trouble with the definitions file beside the database is said once, where
  // it does not stop the operator: the database is used without the file.
  const std::string report = TakeDefinitionFileReport();
  if (!report.empty()) statusBar()->showMessage(QString::fromStdString(report));
}

void CMainFrame::InitialUpdate() {
  treeView_->OnInitialUpdate();
  QSignalBlocker quiet(mibTreeBox_);
  if (mibTreeBox_->count() > 1) mibTreeBox_->setCurrentIndex(1);
}

void CMainFrame::OnMibTreeBoxClosed() {
  if (session_.SwitchInProgress()) return;
  // A database reloaded behind our back has other modules than the box shows:
  // the tree goes back to its root and the box is filled again.
  if (treeView_->RebuildIfReloaded()) return;
  const int module = mibTreeBox_->currentIndex();
  if (module < 0) return;
  treeView_->CollapseTopItem();
  MibLockGuard lock(mib_lock());
  treeView_->RerootByModule(mib_root(), module);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // The workspace is never marked modified by editing: closing marks it, so
  // the operator is always asked whether to save it.
  if (askOnClose_ && !SaveModified()) {
    event->ignore();
    return;
  }
  closing_ = true;
  saveWindowLayout();
  findDialog_->close();
  if (helpWindow_) helpWindow_->close();
  infoPane_->hide();
  tabHost_->ClosePages();
  event->accept();
}

void CMainFrame::saveWindowLayout() {
  RememberPlace(this, QStringLiteral("MainWindow"));
  WindowLayout().SetValue(QStringLiteral("Splitter"), splitter_->saveState());
  if (infoPanePlaced_) RememberPlace(infoPane_, QStringLiteral("MibInformation"));
  if (helpWindow_) RememberPlace(helpWindow_, QStringLiteral("Help"));
  std::string error;
  if (!WindowLayout().Save(ProgramEnv().layoutPath, error))
    MessageService::instance().show("The window layout cannot be saved: " + error + ".", MessageIcon::Exclamation,
                                    MessageButtons::Ok);
}

void CMainFrame::CloseWithoutAsking() {
  askOnClose_ = false;
  close();
}

bool CMainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::Paint && !shownOnce_) {
    shownOnce_ = true;
    emit firstShown();
  }
  return handled;
}
