#include "agents/discovery/auto_discovery_page.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "agents/discovery/discovery_steps.h"
#include "agents/discovery/status_monitor.h"
#include "agents/discovery/sweep_thread.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/hostinfo/host_info_dlg.h"
#include "agents/model/agent_list_model.h"
#include "platform/messages/message_service.h"
#include "platform/worker/background_calls.h"
#include "platform/worker/worker_mailbox.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"

namespace {
constexpr int kMargin = 6;
constexpr int kFieldsHeight = 96;
constexpr int kAddressLength = 15;

// The status monitor's answers on their way to the GUI thread: the first
// answer into an empty inbox posts its emptying, the ones that come before
// that runs ride along, so a burst of answers (every answering row of a
// cycle comes at once) costs the GUI thread one pass over the list, not one
// event per row.
struct StatusAnswerInbox {
  std::mutex mutex;
  std::vector<CAgentStatusAnswer> answers;

  // True when the caller must post the emptying.
  bool put(CAgentStatusAnswer answer) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(answer));
    return answers.size() == 1;
  }
  std::vector<CAgentStatusAnswer> take() {
    std::lock_guard lock(mutex);
    return std::exchange(answers, {});
  }
};

std::chrono::milliseconds millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
}

}  // namespace

CAutoDiscoveryPage::CAutoDiscoveryPage(CGraphEntry* graphEntry, QWidget* parent)
    : CTabPage(parent),
      graphEntry_(graphEntry),
      model_(new CAgentListModel(this)),
      timings_(DefaultDiscoveryTimings()),
      results_(new QObject(this)),
      mailbox_(worker::WorkerMailbox::For(results_)),
      status_(std::make_unique<CStatusMonitor>()),
      discoveries_(std::make_unique<worker::BackgroundCalls>(results_)) {
  fields_ = new QWidget(this);
  auto* rows = new QVBoxLayout(fields_);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  rows->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  rows->addLayout(buttons);
  // The communities are stored texts: no limit below the stored files' own
  // (the line editor's default of 32767 would cut a longer one at start-up).
  auto edit = [this](int maxLength, const QString& help) {
    auto* box = new QLineEdit(fields_);
    box->setMaxLength(maxLength > 0 ? maxLength : std::numeric_limits<int>::max());
    box->setWhatsThis(help);
    return box;
  };
  startAddress_ = edit(kAddressLength, tr("First address of the sweep: a dotted IPv4 address or a host name. The "
                                          "sweep keeps its first three octets."));
  endAddress_ = edit(kAddressLength, tr("Last address of the sweep; only its last octet is used."));
  readCommunity_ = edit(0, tr("Read community used to probe the hosts that the sweep finds or that you add."));
  writeCommunity_ = edit(0, tr("Write community stored with the agents that the sweep finds or that you add."));
  grid->addWidget(new QLabel(tr("Start IP Address:"), fields_), 0, 0);
  grid->addWidget(startAddress_, 0, 1);
  grid->addWidget(new QLabel(tr("End IP Address:"), fields_), 1, 0);
  grid->addWidget(endAddress_, 1, 1);
  grid->addWidget(new QLabel(tr("Read Community:"), fields_), 0, 2);
  grid->addWidget(readCommunity_, 0, 3);
  grid->addWidget(new QLabel(tr("Write Community:"), fields_), 1, 2);
  grid->addWidget(writeCommunity_, 1, 3);
  auto button = [this](const QString& text, const QString& help) {
    auto* b = new QPushButton(text, fields_);
    b->setWhatsThis(help);
    return b;
  };
  start_ = button(tr("&Start"), tr("Pings every address of the range and adds each host that answers and has a "
                                   "name to the list."));
  stop_ = button(tr("Sto&p"), tr("Stops the running sweep."));
  locate_ = button(tr("&Locate..."), tr("Looks a host up and sets the sweep range to its network."));
  add_ = button(tr("&Add..."), tr("Looks a host up by name or address and adds it to the list."));
  print_ = button(tr("&Print"), tr("Prints the agent list."));
  remove_ = button(tr("&Remove"), tr("Removes the selected agents from the list."));
  for (QPushButton* b : {start_, stop_, locate_, add_, print_, remove_}) buttons->addWidget(b);
  buttons->addStretch(1);
  animation_ = new CAnimateCtrl(fields_);
  animation_->setWhatsThis(tr("Moves while a sweep runs."));
  grid->addWidget(animation_, 0, 6, 2, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(tr("Discovered:"), fields_), 0, 4);
  discovered_ = new QLabel(fields_);
  discovered_->setWhatsThis(tr("Number of agents in the list."));
  grid->addWidget(discovered_, 0, 5);
  grid->addWidget(new QLabel(tr("OffLine:"), fields_), 1, 4);
  offline_ = new QLabel(fields_);
  offline_->setWhatsThis(tr("Number of monitored agents that did not answer in the last status cycle."));
  grid->addWidget(offline_, 1, 5);
  // The fields keep their natural widths; what is left goes to the right.
  grid->setColumnStretch(7, 1);
  // The controls go by the names of their roles (findChild).
  startAddress_->setObjectName(QStringLiteral("startAddressBox"));
  endAddress_->setObjectName(QStringLiteral("endAddressBox"));
  readCommunity_->setObjectName(QStringLiteral("readCommunityBox"));
  writeCommunity_->setObjectName(QStringLiteral("writeCommunityBox"));
  start_->setObjectName(QStringLiteral("startButton"));
  stop_->setObjectName(QStringLiteral("stopButton"));
  locate_->setObjectName(QStringLiteral("locateButton"));
  add_->setObjectName(QStringLiteral("addButton"));
  print_->setObjectName(QStringLiteral("printButton"));
  remove_->setObjectName(QStringLiteral("removeButton"));
  discovered_->setObjectName(QStringLiteral("discoveredField"));
  offline_->setObjectName(QStringLiteral("offLineField"));
  animation_->setObjectName(QStringLiteral("animation"));
  model_->setObjectName(QStringLiteral("model"));
  for (QLineEdit* box : {startAddress_, endAddress_})
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 12);
  for (QLineEdit* box : {readCommunity_, writeCommunity_})
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("private")) + 12);
  discovered_->setMinimumWidth(discovered_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));

  grid_ = new CAgentGrid(model_, this);
  grid_->setObjectName(QStringLiteral("agentGrid"));
  grid_->setWhatsThis(tr("The agents of the workspace. The Status column shows whether each monitored agent "
                         "answers pings; right-click a row or a heading for its commands."));
  grid_->SetUpColumns();
  connect(grid_, &CAgentGrid::setAsDefaultRequested, this, &CAutoDiscoveryPage::SetAsDefault);
  connect(grid_, &CAgentGrid::removeRequested, this, &CAutoDiscoveryPage::RemoveSelectedRows);
  connect(grid_, &CAgentGrid::graphRequested, this, &CAutoDiscoveryPage::GraphRow);
  connect(grid_, &CAgentGrid::telnetRequested, this, &CAutoDiscoveryPage::TelnetRow);
  connect(grid_, &CAgentGrid::discoverRequested, this, &CAutoDiscoveryPage::DiscoverRow);
  connect(grid_, &CAgentGrid::pauseRequested, this, &CAutoDiscoveryPage::Pause);
  connect(grid_, &CAgentGrid::resumeRequested, this, &CAutoDiscoveryPage::Resume);
  connect(grid_, &CAgentGrid::allMonitoringRequested, this, &CAutoDiscoveryPage::TurnAllMonitoring);
  connect(grid_, &CAgentGrid::agentVersionChosen, this, &CAutoDiscoveryPage::SetAgentVersion);

  // The count and the status monitor's copy of the rows follow the model.
  for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(model_, changed, this, [this] {
      showCount();
      publishStatusTargets();
    });
  }
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    showCount();
    publishStatusTargets();
  });
  connect(model_, &QAbstractItemModel::layoutChanged, this, &CAutoDiscoveryPage::publishStatusTargets);
  connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    if (from.column() <= kColAddress && to.column() >= kColMonitor) publishStatusTargets();
    // The default agent's communities follow its row.
    if (from.column() <= kColWrite && to.column() >= kColRead)
      for (int row = from.row(); row <= to.row(); ++row) DefaultAgents().FollowAgentRow(model_->Agent(row));
  });

  stopBound_ = new QTimer(this);
  stopBound_->setSingleShot(true);
  connect(stopBound_, &QTimer::timeout, this, &CAutoDiscoveryPage::returnToIdle);
  connect(start_, &QPushButton::clicked, this, &CAutoDiscoveryPage::onStart);
  connect(stop_, &QPushButton::clicked, this, &CAutoDiscoveryPage::onStop);
  connect(locate_, &QPushButton::clicked, this, &CAutoDiscoveryPage::onLocate);
  connect(add_, &QPushButton::clicked, this, &CAutoDiscoveryPage::onAdd);
  connect(print_, &QPushButton::clicked, this, &CAutoDiscoveryPage::onPrint);
  connect(remove_, &QPushButton::clicked, this, &CAutoDiscoveryPage::RemoveSelectedRows);
  updateWidgets();
}

CAutoDiscoveryPage::~CAutoDiscoveryPage() { ShutDownAgentsPage(); }

int CAutoDiscoveryPage::HelpTopic() const { return HELP_AGENTS; }

void CAutoDiscoveryPage::SetTimings(const DiscoveryTimings& timings) { timings_ = timings; }

void CAutoDiscoveryPage::SetIcmpSocketFactory(IcmpSocketFactory factory) { icmpSocketFactory_ = std::move(factory); }

void CAutoDiscoveryPage::SetUp() {
  animation_->Open(CAnimateCtrl::kSweepAnimation);
  startAddress_->setText(FromStoredText(ProgramEnv().sweepStart));
  endAddress_->setText(FromStoredText(ProgramEnv().sweepEnd));
  readCommunity_->setText(FromStoredText(SettingDoc().m_strReadCommunity));
  writeCommunity_->setText(FromStoredText(SettingDoc().m_strWriteCommunity));
  grid_->SetColumnCaption(-1, tr("Status"));
  LoadAgentRows();
  startStatusMonitor();
  updateWidgets();
}

void CAutoDiscoveryPage::ShutDown() { ShutDownAgentsPage(); }

bool CAutoDiscoveryPage::SweepRunning() const { return sweepThread_.Started() && !sweepThread_.Finished(); }

bool CAutoDiscoveryPage::StatusMonitorRunning() const { return status_->Running(); }

void CAutoDiscoveryPage::startStatusMonitor() {
  if (shutDown_) return;
  // Posted, not called: the page applies what the monitor found on its own
  // thread; what is posted after the page closed its mailbox is dropped.
  auto mailbox = mailbox_;
  CStatusReport report;
  report.cycleStarted = [mailbox, this](int tally) {
    mailbox->Post([this, tally] { showOffline(tally); });
  };
  auto inbox = std::make_shared<StatusAnswerInbox>();
  report.answered = [mailbox, inbox, this](uint64_t key, std::string address, bool replied) {
    if (inbox->put({key, std::move(address), replied}))
      mailbox->Post([this, inbox] { model_->ApplyStatusAnswers(inbox->take()); });
  };
  report.failed = [mailbox](std::string message) {
    mailbox->Post([message = std::move(message)] { MessageService::instance().show(message, MessageIcon::Stop); });
  };
  publishStatusTargets();
  status_->Start(timings_, icmpSocketFactory_, std::move(report));
}

void CAutoDiscoveryPage::publishStatusTargets() {
  std::vector<CStatusTarget> targets;
  targets.reserve(static_cast<size_t>(model_->rowCount()));
  for (int row = 0; row < model_->rowCount(); ++row)
    targets.push_back({model_->Agent(row).m_strIPAddress, model_->Agent(row).m_nMonitor != 0, model_->Entry(row).key});
  status_->SetTargets(std::move(targets));
}

void CAutoDiscoveryPage::updateWidgets() {
  stop_->setEnabled(busy_ && !stopNotice_);
  for (QPushButton* b : {start_, locate_, add_, remove_, print_}) b->setEnabled(!busy_);
}

void CAutoDiscoveryPage::onStart() {
  if (busy_ || shutDown_) return;
  busy_ = true;
  animation_->Play(0, -1, -1);
  updateWidgets();
  CSweepJob job;
  job.start = ToStoredText(startAddress_->text());
  job.end = ToStoredText(endAddress_->text());
  job.community = ToStoredText(readCommunity_->text());
  job.writeCommunity = ToStoredText(writeCommunity_->text());
  job.rows = model_->Agents();
  job.timings = timings_;
  job.icmpSocketFactory = icmpSocketFactory_;
  ProgramEnv().sweepStart = job.start;
  ProgramEnv().sweepEnd = job.end;

  const uint64_t generation = ++sweepGeneration_;
  auto mailbox = mailbox_;
  CSweepReport report;
  report.found = [mailbox, this](CDiscoveredAgent found) {
    mailbox->Deliver(std::move(found), [this](CDiscoveredAgent agent) { applyDiscovered(agent); });
  };
  report.ended = [mailbox, this, generation](std::string message) {
    mailbox->Deliver(std::move(message), [this, generation](std::string text) { onSweepEnded(generation, text); });
  };
  // A sweep that outlived the last Stop's bound is stopped already and
  // owns what it uses: it is left to end by itself.
  if (sweepThread_.Started() && !sweepThread_.Wait(std::chrono::milliseconds(0)))
    sweepThread_.Shutdown(std::chrono::milliseconds(0));
  sweepThread_.Start([job = std::move(job), report = std::move(report)](std::stop_token stop) {
    RunSweep(stop, job, report);
  });
}

void CAutoDiscoveryPage::onStop() {
  if (!busy_ || stopNotice_) return;
  sweepThread_.RequestStop();
  // Modeless: the event loop keeps running (queued row updates, painting)
  // while the sweep winds down; the page returns to idle when the sweep has
  // ended, or after the bound at the latest.
  auto* notice = new QDialog(this);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle(tr("AutoDiscovery"));
  auto* layout = new QVBoxLayout(notice);
  layout->addWidget(new QLabel(tr("Shutting Down Autodiscovery, Please Wait...."), notice));
  notice->setModal(false);
  stopNotice_ = notice;
  notice->show();
  updateWidgets();
  stopBound_->start(timings_.stopBoundMs);
  if (!SweepRunning()) returnToIdle();
}

void CAutoDiscoveryPage::onSweepEnded(uint64_t generation, const std::string& message) {
  if (generation != sweepGeneration_) return;  // a sweep that outlived Stop's bound
  if (!message.empty()) MessageService::instance().show(message, MessageIcon::Stop);
  // The sweep's last act was to post this: its thread is leaving.
  sweepThread_.Wait(worker::WorkerThread::kShutdownWait);
  returnToIdle();
}

void CAutoDiscoveryPage::returnToIdle() {
  stopBound_->stop();
  if (stopNotice_) stopNotice_->close();
  stopNotice_ = nullptr;
  if (!busy_) return;
  busy_ = false;
  animation_->Stop();
  animation_->Seek(0);
  updateWidgets();
  emit sweepEnded();
}

void CAutoDiscoveryPage::onLocate() {
  CHostInfoDlg dialog(CHostInfoDlg::kLocate, this);
  // An IPv6 host has no network to sweep: the range stays.
  if (dialog.exec() != QDialog::Accepted || !dialog.Found() || dialog.RangeStart().isEmpty()) return;
  startAddress_->setText(dialog.RangeStart());
  endAddress_->setText(dialog.RangeEnd());
  ProgramEnv().sweepStart = ToStoredText(dialog.RangeStart());
  ProgramEnv().sweepEnd = ToStoredText(dialog.RangeEnd());
}

void CAutoDiscoveryPage::onAdd() {
  CHostInfoDlg dialog(CHostInfoDlg::kAdd, this);
  if (dialog.exec() != QDialog::Accepted || !dialog.Found()) return;
  StartDiscoverAgent(ToStoredText(dialog.IpAddress()), ToStoredText(dialog.HostName()),
                     ToStoredText(readCommunity_->text()));
}

void CAutoDiscoveryPage::onPrint() {
  QPrinter printer;
  if (!grid_->PrintSetup(printer)) return;
  std::vector<int> columns;
  for (int c = kColMonitor; c <= kColDescription; ++c) columns.push_back(c);
  grid_->Print(printer, columns, 0, AgentCount() - 1);
}

void CAutoDiscoveryPage::ShutDownAgentsPage() {
  if (shutDown_) return;
  shutDown_ = true;
  sweepThread_.RequestStop();
  status_->RequestStop();
  discoveries_->StopAll();
  animation_->Close();
  // Every wait of the threads ends at the stop and their requests are
  // abandoned, so they end within an echo's timeout; each has its bound all
  // the same, counted from here. A thread that outlives it owns what it uses.
  const auto now = std::chrono::steady_clock::now();
  const auto statusDeadline = now + std::chrono::milliseconds(timings_.shutdownStatusBoundMs);
  const auto sweepDeadline = now + std::chrono::milliseconds(timings_.stopBoundMs);
  status_->Shutdown(millisecondsLeft(statusDeadline));
  // Manual discoveries share the status monitor's bound.
  discoveries_->WaitAll(millisecondsLeft(statusDeadline));
  sweepThread_.Shutdown(millisecondsLeft(sweepDeadline));
  // What the threads handed over before they ended is written now, so that
  // the rows stored below hold it; nothing posted later reaches the page.
  mailbox_->Close();
  QCoreApplication::sendPostedEvents(results_, QEvent::MetaCall);
  returnToIdle();
  StoreAgentRows();
}

void CAutoDiscoveryPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  fields_->setGeometry(kMargin, kMargin, std::max(0, w - 2 * kMargin), kFieldsHeight);
  const int top = 2 * kMargin + kFieldsHeight;
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), std::max(0, h - top - kMargin));
}
