/*
 * Shows the agent list model in a grid: each change the model signals (reset, inserted or removed
 * rows, changed data or vertical header, a new layout) becomes a rebuild of the grid rows
 * concerned. Edits, checks and sorting go back to the model through setData and sort. Context
 * menus are built by area and row, and their commands become signals for the page or open the
 * Replace box, whose find and replace compare the shown text of one column.
 */
#include "agents/grid/agent_grid.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_images.h"
#include "agents/grid/replace_dialog.h"
#include "agents/model/agent_list_model.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "widgets/grid/grid_model.h"

namespace {

void addCommand(QMenu* menu, const QString& text, int id) { menu->addAction(text)->setData(id); }

}  // namespace

// Inserted rows are redrawn from the first new one to the end, because the rows below them move
// down; removed rows leave the grid and the minimum row count is restored; only vertical header
// changes matter, as the header holds the row's image.
CAgentGrid::CAgentGrid(CAgentListModel* model, QWidget* parent) : CGridList(parent), model_(model) {
  connect(model_, &QAbstractItemModel::modelReset, this, &CAgentGrid::reload);
  connect(model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int) { showRows(first, model_->rowCount() - 1); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
    DeleteRows(first, last - first + 1);
    keepMinimumRows();
  });
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { showRows(from.row(), to.row()); });
  connect(model_, &QAbstractItemModel::headerDataChanged, this,
          [this](Qt::Orientation orientation, int first, int last) {
            if (orientation == Qt::Vertical) showRows(first, last);
          });
  // The two layout signals work as a pair: the indexes held before a sort are read after it, so
  // that the grid's rows can be moved instead of rebuilt.
  connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, &CAgentGrid::holdRowOrder);
  connect(model_, &QAbstractItemModel::layoutChanged, this, &CAgentGrid::followRowOrder);
}

CReplaceDialog* CAgentGrid::ReplaceBox() const { return replaceBox_; }

void CAgentGrid::SetUpColumns() {
  // The grid never has fewer than kMinRows rows, so blank rows stand below a short list; column -1
  // is the row header.
  ResetGrid(kAgentColumnCount, std::max(kMinRows, model_->rowCount()));
  SetColumnCaptions({tr("bOnline"), tr("ifDescr"), tr("bSNMPBitmap"), tr("Monitor"), tr("Agent"), tr("Host Name"),
                     tr("IP Address"), tr("Read Community"), tr("Write Community"), tr("Contact Person"),
                     tr("Location"), tr("Description")});
  SetColumnCaption(-1, tr("Status"));
  SetImageList(AgentImages(), AgentImageNames());
  // A zero width hides these columns; CanSizeColumn refuses them, so the operator cannot widen
  // them again.
  for (int hidden : {kColOnline, kColIfDescr, kColSnmp}) SetColumnWidth(hidden, 0);
  SetColumnWidth(kColMonitor, 60);
  SetColumnWidth(kColAgent, 50);
  SetColumnWidth(kColHost, 130);
  SetColumnWidth(kColAddress, 110);
  SetColumnWidth(kColRead, 110);
  SetColumnWidth(kColWrite, 110);
  SetColumnWidth(kColContact, 130);
  SetColumnWidth(kColLocation, 130);
  SetColumnWidth(kColDescription, 260);
  showRows(0, model_->rowCount() - 1);
}

int CAgentGrid::agentCount() const { return model_->rowCount(); }

bool CAgentGrid::answersSnmp(int row) const {
  // A nonzero number in the hidden kColSnmp column marks an agent that answered SNMP.
  return row >= 0 && row < agentCount() && model_->index(row, kColSnmp).data(AgentNumberRole).toInt() != 0;
}

QString CAgentGrid::shownText(int column, int row) const {
  return model_->index(row, column).data(Qt::DisplayRole).toString();
}

std::string CAgentGrid::StoredText(int column, int row) const {
  if (row < 0 || row >= agentCount()) return std::string();
  const QModelIndex at = model_->index(row, column);
  // The SNMP column gives its number as decimal text; the others give their stored bytes, sized by
  // the array, so embedded zero bytes are kept.
  if (column == kColSnmp) return std::to_string(at.data(AgentNumberRole).toInt());
  const QByteArray bytes = at.data(AgentBytesRole).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// --- The rows shown ------------------------------------------------------------

void CAgentGrid::showRows(int first, int last) {
  // Clamped to the agent rows: with an empty model, last becomes -1 and nothing is drawn; the
  // blank rows below the agents are never touched here.
  first = std::max(first, 0);
  last = std::min(last, agentCount() - 1);
  if (first > last) return;
  CGridRows rows;
  rows.reserve(static_cast<size_t>(last - first + 1));
  for (int row = first; row <= last; ++row) {
    CGridRow& cells = rows.emplace_back();
    // The row header shows the image the model gives as vertical header data.
    cells.header = CGridCell::Image(model_->headerData(row, Qt::Vertical, AgentImageRole).toInt());
    cells.cells.resize(kAgentColumnCount);
    for (int column = 0; column < kAgentColumnCount; ++column) {
      const QModelIndex at = model_->index(row, column);
      switch (column) {
        case kColMonitor: cells.cells[column] = CGridCell::Check(at.data(AgentNumberRole).toInt() != 0); break;
        case kColAgent: cells.cells[column] = CGridCell::Image(at.data(AgentImageRole).toInt()); break;
        case kColSnmp: cells.cells[column] = CGridCell::Number(at.data(AgentNumberRole).toInt()); break;
        default: cells.cells[column] = CGridCell::Text(at.data(Qt::DisplayRole).toString()); break;
      }
    }
  }
  // One block: one change of the grid's table.
  SetRows(first, std::move(rows));
}

void CAgentGrid::reload() {
  // Rebuilds every row from the model, still keeping at least kMinRows rows.
  ResetGrid(kAgentColumnCount, std::max(kMinRows, agentCount()));
  showRows(0, agentCount() - 1);
}

void CAgentGrid::keepMinimumRows() {
  // Keeps blank rows below the list after removals.
  if (RowCount() < kMinRows) SetRowCount(kMinRows);
}

void CAgentGrid::holdRowOrder() {
  heldOrder_.clear();
  heldOrder_.reserve(static_cast<size_t>(agentCount()));
  // One index per row, taken before the layout changes; followRowOrder reads each index's row
  // afterwards.
  for (int row = 0; row < agentCount(); ++row) heldOrder_.emplace_back(model_->index(row, 0));
}

void CAgentGrid::followRowOrder() {
  const int count = agentCount();
  // order maps each new row to the old row it came from: if old row 0 now reads row 2, order[2] is
  // 0. An index that is invalid (-1), out of range, or on a row already taken makes the map
  // unusable, and the grid is rebuilt instead.
  std::vector<int> order(static_cast<size_t>(count), -1);
  bool whole = static_cast<int>(heldOrder_.size()) == count;
  for (int old = 0; whole && old < count; ++old) {
    const int now = heldOrder_[static_cast<size_t>(old)].row();
    if (now < 0 || now >= count || order[static_cast<size_t>(now)] >= 0) {
      whole = false;
    } else {
      order[static_cast<size_t>(now)] = old;
    }
  }
  heldOrder_.clear();
  if (whole) {
    model()->ReorderRows(order);
  } else {
    reload();
  }
}

// --- What the operator may do ----------------------------------------------------

bool CAgentGrid::CanSizeColumn(int column) const {
  return column != kColOnline && column != kColIfDescr && column != kColSnmp;
}

bool CAgentGrid::CanEditCell(int column, int row) const {
  // Only the two community columns are edited in place, and only on agent rows.
  return (column == kColRead || column == kColWrite) && row >= 0 && row < agentCount();
}

bool CAgentGrid::CanCheckCell(int column, int row) const {
  return column == kColMonitor && row >= 0 && row < agentCount();
}

bool CAgentGrid::CanSortColumn(int column) const {
  // Column -1 (the row header) and the check and image columns cannot be sorted.
  return column >= 0 && column != kColMonitor && column != kColAgent;
}

void CAgentGrid::SortRows(int column, bool ascending) {
  model_->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CAgentGrid::OnCheckChanged(int column, int row, bool checked) {
  if (column != kColMonitor || row < 0 || row >= agentCount()) return;
  model_->setData(model_->index(row, column), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void CAgentGrid::OnCellEdited(int column, int row, const QString& text) {
  if (!CanEditCell(column, row)) return;
  model_->setData(model_->index(row, column), text, Qt::EditRole);
}

// --- Menus -------------------------------------------------------------------------

void CAgentGrid::OnMenuStart(int column, int row, int area, QMenu* menu) {
  // In the heading, the community columns offer Replace and the Monitor column offers the pause
  // and all on/off commands; other headings get no items.
  if (area == kAreaHeading) {
    if (column == kColRead || column == kColWrite) {
      addCommand(menu, tr("Replace..."), ID_AGENT_REPLACE);
    } else if (column == kColMonitor) {
      addCommand(menu, tr("Pause"), ID_AGENT_PAUSE);
      addCommand(menu, tr("Resume"), ID_AGENT_RESUME);
      menu->addSeparator();
      addCommand(menu, tr("Turn All ON"), ID_AGENT_ALL_ON);
      addCommand(menu, tr("Turn All OFF"), ID_AGENT_ALL_OFF);
    }
    return;
  }
  if (area != kAreaCell || column < 0 || row < 0) return;
  const size_t selected = SelectedRows().size();
  // The first empty row after the agents still counts as an agent row.
  if (row > agentCount()) {
    // Blank rows further down offer only Remove, and only when more than one row is selected.
    if (selected > 1) addCommand(menu, tr("Remove"), ID_AGENT_REMOVE);
    return;
  }
  // The full menu needs a single selected row whose agent answered SNMP; every other row, the
  // first blank one included, gets Telnet, Discover Agent and Remove.
  if (answersSnmp(row) && selected == 1) {
    addCommand(menu, tr("Graph MIB Variable"), ID_AGENT_GRAPH_VARIABLE);
    addCommand(menu, tr("Graph Network Performance"), ID_AGENT_GRAPH_PERFORMANCE);
    menu->addSeparator();
    addCommand(menu, tr("Set As Default"), ID_AGENT_SET_DEFAULT);
    menu->addSeparator();
    addCommand(menu, tr("Telnet"), ID_AGENT_TELNET);
    menu->addSeparator();
    addCommand(menu, tr("Remove"), ID_AGENT_REMOVE);
  } else {
    addCommand(menu, tr("Telnet"), ID_AGENT_TELNET);
    menu->addSeparator();
    addCommand(menu, tr("Discover Agent"), ID_AGENT_DISCOVER);
    menu->addSeparator();
    addCommand(menu, tr("Remove"), ID_AGENT_REMOVE);
  }
  addVersionItems(row, menu);
}

void CAgentGrid::addVersionItems(int row, QMenu* menu) {
  // Rows that hold an agent only (not the first empty row after them).
  if (row >= agentCount()) return;
  const std::string& address = model_->Agent(row).m_strIPAddress;
  if (address.empty()) return;
  const auto known = CAgentVersions::Instance().Find(address);
  const bool v3 = CAgentUsers::Instance().Find(address) != nullptr;
  // An SNMPv3 user for the address takes precedence; otherwise a forced version is checked;
  // otherwise -1 checks Automatic. A version found at first contact but not forced leaves
  // Automatic checked, and only the tip names it.
  const int forced = v3 ? SNMP_VERSION_3 : known && known->forced ? known->version : -1;
  menu->addSeparator();
  const struct {
    const char* text;
    int id;
    bool checked;
  } items[] = {
      {"SNMP Version: Automatic", ID_AGENT_VERSION_AUTOMATIC, forced < 0},
      {"SNMP Version: 1", ID_AGENT_VERSION_1, forced == SNMP_VERSION_1},
      {"SNMP Version: 2c", ID_AGENT_VERSION_2C, forced == SNMP_VERSION_2C},
      {"SNMP Version: 3...", ID_AGENT_VERSION_3, forced == SNMP_VERSION_3},
  };
  // One choice of four: shown as such.
  auto* choices = new QActionGroup(menu);
  for (const auto& item : items) {
    QAction* action = menu->addAction(tr(item.text));
    action->setData(item.id);
    action->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one item unchecks the others; it is
    // parented to the menu.
    choices->addAction(action);
    action->setChecked(item.checked);
    if (item.id == ID_AGENT_VERSION_AUTOMATIC) {
      // What the first contact found, if it did.
      QString tip = tr("Version 2c is asked first, version 1 when 2c gets no answer.");
      if (known && !known->forced)
        tip += known->version == SNMP_VERSION_2C ? tr(" This agent speaks 2c.") : tr(" This agent speaks 1.");
      action->setStatusTip(tip);
    }
  }
}

void CAgentGrid::OnMenuCommand(int column, int row, int area, int id) {
  // Remove, Pause, Resume and the all on/off commands carry no row; the version items pass the row
  // with the chosen version.
  switch (id) {
    case ID_AGENT_SET_DEFAULT: emit setAsDefaultRequested(row); break;
    case ID_AGENT_REMOVE: emit removeRequested(); break;
    case ID_AGENT_REPLACE: openReplaceBox(column); break;
    case ID_AGENT_GRAPH_VARIABLE: emit graphRequested(row, false); break;
    case ID_AGENT_GRAPH_PERFORMANCE: emit graphRequested(row, true); break;
    case ID_AGENT_TELNET: emit telnetRequested(row); break;
    case ID_AGENT_DISCOVER: emit discoverRequested(row); break;
    case ID_AGENT_PAUSE: emit pauseRequested(); break;
    case ID_AGENT_RESUME: emit resumeRequested(); break;
    case ID_AGENT_ALL_ON: emit allMonitoringRequested(true); break;
    case ID_AGENT_ALL_OFF: emit allMonitoringRequested(false); break;
    case ID_AGENT_VERSION_AUTOMATIC: emit agentVersionChosen(row, kAutomaticVersion); break;
    case ID_AGENT_VERSION_1: emit agentVersionChosen(row, SNMP_VERSION_1); break;
    case ID_AGENT_VERSION_2C: emit agentVersionChosen(row, SNMP_VERSION_2C); break;
    case ID_AGENT_VERSION_3: emit agentVersionChosen(row, SNMP_VERSION_3); break;
    default: break;
  }
}

void CAgentGrid::OnCellDoubleClick(int column, int row) {
  // Double-clicking a row sets it as default only when its agent answered SNMP.
  if (answersSnmp(row)) emit setAsDefaultRequested(row);
}

// --- Replace -----------------------------------------------------------------------

void CAgentGrid::openReplaceBox(int column) {
  // The box is made once and reused; WA_DeleteOnClose has Qt delete it on closing. Its handlers
  // read the box's current texts at each click.
  if (!replaceBox_) {
    replaceBox_ = new CReplaceDialog(this);
    replaceBox_->setAttribute(Qt::WA_DeleteOnClose);
    connect(replaceBox_, &CReplaceDialog::findNext, this, [this] { FindNextInColumn(replaceBox_->FindText()); });
    connect(replaceBox_, &CReplaceDialog::replaceOne, this,
            [this] { ReplaceInColumn(replaceBox_->FindText(), replaceBox_->ReplaceText()); });
    connect(replaceBox_, &CReplaceDialog::replaceAll, this,
            [this] { ReplaceAllInColumn(replaceBox_->FindText(), replaceBox_->ReplaceText()); });
  }
  // Each opening points the box at the clicked column and restarts the search at the top.
  replaceColumn_ = column;
  replacePosition_ = 0;
  replaceBox_->setWindowTitle(tr("Replace") + " - " + ColumnCaption(column));
  replaceBox_->show();
  replaceBox_->raise();
  replaceBox_->activateWindow();
}

void CAgentGrid::FindNextInColumn(const QString& text) {
  if (replaceColumn_ < 0) return;
  // Searches down from replacePosition_ for an exact match of the shown text: a match at row 4
  // selects it and sets the position to 5, so the next search continues below it and Replace acts
  // on row 4.
  for (int row = replacePosition_; row < agentCount(); ++row) {
    if (shownText(replaceColumn_, row) == text) {
      SetCurrentRow(row);
      replacePosition_ = row + 1;
      return;
    }
  }
  // Nothing more below: the next search starts at the top again.
  replacePosition_ = 0;
}

void CAgentGrid::ReplaceInColumn(const QString& text, const QString& with) {
  if (replaceColumn_ < 0) return;
  // The row last found is replacePosition_ - 1; before any find, row 0 is tried. The model is
  // changed only if that row still shows the text.
  const int row = replacePosition_ > 0 ? replacePosition_ - 1 : 0;
  if (row < agentCount() && shownText(replaceColumn_, row) == text)
    model_->setData(model_->index(row, replaceColumn_), with, Qt::EditRole);
}

void CAgentGrid::ReplaceAllInColumn(const QString& text, const QString& with) {
  if (replaceColumn_ < 0) return;
  // Compares the shown text but writes through EditRole, on every agent row, whatever the search
  // position.
  for (int row = 0; row < agentCount(); ++row) {
    if (shownText(replaceColumn_, row) == text) model_->setData(model_->index(row, replaceColumn_), with, Qt::EditRole);
  }
}
