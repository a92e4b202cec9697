/*
 * A top-level window that reads one MIB table from an agent on a CTableReader thread and fills a
 * CTableGrid with the rows as they arrive. Open resolves the table shape and the default agent;
 * the constructor builds the widgets, looks up the entry's INDEX clause and starts the first read.
 * Refresh gives the reader a request and two sinks that post into the window's mailbox, so that
 * AppendRows runs for each block and ReadEnded runs once at the end; reading_ gates Refresh, Stop
 * and the buttons in between. The destructor closes the mailbox before it stops the reader.
 */
#include "browser/table/table_view_window.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/table/table_grid.h"
#include "platform/messages/message_service.h"
#include "snmp/render/agent_text.h"
#include "snmp/export/prom_export.h"
#include "snmp/notice/agent_notice.h"
#include "workspace/shell_api/default_agent.h"

namespace {

// Latin-1 maps each byte to one character, so any byte string converts without loss or failure.
QString fromBytes(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Room beside a column heading's text (the header's own padding).
constexpr int kHeadingMargin = 8;
// The Index column grows with its texts up to this width.
constexpr int kMaxIndexWidth = 360;

}  // namespace

CTableViewWindow* CTableViewWindow::Open(const std::string& oidText, QWidget* parent) {
  CTableShape shape;
  if (!FindTableShape(oidText, &shape)) {
    // Without a table no window is made: the operator sees the message and the caller gets
    // nullptr.
    MessageService::instance().show(kNotATableText, MessageIcon::Exclamation);
    return nullptr;
  }
  CSNMPAgent agent;
  if (!GetDefaultAgent(agent)) {
    MessageService::instance().show(kNoAgentText, MessageIcon::Stop);
    return nullptr;
  }
  auto* window = new CTableViewWindow(shape, agent, parent);
  // The window deletes itself on close, so a caller must not keep the returned pointer beyond
  // that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

CTableViewWindow::CTableViewWindow(const CTableShape& shape, const CSNMPAgent& agent, QWidget* parent)
    : QWidget(parent, Qt::Window), shape_(shape), agent_(agent) {
  setObjectName("TableViewWindow");
  // The title prefers the host name and falls back to the address when no host name is set.
  const std::string host = agent_.m_strHostName.empty() ? agent_.m_strIPAddress : agent_.m_strHostName;
  setWindowTitle(tr("Table View - %1 - %2").arg(fromBytes(shape_.tableName), fromBytes(host)));
  resize(900, 450);

  refresh_ = new QPushButton(tr("&Refresh"), this);
  refresh_->setWhatsThis(tr("Reads the whole table from the agent again."));
  stop_ = new QPushButton(tr("&Stop"), this);
  stop_->setWhatsThis(tr("Stops reading; the rows read so far stay."));
  promExport_ = new QPushButton(tr("Export for &Prometheus..."), this);
  promExport_->setWhatsThis(tr("Writes a Prometheus SNMP exporter module for this table and agent, so that "
                               "Prometheus watches the same table on every device."));
  grid_ = new CTableGrid(this);
  grid_->setWhatsThis(tr("The table as the agent holds it: one row per index, decoded by the entry's INDEX "
                         "clause, one column per column object. Right-click for Copy and Export."));
  // The grid asks for reading_ through this callback at the time it needs it; its menu's Refresh
  // and Stop items go to the same methods as the buttons.
  grid_->isReading = [this] { return reading_; };
  grid_->onCommand = [this](int id) {
    if (id == CTableGrid::kMenuRefresh) Refresh();
    if (id == CTableGrid::kMenuStop) Stop();
  };
  status_ = new QLabel(this);
  status_->setWhatsThis(tr("The agent and what the last read gave: rows read, time taken, or why it ended."));
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  stop_->setObjectName(QStringLiteral("stopButton"));
  promExport_->setObjectName(QStringLiteral("promExportButton"));
  grid_->setObjectName(QStringLiteral("grid"));
  status_->setObjectName(QStringLiteral("statusLine"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(refresh_);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(promExport_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(grid_, 1);
  layout->addWidget(status_);
  connect(refresh_, &QPushButton::clicked, this, &CTableViewWindow::Refresh);
  connect(stop_, &QPushButton::clicked, this, &CTableViewWindow::Stop);
  connect(promExport_, &QPushButton::clicked, this, [this] {
    std::string table;
    // Builds dotted text from the table identifier, e.g. {1,3,6,1,2,1,2,2} gives
    // ".1.3.6.1.2.1.2.2".
    for (uint32_t id : shape_.tableOid) table += "." + std::to_string(id);
    ExportForPrometheus({table}, agent_, this);
  });

  // The result is not checked: when the clause is not found index_ stays empty, the rows show
  // dotted indexes, and the status line says so.
  FindTableIndex(shape_.moduleName, shape_.entryName, &index_);
  // The reader must exist before Refresh, which starts it.
  reader_ = std::make_unique<CTableReader>();
  Refresh();
}

CTableViewWindow::~CTableViewWindow() {
  // Nothing the reader posts from now on reaches this window.
  mailbox_->Close();
  // The mailbox is closed first because Stop joins the thread, and a sink that runs during the
  // join then posts into a closed mailbox and not into a window being destroyed.
  reader_->Stop();
}

void CTableViewWindow::SetHeadings() {
  // Zero rows clears the previous read, since every Refresh starts here.
  grid_->ResetGrid(int(shape_.columns.size()), 0);
  grid_->ClearCellTips();
  grid_->SetColumnCaption(-1, tr("Index"));
  // An index may be long (addresses, strings); its end tells the rows apart.
  grid_->SetColumnElideMode(-1, Qt::ElideMiddle);
  grid_->SetColumnToolTipSource(-1, -1);
  // indexWidth_ restarts at the heading's width on each refresh, and AppendRows then grows it.
  indexWidth_ = grid_->fontMetrics().horizontalAdvance(tr("Index")) + 2 * kHeadingMargin;
  for (size_t c = 0; c < shape_.columns.size(); ++c) {
    const auto& column = shape_.columns[c];
    // The columns of one table share all but the last part of their long
    // names: the short name tells them apart in little room, and the whole
    // name is the heading's tip.
    const QString caption = fromBytes(column.shortName);
    grid_->SetColumnCaption(int(c), caption);
    grid_->SetColumnToolTip(int(c), fromBytes(column.fullName));
    // Each column is at least as wide as its heading.
    const int needed = grid_->fontMetrics().horizontalAdvance(caption) + 2 * kHeadingMargin;
    // Widths only grow here, so a column already wider than its heading keeps its width across
    // refreshes.
    if (grid_->ColumnWidth(int(c)) < needed) grid_->SetColumnWidth(int(c), needed);
  }
  grid_->SetColumnWidth(-1, std::max(grid_->ColumnWidth(-1), indexWidth_));
}

void CTableViewWindow::Refresh() {
  // Only one read runs at a time; a Refresh during a read is ignored.
  if (reading_) return;
  SetHeadings();
  rowCount_ = 0;
  endText_.clear();
  CTableReadRequest request;
  // The request uses the agent's address, not its host name; timeout, retries and the row limit
  // keep the defaults of CTableReadRequest.
  request.agent = agent_.m_strIPAddress;
  request.community = agent_.m_strReadCommunity;
  request.index = index_;
  for (const auto& c : shape_.columns) request.columns.push_back(c.oid);
  reading_ = true;
  clock_.start();
  // Both sinks run on the reader's thread and hand over to this window
  // through its mailbox, which the window closes before it goes.
  reader_->Start(
      std::move(request),
      [this, mailbox = mailbox_](std::vector<CTableRowData> rows) {
        // Each sink holds its own reference to the mailbox, so the mailbox outlives the window
        // when the thread is still running; whatever reaches this window runs through the mailbox
        // and not on the reader's thread.
        mailbox->Deliver(std::move(rows), [this](std::vector<CTableRowData> block) { AppendRows(std::move(block)); });
      },
      [this, mailbox = mailbox_](int result, std::string agentProblem) {
        mailbox->Deliver(std::make_pair(result, std::move(agentProblem)),
                         [this](std::pair<int, std::string> end) { ReadEnded(end.first, end.second); });
      });
  updateWidgets();
}

void CTableViewWindow::Stop() {
  // RequestStop does not wait: reading_ stays true until the end sink's ReadEnded clears it.
  if (reading_) reader_->RequestStop();
}

void CTableViewWindow::AppendRows(std::vector<CTableRowData> rows) {
  CGridRows block;
  block.reserve(rows.size());
  const QFontMetrics metrics = grid_->fontMetrics();
  int widest = indexWidth_;
  for (const auto& r : rows) {
    CGridRow row;
    row.header = CGridCell::Text(AgentTextToQString(r.indexText));
    // An index is measured with the heading margins, e.g. text 300 pixels wide needs 316.
    widest = std::max(widest, metrics.horizontalAdvance(row.header.text()) + 2 * kHeadingMargin);
    row.cells.reserve(r.cells.size());
    for (const auto& text : r.cells) row.cells.push_back(CGridCell::Text(AgentTextToQString(text)));
    std::vector<QString> tips;
    for (const auto& tip : r.tips) tips.push_back(QString::fromStdString(tip));
    // The grid gets one tip list per row, in row order, before the block of rows is appended.
    grid_->AddRowTips(std::move(tips));
    block.push_back(std::move(row));
  }
  rowCount_ += int(block.size());
  grid_->AppendRows(std::move(block));
  // The Index column grows to its widest index, up to a bound beyond which
  // an index is cut in the middle (its whole text is the cell's tip).
  widest = std::min(widest, kMaxIndexWidth);
  if (widest > indexWidth_) {
    indexWidth_ = widest;
    if (grid_->ColumnWidth(-1) < indexWidth_) grid_->SetColumnWidth(-1, indexWidth_);
  }
  updateWidgets();
}

void CTableViewWindow::ReadEnded(int result, const std::string& agentProblem) {
  reading_ = false;
  // The clock was started in Refresh, so the time includes starting the thread and every block
  // handed over.
  const qint64 ms = clock_.elapsed();
  switch (result) {
    case kTableReadComplete:
      // Only a complete read sets LastReadMs; a stopped or failed read leaves the previous value.
      lastReadMs_ = ms;
      endText_ = tr("%1 rows read in %2 ms").arg(rowCount_).arg(ms);
      break;
    case kTableReadStopped: endText_ = tr("Stopped after %1 rows").arg(rowCount_); break;
    case kTableReadTooLarge:
      endText_ = tr("Stopped at %1 rows: the table is larger than the view holds").arg(rowCount_);
      break;
    case kTableReadNoSession:
    case kTableReadNoAnswer:
      // An SNMPv3 agent that turned the read away did answer: the line says why.
      endText_ = agentProblem.empty() ? tr("The agent did not answer") : fromBytes(AgentProblemCause(agentProblem));
      // For either of these two results the agent-not-responding notice is raised as well, with
      // the cause taken from the agent's problem.
      ShowAgentNotResponding(agent_, kNoticeBrowser, AgentProblemCause(agentProblem));
      break;
    // kTableReadError and any other code land here.
    default: endText_ = tr("The agent answered with an error after %1 rows").arg(rowCount_); break;
  }
  updateWidgets();
  // The signal follows updateWidgets, so a receiver sees the buttons and status line in their
  // final state.
  emit readFinished(result);
}

void CTableViewWindow::updateWidgets() {
  refresh_->setEnabled(!reading_);
  stop_->setEnabled(reading_);
  QString text = fromBytes(agent_.m_strIPAddress) + " - ";
  text += reading_ ? tr("Reading... %1 rows").arg(rowCount_) : endText_;
  if (!IndexKnown()) text += tr(" (INDEX clause not found: indexes shown as numbers)");
  status_->setText(text);
}
