#include "browser/walk/walk_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>

#include "browser/info/mib_info_pane.h"
#include "browser/table/table_shape.h"
#include "browser/table/table_view_window.h"
#include "browser/walk/walk_grid.h"
#include "browser/walk/walk_missing.h"
#include "browser/walk/walk_names.h"
#include "mibdb/db/mib.h"
#include "platform/messages/message_service.h"
#include "snmp/notice/agent_notice.h"
#include "snmp/render/agent_text.h"
#include "snmp/render/readable_text.h"
#include "snmp/request/error_status.h"
#include "snmp/request/request_abandon.h"
#include "snmp/request/snmp_request.h"
#include "widgets/animation/animate_ctrl.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/snmp_setting_doc.h"

namespace {

constexpr int kGroupHeight = 56;
constexpr int kMargin = 6;
constexpr const char* kNoAgentText = "No SNMP Agent is selected!";
constexpr const char* kSetQuestion = "Set to the new value?";
// How long a note of the page stays in the status bar.
constexpr int kStatusMs = 10000;

std::string cellBytes(const CWalkGrid* grid, int column, int row) {
  return ToStoredText(grid->CellText(column, row));
}

std::string rowsText(int64_t rows) { return std::to_string(rows) + (rows == 1 ? " row" : " rows"); }

// What happened when a walk ended with no usable answer although the agent
// did answer; empty when it did not answer at all (the notice says that).
std::string walkFailureCause(const WalkEnd& end) {
  const WalkFailure& f = end.failure;
  switch (f.kind) {
    case WalkFailure::kErrorStatus:
      return "The agent answered the request for the variable after " + f.askedAfter + " with error status " +
             SnmpErrorStatusName(f.errorStatus) + " (" + std::to_string(f.errorStatus) + "): the walk ended after " +
             rowsText(end.rows) + ".";
    case WalkFailure::kNotAdvancing:
      return "The agent answered, but its identifiers did not advance: asked for the variable after " +
             f.askedAfter + ", it answered " + f.answered + ". The walk stopped after " + rowsText(end.rows) +
             ", as it would never end.";
    case WalkFailure::kEmptyAnswer:
      return "The agent answered without any variable: the walk ended after " + rowsText(end.rows) + ".";
    case WalkFailure::kNoAnswer: return AgentProblemCause(f.agentProblem);
    default: return {};
  }
}

// Why a walk stopped at one of its bounds.
std::string walkLimitText(const WalkEnd& end, const WalkLimits& limits) {
  std::string text = "The walk stopped after " + rowsText(end.rows) + ": ";
  if (end.limit == WalkEnd::kRowLimit)
    text += "one walk lists at most " + std::to_string(limits.maxRows) + " rows";
  else
    text += "the texts of one walk's rows take at most " +
            (limits.maxTextBytes >= (int64_t{1} << 20) ? std::to_string(limits.maxTextBytes >> 20) + " MB"
                                                         : std::to_string(limits.maxTextBytes >> 10) + " KB");
  text += ", and the agent has more below " + end.fromOid + ". Select a smaller subtree in the MIB tree to walk the rest.";
  return text;
}

// A value read again (Get, or after a Set) in the row's "Get Value" cell,
// with its tip.
void showReadValue(CWalkGrid* grid, int row, const ReadableValue& shown) {
  grid->SetCell(CWalkGrid::kColGetValue, row,
                CWalkGrid::ValueCell(AgentTextToQString(shown.text), IsValidUtf8(shown.text)));
  grid->SetCell(CWalkGrid::kColValueTip, row, CGridCell::Text(QString::fromStdString(shown.tip)));
  grid->RedrawRow(row);
}

}  // namespace

CWalkPage::CWalkPage(MibSession& session, CMibInfoPane* infoPane, QWidget* parent)
    : CTabPage(parent), session_(session), infoPane_(infoPane), mailbox_(worker::WorkerMailbox::For(this)) {
  walkGroup_ = new QGroupBox(tr("Walk"), this);
  start_ = new QPushButton(tr("&Start"), walkGroup_);
  stop_ = new QPushButton(tr("Sto&p"), walkGroup_);
  animation_ = new CAnimateCtrl(walkGroup_);
  auto* walkRow = new QHBoxLayout(walkGroup_);
  walkRow->addWidget(start_);
  walkRow->addWidget(stop_);
  walkRow->addWidget(animation_);
  walkRow->addStretch();

  infoGroup_ = new QGroupBox(tr("MIB Information"), this);
  remove_ = new QPushButton(tr("&Remove"), infoGroup_);
  print_ = new QPushButton(tr("&Print"), infoGroup_);
  auto* infoRow = new QHBoxLayout(infoGroup_);
  infoRow->addWidget(remove_);
  infoRow->addWidget(print_);
  infoRow->addStretch();
  start_->setObjectName(QStringLiteral("startButton"));
  stop_->setObjectName(QStringLiteral("stopButton"));
  animation_->setObjectName(QStringLiteral("animation"));
  remove_->setObjectName(QStringLiteral("removeButton"));
  print_->setObjectName(QStringLiteral("printButton"));

  grid_ = new CWalkGrid(this, this);
  grid_->setObjectName(QStringLiteral("walkGrid"));

  start_->setWhatsThis(tr("Walks the default SNMP agent from the object selected in the MIB tree "
                          "(the whole MIB when nothing is selected) and lists every variable below it."));
  stop_->setWhatsThis(tr("Stops the running walk at once; the variables listed so far stay."));
  animation_->setWhatsThis(tr("Moves while a walk is running."));
  remove_->setWhatsThis(tr("Clears the list of variables."));
  print_->setWhatsThis(tr("Prints the listed variables with their values and access."));
  grid_->setWhatsThis(tr("The variables of the last walk: access, name, value read and value to set. "
                         "Right-click a name to read it again (Get) or, for a writable variable, to set "
                         "it to the value typed in \"Set Value\" (Set); right-click the \"MIB Variable\" "
                         "heading to choose how names are shown. Clicking a row shows its definition "
                         "in the MIB Information window."));

  connect(start_, &QPushButton::clicked, this, &CWalkPage::OnStart);
  connect(stop_, &QPushButton::clicked, this, &CWalkPage::OnStop);
  connect(remove_, &QPushButton::clicked, this, &CWalkPage::OnRemove);
  connect(print_, &QPushButton::clicked, this, &CWalkPage::OnPrint);
  // A database loaded anew may hold the objects of rows named from the index.
  connect(&session_, &MibSession::switched, this, [this](int result) {
    if (result == 0) renameMissingRows();
  });
}

CWalkPage::~CWalkPage() {
  // Nothing a worker posts from now on reaches this page.
  mailbox_->Close();
  for (auto& walk : walks_) walk->Stop();
  waitForThreads(shutDownDone_ ? std::chrono::milliseconds(0) : kShutdownWait);
  walks_.clear();  // threads still running end on their own
  animation_->Close();
}

int CWalkPage::HelpTopic() const { return HELP_BROWSER; }

void CWalkPage::SetUp() {
  if (!gridReady_) {
    gridReady_ = true;
    m_nNameStyle = SettingDoc().BrowserNameStyle;
  }
  grid_->SetUpGrid();
  animation_->Open(CAnimateCtrl::kWalkAnimation);
  walking_ = false;
  updateWidgets();
}

void CWalkPage::updateWidgets() {
  start_->setEnabled(!walking_);
  stop_->setEnabled(walking_);
  remove_->setEnabled(!walking_);
  print_->setEnabled(!walking_);
  if (walking_ && !animation_->IsPlaying()) animation_->Play(0, -1, -1);
  if (!walking_ && animation_->IsPlaying()) animation_->Stop();
}

void CWalkPage::OnStart() {
  if (walking_) return;
  ClearWalkGrid();
  m_nWalkRowCount = 0;
  m_nWalkRowCapacity = kGridRows;
  walking_ = true;
  walkId_ = ++lastWalkId_;
  updateWidgets();
  reapWalkThreads();
  walks_.push_back(std::make_unique<WalkThread>(walkId_, mailbox_, this, limits_));
  walks_.back()->Start(session_.SelectedOid());
}

void CWalkPage::OnStop() {
  for (auto& walk : walks_)
    if (walk->Id() == walkId_) walk->Stop();
  // Idle at once: rows the walk hands over from now on are not listed.
  walking_ = false;
  updateWidgets();
}

void CWalkPage::OnRemove() {
  ClearWalkGrid();
  animation_->Stop();
}

void CWalkPage::FinishWalk() {
  grid_->FitColumns();
  walking_ = false;
  updateWidgets();
}

void CWalkPage::ClearWalkGrid() {
  ++gridGeneration_;
  grid_->ClearGrid();
  // A new list starts at its top, wherever the last one was scrolled to.
  grid_->view()->scrollToTop();
}

void CWalkPage::OnWalkRows(uint64_t walkId, const WalkRowBlock& rows) {
  if (!walking_ || walkId != walkId_ || rows.isEmpty()) return;
  const int n = static_cast<int>(rows.size());
  // The grid grows by 200 rows at a time, to the capacity plus one.
  const int oldCapacity = m_nWalkRowCapacity;
  while (m_nWalkRowCount + n > m_nWalkRowCapacity) m_nWalkRowCapacity += kGridRows;
  if (m_nWalkRowCapacity != oldCapacity) grid_->SetRowCount(m_nWalkRowCapacity + 1);

  const std::string top = session_.TreeTopItemText();
  CGridRows block;
  block.reserve(rows.size());
  for (const WalkRow& row : rows) {
    CGridRow cells;
    cells.header = CGridCell::Text(row.access);
    const QString name = QString::fromStdString(
        WalkDisplayName(m_nNameStyle, row.shortName.toStdString(), row.fullName.toStdString(), top));
    // Column "Set Value" is left as it is: empty until the operator types.
    cells.cells = {CGridCell::Text(row.oidText), CGridCell::Text(QString::number(row.type)),
                   CWalkGrid::FullNameCell(row.fullName, row.shortName, row.decodedInstance), CGridCell::Text(name),
                   CWalkGrid::ValueCell(row.value, row.valueUtf8), CGridCell(), CGridCell::Text(row.valueTip)};
    showMissingName(row.missingName, cells);
    block.push_back(std::move(cells));
  }
  grid_->SetRows(m_nWalkRowCount, std::move(block));
  m_nWalkRowCount += n;
  grid_->SetCurrentRow(m_nWalkRowCount - 1);
}

void CWalkPage::OnWalkEnded(uint64_t walkId, const WalkEnd& end) {
  reapWalkThreads();
  // A walk stopped by the operator is already Idle, and says nothing more.
  if (!walking_ || walkId != walkId_) return;
  FinishWalk();
  emit walkFinished();
  if (end.noAgent) {
    MessageService::instance().show(kNoAgentText, MessageIcon::Stop, MessageButtons::Ok);
  } else if (end.result > 0) {
    ShowAgentNotResponding(end.agent, kNoticeBrowser, walkFailureCause(end));
  } else if (end.limit != WalkEnd::kNoLimit) {
    const std::string text = walkLimitText(end, limits_);
    showStatus(FromStoredText(text));
    MessageService::instance().show(text, MessageIcon::Information, MessageButtons::Ok);
  }
}

// Joins the walk threads that have left; one that is still on its way out
// (its end was its last hand-over) is joined on a later call.
void CWalkPage::reapWalkThreads() {
  std::erase_if(walks_, [](const auto& walk) { return walk->Finished() && walk->Wait(std::chrono::milliseconds(0)); });
}

void CWalkPage::RefreshNameColumn(int style) {
  const std::string top = session_.TreeTopItemText();
  const int rows = grid_->RowCount();
  CGridRows block;
  block.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    CGridRow cells;
    cells.header = grid_->Cell(CWalkGrid::kColAccess, row);
    for (int column = 0; column < CWalkGrid::kColumnCount; ++column) cells.cells.push_back(grid_->Cell(column, row));
    const std::string full = cellBytes(grid_, CWalkGrid::kColFullName, row);
    std::string name;
    switch (style) {
      case kNameShort: name = ToStoredText(CWalkGrid::MenuShortName(grid_->Cell(CWalkGrid::kColFullName, row))); break;
      case kNameLong: name = full; break;
      case kNameConcise: name = ConciseName(full, top); break;
      default: name = full; break;
    }
    if (!ModuleOfMissingName(full).empty()) name = full;  // the same in every style
    cells.cells[CWalkGrid::kColName] = CGridCell::Text(FromStoredText(name));
    block.push_back(std::move(cells));
  }
  grid_->SetRows(0, std::move(block));
  grid_->FitColumns();
}

void CWalkPage::OnCellClick(int column, int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  if (column == CWalkGrid::kColSetValue && grid_->IsWritableRow(row)) grid_->EditCell(column, row);
  if (infoPane_) infoPane_->ShowDescription(cellBytes(grid_, CWalkGrid::kColOid, row));
}

void CWalkPage::OnMenuStart(int column, int row, int area, QMenu* menu) {
  menu->clear();
  if (column != CWalkGrid::kColName) return;  // "Get Value" and the rest: no menu
  auto add = [menu](const QString& text, int id) { menu->addAction(text)->setData(id); };
  if (area == CGridList::kAreaHeading) {
    add(tr("Short"), kMenuShort);
    add(tr("Long"), kMenuLong);
    add(tr("Concise"), kMenuConcise);
    // The style in use is marked.
    for (QAction* action : menu->actions()) {
      action->setCheckable(true);
      action->setChecked(action->data().toInt() - kMenuShort + kNameShort == m_nNameStyle);
    }
  } else if (area == CGridList::kAreaCell && row >= 0) {
    add(tr("Get"), kMenuGet);
    if (grid_->IsWritableRow(row)) add(tr("Set"), kMenuSet);
    CTableShape table;
    if (FindTableShape(cellBytes(grid_, CWalkGrid::kColOid, row), &table))
      add(tr("Table View"), CTableViewWindow::kBrowserMenuItem);
    addModuleMenuItem(menu, row);
  }
}

void CWalkPage::OnMenuCommand(int column, int row, int area, int id) {
  switch (id) {
    case kMenuShort:
    case kMenuLong:
    case kMenuConcise:
      m_nNameStyle = id - kMenuShort + kNameShort;
      SettingDoc().BrowserNameStyle = m_nNameStyle;
      RefreshNameColumn(m_nNameStyle);
      break;
    case kMenuGet: getRow(row); break;
    case kMenuSet: setRow(row); break;
    case CTableViewWindow::kBrowserMenuItem:
      CTableViewWindow::Open(cellBytes(grid_, CWalkGrid::kColOid, row), window());
      break;
    case kMenuAddModule: addModuleOfRow(row); break;
    default: break;
  }
}

// ---- rows whose object the database lacks ----

void CWalkPage::showMissingName(const QString& missingName, CGridRow& cells) {
  if (missingName.isEmpty()) return;
  // Kept as the full name too, so that every name style shows it.
  cells.cells[CWalkGrid::kColFullName] = CGridCell::Text(missingName);
  cells.cells[CWalkGrid::kColName] = CGridCell::Text(missingName);
}

void CWalkPage::addModuleMenuItem(QMenu* menu, int row) {
  if (!moduleAdder_ || row < 0 || row >= grid_->RowCount()) return;
  const std::string module = ModuleOfMissingName(cellBytes(grid_, CWalkGrid::kColFullName, row));
  if (module.empty()) return;
  menu->addAction(FromStoredText(AddModuleMenuText(module)))->setData(static_cast<int>(kMenuAddModule));
}

void CWalkPage::addModuleOfRow(int row) {
  if (!moduleAdder_ || row < 0 || row >= grid_->RowCount()) return;
  const std::string module = ModuleOfMissingName(cellBytes(grid_, CWalkGrid::kColFullName, row));
  if (!module.empty()) moduleAdder_->AddModuleToDatabase(module);
}

void CWalkPage::renameMissingRows() {
  // Only the rows named from the index are asked again: the database just
  // loaded may hold their objects now.
  const std::string top = session_.TreeTopItemText();
  for (int row = 0; row < m_nWalkRowCount && row < grid_->RowCount(); ++row) {
    if (ModuleOfMissingName(cellBytes(grid_, CWalkGrid::kColFullName, row)).empty()) continue;
    const std::string oidText = cellBytes(grid_, CWalkGrid::kColOid, row);
    std::vector<uint32_t> ids;
    {
      MibLockGuard lock(mib_lock());
      const MibOid* oid = mib_parse_numeric_oid(oidText.c_str());
      if (!oid) continue;
      ids.assign(oid->ids, oid->ids + oid->count);
    }
    const auto count = static_cast<uint32_t>(ids.size());
    // Named as a walk names its rows (walk_thread.cpp).
    const WalkNameFacts names = LookUpWalkNames(ids.data(), count);
    ReadableNames decoded;
    const bool decodedInstance = ReadableInstanceNames(ids.data(), count, &decoded);
    const std::string full = decodedInstance ? decoded.fullName : names.fullName;
    const std::string brief = decodedInstance ? decoded.shortName : names.shortName;
    const std::string missing = MissingObjectText(ids.data(), count);
    CGridRow cells;
    cells.header = CGridCell::Text(QString::fromStdString(names.access));
    for (int column = 0; column < CWalkGrid::kColumnCount; ++column) cells.cells.push_back(grid_->Cell(column, row));
    cells.cells[CWalkGrid::kColFullName] =
        CWalkGrid::FullNameCell(QString::fromStdString(full), QString::fromStdString(brief), decodedInstance);
    cells.cells[CWalkGrid::kColName] =
        CGridCell::Text(QString::fromStdString(WalkDisplayName(m_nNameStyle, brief, full, top)));
    showMissingName(QString::fromStdString(missing), cells);
    CGridRows one;
    one.push_back(std::move(cells));
    grid_->SetRows(row, std::move(one));
  }
}

// Get reads the row's variable again. The request runs on a thread of its
// own; its answer replaces "Get Value" of the row when the list is still the
// one it was asked for.
void CWalkPage::getRow(int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  CSNMPAgent agent;
  if (!GetDefaultAgent(agent)) {
    MessageService::instance().show(kNoAgentText, MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  CSNMPObject record;
  record.m_strOid = cellBytes(grid_, CWalkGrid::kColOid, row);
  record.m_nType = grid_->CellText(CWalkGrid::kColType, row).toInt();
  record.m_strAgent = agent.m_strIPAddress;
  record.m_strReadCommunity = agent.m_strReadCommunity;
  const uint64_t generation = gridGeneration_;
  requests_.Run([this, record, agent, row, generation](std::stop_token stop) mutable -> worker::BackgroundCalls::Continuation {
    SnmpAbandonScope abandon(stop);
    const int result = SnmpRequest(record, SNMP_KIND_GET, SnmpRequestProfile::Browser);
    if (SnmpThreadAbandoned()) return {};  // the page is going away: the agent is not at fault
    const ReadableValue shown = ReadableValueOfText(record.m_strOid, record.m_nType, record.m_strValue);
    return [this, result, shown, errorStatus = record.m_nErrorStatus, problem = record.m_strAgentProblem, agent, row,
            generation] {
      if (result != SNMP_RESULT_OK) {
        // An agent that answered with an error status is not silent, nor is
        // an SNMPv3 agent that turned the request away: the notice says what
        // it answered.
        std::string cause = AgentProblemCause(problem);
        if (errorStatus != 0 && generation == gridGeneration_ && row < grid_->RowCount()) {
          cause = "The agent answered the request for " + rowVariable(row) + " with error status " +
                  SnmpErrorStatusName(errorStatus) + " (" + std::to_string(errorStatus) + ").";
        }
        ShowAgentNotResponding(agent, kNoticeBrowser, cause);
      }
      if (generation != gridGeneration_ || row >= grid_->RowCount()) return;
      showReadValue(grid_, row, shown);
    };
  });
}

// Set writes "Set Value" of the row to the agent, after the operator
// confirms, and reads the variable back: "Get Value" of the row shows what
// the agent holds then, and the status bar says so. An agent that refuses
// the value is named with the error status it gave.
void CWalkPage::setRow(int row) {
  if (row < 0 || row >= grid_->RowCount()) return;
  if (MessageService::instance().show(kSetQuestion, MessageIcon::Question, MessageButtons::YesNoCancel) !=
      MessageAnswer::Yes) {
    return;
  }
  CSNMPAgent agent;
  if (!GetDefaultAgent(agent)) {
    MessageService::instance().show(kNoAgentText, MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  CSNMPObject record;
  record.m_strOid = cellBytes(grid_, CWalkGrid::kColOid, row);
  record.m_nType = grid_->CellText(CWalkGrid::kColType, row).toInt();
  record.m_strSetValue = grid_->SetValueBytes(row);
  record.m_strAgent = agent.m_strIPAddress;
  record.m_strWriteCommunity = agent.m_strWriteCommunity;
  record.m_strReadCommunity = agent.m_strReadCommunity;
  const std::string variable = rowVariable(row);
  const QString shownName = grid_->CellText(CWalkGrid::kColName, row);
  const uint64_t generation = gridGeneration_;
  requests_.Run([this, record, agent, row, generation, variable, shownName](
                    std::stop_token stop) mutable -> worker::BackgroundCalls::Continuation {
    SnmpAbandonScope abandon(stop);
    const int result = SnmpRequest(record, SNMP_KIND_SET, SnmpRequestProfile::Browser);
    if (SnmpThreadAbandoned()) return {};
    // The value the agent holds now, read with the read community.
    CSNMPObject readBack;
    int readResult = SNMP_RESULT_NO_ANSWER;
    if (result == SNMP_RESULT_OK) {
      readBack.m_strOid = record.m_strOid;
      readBack.m_strAgent = record.m_strAgent;
      readBack.m_strReadCommunity = record.m_strReadCommunity;
      readResult = SnmpRequest(readBack, SNMP_KIND_GET, SnmpRequestProfile::Browser);
      if (SnmpThreadAbandoned()) return {};
    }
    const ReadableValue readValue = ReadableValueOfText(readBack.m_strOid, readBack.m_nType, readBack.m_strValue);
    return [this, result, errorStatus = record.m_nErrorStatus, value = record.m_strSetValue, type = record.m_nType,
            problem = record.m_strAgentProblem, agent, variable, shownName, row, generation, readResult, readValue] {
      if (result == SNMP_RESULT_BAD_VALUE) {
        // Nothing was sent: the operator's value is wrong, not the agent.
        MessageService::instance().show("Cannot set \"" + value + "\": it is not a valid " + AsnTypeName(type) +
                                            " value. Nothing was sent to the agent.",
                                        MessageIcon::Stop, MessageButtons::Ok);
        return;
      }
      if (result != SNMP_RESULT_OK) {
        if (errorStatus != 0)
          ShowAgentRefused(agent, kNoticeBrowser, "set", variable, errorStatus);
        else
          ShowAgentNotResponding(agent, kNoticeBrowser, AgentProblemCause(problem));
        return;
      }
      if (readResult != SNMP_RESULT_OK) {
        showStatus(tr("%1 was set; reading it back got no answer").arg(shownName));
        return;
      }
      const QString shown = AgentTextToQString(readValue.text);
      if (generation == gridGeneration_ && row < grid_->RowCount()) showReadValue(grid_, row, readValue);
      showStatus(tr("%1 was set; read back from the agent: %2").arg(shownName, shown));
    };
  });
}

std::string CWalkPage::rowVariable(int row) const {
  return cellBytes(grid_, CWalkGrid::kColName, row) + " (" + cellBytes(grid_, CWalkGrid::kColOid, row) + ")";
}

void CWalkPage::showStatus(const QString& text) {
  emit statusMessage(text);
  if (auto* frame = qobject_cast<QMainWindow*>(window())) frame->statusBar()->showMessage(text, kStatusMs);
}

void CWalkPage::OnPrint() {
  const int count = m_nWalkRowCount;
  QPrinter printer;
  if (!grid_->PrintSetup(printer)) return;
  // Rows 0 to the count: the listed rows and the empty one after them (when
  // the grid has it).
  const int last = std::min(count, grid_->RowCount() - 1);
  grid_->Print(printer, {1, 2, 3, 4, 5}, 0, last);
}

int CWalkPage::ThreadsRunning() const {
  int running = requests_.Running();
  for (const auto& walk : walks_)
    if (!walk->Finished()) ++running;
  return running;
}

bool CWalkPage::waitForThreads(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  auto left = [&deadline] {
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - std::chrono::steady_clock::now()));
  };
  // Every request still waiting gives up now, so the threads end well
  // within the bound and are joined.
  requests_.StopAll();
  bool all = true;
  for (auto it = walks_.begin(); it != walks_.end();) {
    if ((*it)->Wait(left())) {
      it = walks_.erase(it);
    } else {
      all = false;
      ++it;
    }
  }
  return requests_.WaitAll(left()) && all;
}

void CWalkPage::ShutDown() {
  for (auto& walk : walks_) walk->Stop();
  walking_ = false;
  updateWidgets();
  SettingDoc().BrowserNameStyle = m_nNameStyle;
  ClearWalkGrid();
  waitForThreads(kShutdownWait);
  shutDownDone_ = true;
}

void CWalkPage::resizeEvent(QResizeEvent* event) {
  CTabPage::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  const int half = (w - 3 * kMargin) / 2;
  walkGroup_->setGeometry(kMargin, kMargin, half, kGroupHeight);
  infoGroup_->setGeometry(2 * kMargin + half, kMargin, half, kGroupHeight);
  const int top = 2 * kMargin + kGroupHeight;
  grid_->setGeometry(kMargin, top, std::max(0, w - 2 * kMargin), std::max(0, h - top - kMargin));
}
