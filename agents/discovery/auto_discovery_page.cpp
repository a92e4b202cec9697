#include "agents/discovery/auto_discovery_page.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>

#include "agents/discovery/discovery_control.h"
#include "agents/discovery/discovery_steps.h"
#include "agents/discovery/status_monitor_thread.h"
#include "agents/discovery/sweep_thread.h"
#include "agents/discovery/worker_gate.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_grid.h"
#include "agents/hostinfo/host_info_dlg.h"
#include "snmp/request/snmp_events.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"

namespace {
constexpr int kMargin = 6;
constexpr int kFieldsHeight = 96;
constexpr int kAddressLength = 15;
// How often the shutdown's wait looks at the threads.
constexpr int kShutdownPollMs = 10;
}  // namespace

CAutoDiscoveryPage::CAutoDiscoveryPage(CGraphEntry* graphEntry, QWidget* parent)
    : CTabPage(parent), graphEntry_(graphEntry), control_(std::make_shared<CDiscoveryControl>(this)) {
  control_->timings = DefaultDiscoveryTimings();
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
  for (QLineEdit* box : {startAddress_, endAddress_})
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 12);
  for (QLineEdit* box : {readCommunity_, writeCommunity_})
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("private")) + 12);
  discovered_->setMinimumWidth(discovered_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));

  grid_ = new CAgentGrid(this, this);
  grid_->setObjectName(QStringLiteral("agentGrid"));
  grid_->setWhatsThis(tr("The agents of the workspace. The Status column shows whether each monitored agent "
                         "answers pings; right-click a row or a heading for its commands."));
  grid_->SetUpColumns();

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

CAutoDiscoveryPage::~CAutoDiscoveryPage() {
  ShutDownAgentsPage();
  control_->DetachPage();
  control_->lookup.Cancel();
}

int CAutoDiscoveryPage::HelpTopic() const { return HELP_AGENTS; }

void CAutoDiscoveryPage::SetTimings(const DiscoveryTimings& timings) { control_->timings = timings; }

void CAutoDiscoveryPage::SetIcmpSocketFactory(IcmpSocketFactory factory) {
  control_->icmpSocketFactory = std::move(factory);
}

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

bool CAutoDiscoveryPage::SweepRunning() const { return sweepThread_ && !sweepThread_->isFinished(); }

bool CAutoDiscoveryPage::StatusMonitorRunning() const { return statusThread_ && !statusThread_->isFinished(); }

void CAutoDiscoveryPage::startStatusMonitor() {
  control_->statusGate.Reset();
  auto control = control_;
  QThread* thread = QThread::create([control] { StatusMonitorThread(control); });
  // The thread object goes when its thread has ended; a page that gave up
  // waiting for it (shutdown bound) does not delete a running thread.
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  statusThread_ = thread;
  thread->start(QThread::LowestPriority);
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
  CSweepRequest request{ToStoredText(startAddress_->text()), ToStoredText(endAddress_->text()),
                        ToStoredText(readCommunity_->text())};
  ProgramEnv().sweepStart = request.start;
  ProgramEnv().sweepEnd = request.end;
  SnmpCancelEvent.reset();
  sweepGate_ = std::make_shared<CWorkerGate>();
  auto control = control_;
  auto gate = sweepGate_;
  QThread* thread = QThread::create([control, gate, request] { SweepThread(control, gate, request); });
  connect(thread, &QThread::finished, this, &CAutoDiscoveryPage::onSweepThreadFinished);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  sweepThread_ = thread;
  thread->start(QThread::LowestPriority);
}

void CAutoDiscoveryPage::onStop() {
  if (!busy_ || stopNotice_) return;
  control_->lookup.Cancel();
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  if (sweepGate_) sweepGate_->Stop();
  SnmpCancelEvent.set();
  // Modeless: the event loop keeps running (queued row updates, painting)
  // while the sweep winds down; the page returns to idle when the thread has
  // finished, or after the bound at the latest.
  auto* notice = new QDialog(this);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle(tr("AutoDiscovery"));
  auto* layout = new QVBoxLayout(notice);
  layout->addWidget(new QLabel(tr("Shutting Down Autodiscovery, Please Wait...."), notice));
  notice->setModal(false);
  stopNotice_ = notice;
  notice->show();
  updateWidgets();
  stopBound_->start(control_->timings.stopBoundMs);
  if (!SweepRunning()) returnToIdle();
}

void CAutoDiscoveryPage::onSweepThreadFinished() {
  if (sender() != sweepThread_ && sweepThread_) return;  // a sweep that outlived Stop's bound
  returnToIdle();
}

void CAutoDiscoveryPage::returnToIdle() {
  stopBound_->stop();
  // The cancel was meant for the sweep's walks; left signalled, it would
  // end the next walk of a manual Add... or Discover Agent at once.
  if (!SweepRunning()) SnmpCancelEvent.reset();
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
  if (dialog.exec() != QDialog::Accepted || !dialog.Found()) return;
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
  grid_->Print(printer, columns, 0, count_ - 1);
}

void CAutoDiscoveryPage::ShutDownAgentsPage() {
  if (shutDown_) return;
  shutDown_ = true;
  control_->lookup.Cancel();
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  SnmpCancelEvent.set();
  if (sweepGate_) sweepGate_->Stop();
  animation_->Close();
  control_->statusGate.Stop();
  control_->shutdown = true;
  // Wait for both threads with the event loop running: their queued updates
  // and messages are served meanwhile. Each has its own bound.
  const DiscoveryTimings& t = control_->timings;
  QElapsedTimer waited;
  waited.start();
  auto settled = [&] {
    // Manual discoveries share the status monitor's bound.
    const bool statusDone = (!StatusMonitorRunning() && !DiscoveriesRunning()) ||
                            waited.elapsed() >= t.shutdownStatusBoundMs;
    const bool sweepDone = !SweepRunning() || waited.elapsed() >= t.stopBoundMs;
    return statusDone && sweepDone;
  };
  if (!settled()) {
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (settled()) loop.quit();
    });
    poll.start(kShutdownPollMs);
    loop.exec();
  }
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
