/*
 * The Graph page's list of polled points, built on the grid list. Each grid row has a RowState at
 * the same index in rows_, and every add and remove changes both together. Rows come from a
 * freshly read point or from a stored record, both through fillPointRow and then fillAgentCells;
 * RowRecord turns a row back into a record. The tick limit is applied when a row is added and when
 * a box is checked, and tickedChanged follows changes to the ticks. The MIB Variable choice
 * switches a row between variable and performance sampling and drives its Interface cell.
 */
#include "monitor/graph/monitor_grid.h"

#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "monitor/graph/point_text.h"
#include "monitor/poll/point_sampler.h"
#include "mibdb/index/module_index.h"
#include "platform/messages/message_service.h"
#include "snmp/export/prom_export.h"
#include "widgets/grid/grid_model.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/shell_api/stored_text.h"

namespace {

const QString kUtilization = QStringLiteral("Utilization");
const QString kErrorRatio = QStringLiteral("Error ratio");
const QString kNone = QStringLiteral("None");
constexpr int kGraphColumnWidth = 64;

// Any text that MetricOf maps to a metric other than Variable, such as "Utilization", counts as
// performance.
bool isPerformanceText(const QString& text) { return MetricOf(ToStoredText(text)) != PointMetric::Variable; }

}  // namespace

CMonitorGrid::CMonitorGrid(const MibSession& session, QWidget* parent) : CGridList(parent), session_(session) {
  SetColumnCount(kMonitorColumnCount);
  SetColumnCaptions({tr("OID"), tr("Type"), tr("Get Value"), tr("Polling Rate (sec)"), tr("Pointer"),
                     tr("is MIB MultiInstance"), tr("Full Mib Variable"), tr("Read Community"), tr("Graph"),
                     tr("Host Name"), tr("IP Address"), tr("MIB Variable"), tr("Interface")});
  SetColumnWidth(-1, 0);
  // Zero width hides the bookkeeping columns, and CanSizeColumn keeps the operator from widening
  // them.
  for (int column = kColOid; column <= kColCommunity; ++column) SetColumnWidth(column, 0);
  SetColumnWidth(kColGraph, kGraphColumnWidth);
  SetColumnWidth(kColHost, 120);
  SetColumnWidth(kColAddress, 110);
  SetColumnWidth(kColVariable, 200);
  SetColumnWidth(kColInterface, 160);
  SetRowCount(0);
  // A database loaded anew may hold the objects of rows named from the index.
  connect(&session_, &MibSession::switched, this, [this](int result) {
    // Re-applying the current style rebuilds every name through variableName, which consults the
    // newly loaded database.
    if (result == 0) SetNameStyle(nameStyle_);
  });
  setWhatsThis(tr("The monitored points: tick Graph for up to 8 of them to draw while polling. Choose "
                  "Utilization or Error ratio in MIB Variable to watch an interface, and the interface in "
                  "Interface. Right-click a row to remove it, the MIB Variable heading to choose the name "
                  "style."));
}

std::string CMonitorGrid::Text(int column, int row) const { return ToStoredText(CellText(column, row)); }

QString CMonitorGrid::nameOf(const std::string& fullName) const {
  return FromStoredText(NameInStyle(fullName, nameStyle_, session_.TreeTopItemText()));
}

int CMonitorGrid::AddPointRow(const CMonitorPoint& point) {
  const int row = RowCount();
  SetRowCount(row + 1);
  // rows_ must grow before fillPointRow, which indexes rows_[row].
  rows_.push_back(RowState{});
  fillPointRow(row, point, std::nullopt);
  fillAgentCells(row, point.agent);
  return row;
}

int CMonitorGrid::AddRecordRow(const CMonitorData& r) {
  CMonitorPoint point;
  point.agent.m_strHostName = r.m_strHostName;
  point.agent.m_strIPAddress = r.m_strIPAddress;
  point.agent.m_strReadCommunity = r.m_strReadCommunity;
  point.agent.m_strIfDescr = r.m_strInterfaceChoices;
  point.oid = r.m_strOid;
  point.type = r.m_nType;
  point.fullName = r.m_strFullVariable;
  // Only a stored "M" means multi-instance.
  point.multiInstance = r.m_strMultiInstance == "M";
  point.performance = r.m_nState == 1;
  const int row = RowCount();
  SetRowCount(row + 1);
  rows_.push_back(RowState{});
  // The stored Graph value is applied as it is, bypassing the tick limit.
  fillPointRow(row, point, r.m_nGraph != 0);
  fillAgentCells(row, point.agent);
  // The same cells as stored: the metric chosen, the interface chosen, the value.
  const QString variable = FromStoredText(r.m_strVariable);
  const CGridCell variableCell = Cell(kColVariable, row);
  // The stored choice is selected only if it is among this row's entries. Otherwise fillPointRow's
  // default stays, for example when the name was stored in another style.
  if (variableCell.entries().contains(variable)) SetCellDropDown(kColVariable, row, variableCell.entries(), variable);
  // A stored "None" is restored as plain text rather than as a drop-down.
  if (r.m_strInterface == "None") {
    SetCellText(kColInterface, row, kNone);
  } else {
    showInterfaceChoices(row, FromStoredText(r.m_strInterface));
  }
  // Overwrites the "M"/"S" that fillPointRow set with the stored text exactly.
  SetCellText(kColMulti, row, FromStoredText(r.m_strMultiInstance));
  SetCellText(kColValue, row, FromStoredText(r.m_strValue));
  return row;
}

void CMonitorGrid::fillPointRow(int row, const CMonitorPoint& p, std::optional<bool> graph) {
  RowState& state = rows_[static_cast<size_t>(row)];
  state.sample = CMibData{};
  state.sample.m_nState = p.performance ? 1 : 0;
  state.interfaceChoices = p.agent.m_strIfDescr;
  // With no stored value, the new row is ticked only while fewer than kMaxTicked rows are ticked,
  // so the ninth point added arrives unticked.
  const bool ticked = graph ? *graph : TickedCount() < kMaxTicked;
  SetCellCheck(kColGraph, row, ticked);
  SetCellText(kColOid, row, FromStoredText(p.oid));
  SetCellText(kColType, row, QString::number(p.type));
  SetCellText(kColFullName, row, FromStoredText(p.fullName));
  SetCellText(kColMulti, row, p.multiInstance ? QStringLiteral("M") : QStringLiteral("S"));
  if (p.performance) {
    // A performance row offers only the two metrics. SetNameStyle relies on this count of two to
    // tell it from a variable row, which has three entries.
    SetCellDropDown(kColVariable, row, {kUtilization, kErrorRatio}, kUtilization);
  } else {
    const QString name = variableName(p.oid, p.multiInstance, p.fullName);
    SetCellDropDown(kColVariable, row, {name, kUtilization, kErrorRatio}, name);
  }
  // Performance and multi-instance rows choose an interface. A single-instance variable shows
  // "None".
  if (p.performance || p.multiInstance) {
    showInterfaceChoices(row, QString());
  } else {
    SetCellText(kColInterface, row, kNone);
  }
  if (ticked) emit tickedChanged();
}

void CMonitorGrid::fillAgentCells(int row, const CSNMPAgent& agent) {
  SetCellText(kColHost, row, FromStoredText(agent.m_strHostName));
  SetCellText(kColAddress, row, FromStoredText(agent.m_strIPAddress));
  SetCellText(kColCommunity, row, FromStoredText(agent.m_strReadCommunity));
}

// The interface drop-down, showing `current` or, when empty, the first interface.
void CMonitorGrid::showInterfaceChoices(int row, const QString& current) {
  // Entries come from the interface text kept in RowState, not from the cell, so they survive the
  // cell showing "None".
  const QStringList entries = InterfaceEntries(rows_[static_cast<size_t>(row)].interfaceChoices);
  // With no current value, the first entry is shown. With no entries at all, the shown text is
  // empty.
  const QString shown = !current.isEmpty() ? current : entries.isEmpty() ? QString() : entries.first();
  SetCellDropDown(kColInterface, row, entries, shown);
}

CMonitorData CMonitorGrid::RowRecord(int row) const {
  CMonitorData r;
  const QString variable = CellText(kColVariable, row);
  // The performance state is taken from the shown MIB Variable text.
  r.m_nState = isPerformanceText(variable) ? 1 : 0;
  r.m_nGraph = IsCellChecked(kColGraph, row) ? 1 : 0;
  r.m_strOid = Text(kColOid, row);
  r.m_nType = CellText(kColType, row).toInt();
  r.m_strMultiInstance = Text(kColMulti, row);
  r.m_strHostName = Text(kColHost, row);
  r.m_strIPAddress = Text(kColAddress, row);
  r.m_strReadCommunity = Text(kColCommunity, row);
  r.m_strVariable = ToStoredText(variable);
  r.m_strFullVariable = Text(kColFullName, row);
  // The cell text is stored as shown, "None" included, which AddRecordRow recognises.
  r.m_strInterface = Text(kColInterface, row);
  r.m_strInterfaceChoices = rows_[static_cast<size_t>(row)].interfaceChoices;
  r.m_strValue = Text(kColValue, row);
  return r;
}

void CMonitorGrid::RemovePointRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  DeleteRow(row);
  // Erasing the same index keeps rows_ aligned with the grid rows below.
  rows_.erase(rows_.begin() + row);
  emit tickedChanged();
}

void CMonitorGrid::RemoveAllRows() {
  SetRowCount(0);
  rows_.clear();
  emit tickedChanged();
}

int CMonitorGrid::TickedCount() const {
  int count = 0;
  for (int row = 0; row < RowCount(); ++row)
    if (IsCellChecked(kColGraph, row)) ++count;
  return count;
}

std::vector<int> CMonitorGrid::TickedRows() const {
  std::vector<int> ticked;
  // Stops at kMaxTicked, even if more boxes are checked.
  for (int row = 0; row < RowCount() && static_cast<int>(ticked.size()) < kMaxTicked; ++row)
    if (IsCellChecked(kColGraph, row)) ticked.push_back(row);
  return ticked;
}

void CMonitorGrid::SetNameStyle(int style) {
  // Any out-of-range style falls back to Short.
  if (style < kNameShort || style > kNameConcise) style = kNameShort;
  nameStyle_ = style;
  for (int row = 0; row < RowCount(); ++row) {
    const CGridCell cell = Cell(kColVariable, row);
    QStringList entries = cell.entries();
    if (entries.size() != 3) continue;  // a performance row has no name
    const QString name = variableName(Text(kColOid, row), Text(kColMulti, row) == "M", Text(kColFullName, row));
    // If a metric is selected, the selection stays. Otherwise the rebuilt name is selected.
    const bool showsName = !isPerformanceText(cell.text());
    entries[0] = name;
    SetCellDropDown(kColVariable, row, entries, showsName ? name : cell.text());
  }
}

bool CMonitorGrid::CanSizeColumn(int column) const { return column >= kColGraph; }

bool CMonitorGrid::CanEditCell(int column, int row) const {
  if (column == kColVariable) return true;
  // Interface is editable only while it is a drop-down, not while it shows the "None" text.
  return column == kColInterface && Cell(column, row).kind() == GridCellKind::DropDown;
}

void CMonitorGrid::OnCellClick(int column, int row) {
  if (!CanEditCell(column, row) || Cell(column, row).kind() != GridCellKind::DropDown) return;
  // If editing does not start, no popup is opened.
  if (!EditCell(column, row)) return;
  // The editor is the list's box: show its entries at once.
  const QModelIndex index = view()->model()->index(row, CGridModel::ModelColumn(column));
  // qobject_cast gives null when the cell's editor is not a combo box, and then nothing pops up.
  if (auto* combo = qobject_cast<QComboBox*>(view()->indexWidget(index))) combo->showPopup();
}

void CMonitorGrid::OnMenuStart(int column, int row, int area, QMenu* menu) {
  if (area == kAreaHeading && column == kColVariable) {
    const std::pair<const char*, int> styles[] = {
        {"Short", kCmdNameShort}, {"Long", kCmdNameLong}, {"Concise", kCmdNameConcise}};
    for (const auto& [caption, id] : styles) {
      QAction* action = menu->addAction(tr(caption));
      action->setData(id);
      action->setCheckable(true);
      // Commands map to styles by offset: kCmdNameLong, one above kCmdNameShort, maps to
      // kNameShort + 1.
      action->setChecked(nameStyle_ == id - kCmdNameShort + kNameShort);
    }
  } else if (area == kAreaCell && row >= 0 && row < RowCount()) {
    menu->addAction(tr("Remove"))->setData(static_cast<int>(kCmdRemove));
    QAction* promExport = menu->addAction(tr("Export for Prometheus..."));
    promExport->setData(static_cast<int>(kCmdPromExport));
    promExport->setStatusTip(tr("Write a Prometheus SNMP exporter module for the points of this row's agent"));
    addModuleMenuItem(menu, row);
  }
}

void CMonitorGrid::OnMenuCommand(int column, int row, int area, int id) {
  switch (id) {
    case kCmdRemove: RemovePointRow(row); break;
    case kCmdPromExport: ExportPointsForPrometheus(row); break;
    case kCmdAddModule: addModuleOfRow(row); break;
    case kCmdNameShort:
    case kCmdNameLong:
    case kCmdNameConcise: SetNameStyle(id - kCmdNameShort + kNameShort); break;
    default: break;
  }
}

// ---- points whose object the database lacks ----

QString CMonitorGrid::variableName(const std::string& oid, bool multiInstance, const std::string& fullName) const {
  // Appends the instance, ".1" or ".0", as it was read. When the database lacks the object, the
  // index text names it and its module instead.
  const mibindex::MissingObject missing = mibindex::missingObjectOfText(oid + (multiInstance ? ".1" : ".0"));
  return missing.missing() ? FromStoredText(missing.text()) : nameOf(fullName);
}

std::string CMonitorGrid::moduleOfRow(int row) const {
  const QStringList entries = Cell(kColVariable, row).entries();
  return entries.isEmpty() ? std::string() : mibindex::moduleOfMissingText(ToStoredText(entries.first()));
}

void CMonitorGrid::addModuleMenuItem(QMenu* menu, int row) {
  // Without an adder there is no lookup and no menu item.
  const std::string module = moduleAdder_ ? moduleOfRow(row) : std::string();
  if (!module.empty())
    menu->addAction(FromStoredText(AddModuleMenuText(module)))->setData(static_cast<int>(kCmdAddModule));
}

void CMonitorGrid::addModuleOfRow(int row) {
  if (row < 0 || row >= RowCount() || !moduleAdder_) return;
  const std::string module = moduleOfRow(row);
  // An empty module name leaves the database unchanged.
  if (!module.empty()) moduleAdder_->AddModuleToDatabase(module);
}

std::vector<std::string> CMonitorGrid::PointObjects(const std::string& address) const {
  std::vector<std::string> objects;
  auto add = [&objects](const std::string& object) {
    // Duplicates are dropped and first-seen order is kept, so objects shared by two rows appear
    // once.
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
  };
  for (int row = 0; row < RowCount(); ++row) {
    // Rows are matched on the address text alone.
    if (Text(kColAddress, row) != address) continue;
    // An interface's Utilization and Error ratio come from these counters.
    if (isPerformanceText(CellText(kColVariable, row))) {
      // A performance row contributes the interface counters instead of its own object.
      for (const char* column : {"ifInOctets", "ifOutOctets", "ifSpeed", "ifInErrors", "ifOutErrors"}) add(column);
    } else if (!Text(kColOid, row).empty()) {
      add(Text(kColOid, row));
    }
  }
  return objects;
}

void CMonitorGrid::ExportPointsForPrometheus(int row) {
  if (row < 0 || row >= RowCount()) return;
  CSNMPAgent agent;
  agent.m_strHostName = Text(kColHost, row);
  agent.m_strIPAddress = Text(kColAddress, row);
  agent.m_strReadCommunity = Text(kColCommunity, row);
  ExportForPrometheus(PointObjects(agent.m_strIPAddress), agent, window());
}

void CMonitorGrid::OnCheckChanged(int column, int row, bool checked) {
  if (column != kColGraph) return;
  // Runs after the box is already checked, so the count includes this row. A ninth tick is undone
  // and the warning shown.
  if (checked && TickedCount() > kMaxTicked) {
    SetCellCheck(kColGraph, row, false);
    MessageService::instance().show("Only 8 points can be Selected at one time!", MessageIcon::Stop,
                                    MessageButtons::Ok);
  }
  // Emitted even when the tick was undone.
  emit tickedChanged();
}

void CMonitorGrid::OnDropDownChanged(int column, int row, int /*entry*/, const QString& text) {
  if (column != kColVariable) return;
  RowState& state = rows_[static_cast<size_t>(row)];
  if (isPerformanceText(text)) {
    state.sample.m_nState = 1;
    // Switching to a metric turns a "None" Interface cell into the drop-down showing the first
    // interface.
    if (Cell(kColInterface, row).kind() != GridCellKind::DropDown) showInterfaceChoices(row, QString());
  } else {
    state.sample.m_nState = 0;
    // Switching back to the name resets a single-instance row to "None". A multi-instance row
    // keeps its interface drop-down.
    if (Text(kColMulti, row) == "S") SetCellText(kColInterface, row, kNone);
  }
}
