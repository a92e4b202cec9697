#include "agents/grid/agent_grid.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "agents/discovery/auto_discovery_page.h"
#include "agents/grid/agent_columns.h"
#include "agents/grid/agent_images.h"
#include "agents/grid/ip_address_order.h"
#include "agents/grid/replace_dialog.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/render/agent_text.h"
#include "snmp/request/agent_versions.h"
#include "workspace/shell_api/stored_text.h"

namespace {

void addCommand(QMenu* menu, const QString& text, int id) { menu->addAction(text)->setData(id); }

// The number of a text cell whose text was read from UTF-8 (SetAgentText).
constexpr double kUtf8Text = 1;

}  // namespace

CAgentGrid::CAgentGrid(CAutoDiscoveryPage* page, QWidget* parent) : CGridList(parent), page_(page) {}

CReplaceDialog* CAgentGrid::ReplaceBox() const { return replaceBox_; }

void CAgentGrid::SetUpColumns() {
  ResetGrid(kAgentColumnCount, CAutoDiscoveryPage::kMinGridRows);
  SetColumnCaptions({tr("bOnline"), tr("ifDescr"), tr("bSNMPBitmap"), tr("Monitor"), tr("Agent"), tr("Host Name"),
                     tr("IP Address"), tr("Read Community"), tr("Write Community"), tr("Contact Person"),
                     tr("Location"), tr("Description")});
  SetColumnCaption(-1, tr("Status"));
  SetImageList(AgentImages(), AgentImageNames());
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
}

std::string CAgentGrid::StoredText(int column, int row) const {
  const CGridCell cell = Cell(column, row);
  if (cell.kind() == GridCellKind::Text && cell.number() == kUtf8Text) return cell.text().toUtf8().toStdString();
  return ToStoredText(cell.text());
}

void CAgentGrid::SetStoredText(int column, int row, const std::string& text) {
  SetCellText(column, row, FromStoredText(text));
}

void CAgentGrid::SetAgentText(int column, int row, const std::string& bytes) {
  // A text cell's number is otherwise unused: it marks the text that was
  // read as UTF-8, so that it goes back as UTF-8. Any other text was read
  // one character per byte, as stored texts are.
  CGridCell cell = CGridCell::Text(AgentTextToQString(bytes));
  if (IsValidUtf8(bytes)) cell.setValue(kUtf8Text);
  SetCell(column, row, cell);
}

bool CAgentGrid::CanSizeColumn(int column) const {
  return column != kColOnline && column != kColIfDescr && column != kColSnmp;
}

bool CAgentGrid::CanEditCell(int column, int row) const {
  return (column == kColRead || column == kColWrite) && row >= 0 && row < page_->AgentCount();
}

bool CAgentGrid::CanCheckCell(int column, int row) const {
  return column == kColMonitor && row >= 0 && row < page_->AgentCount();
}

bool CAgentGrid::CanSortColumn(int column) const {
  return column >= 0 && column != kColMonitor && column != kColAgent;
}

int CAgentGrid::CompareCells(int column, int rowA, int rowB) const {
  const std::string a = StoredText(column, rowA), b = StoredText(column, rowB);
  if (column == kColAddress) return CompareIpAddresses(a, b);
  const int order = a.compare(b);  // byte by byte, as unsigned characters
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CAgentGrid::OnMenuStart(int column, int row, int area, QMenu* menu) {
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
  if (row > page_->AgentCount()) {
    if (selected > 1) addCommand(menu, tr("Remove"), ID_AGENT_REMOVE);
    return;
  }
  if (CellNumber(kColSnmp, row) != 0 && selected == 1) {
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
  if (row >= page_->AgentCount()) return;
  const std::string address = StoredText(kColAddress, row);
  if (address.empty()) return;
  const auto known = CAgentVersions::Instance().Find(address);
  const int forced = known && known->forced ? known->version : -1;
  menu->addSeparator();
  const struct {
    const char* text;
    int id;
    bool checked;
  } items[] = {
      {"SNMP Version: Automatic", ID_AGENT_VERSION_AUTOMATIC, forced < 0},
      {"SNMP Version: 1", ID_AGENT_VERSION_1, forced == SNMP_VERSION_1},
      {"SNMP Version: 2c", ID_AGENT_VERSION_2C, forced == SNMP_VERSION_2C},
  };
  // One choice of three: shown as such.
  auto* choices = new QActionGroup(menu);
  for (const auto& item : items) {
    QAction* action = menu->addAction(tr(item.text));
    action->setData(item.id);
    action->setCheckable(true);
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
  switch (id) {
    case ID_AGENT_SET_DEFAULT: page_->SetAsDefault(row); break;
    case ID_AGENT_REMOVE: page_->RemoveSelectedRows(); break;
    case ID_AGENT_REPLACE: openReplaceBox(column); break;
    case ID_AGENT_GRAPH_VARIABLE: page_->GraphRow(row, false); break;
    case ID_AGENT_GRAPH_PERFORMANCE: page_->GraphRow(row, true); break;
    case ID_AGENT_TELNET: page_->TelnetRow(row); break;
    case ID_AGENT_DISCOVER: page_->DiscoverRow(row); break;
    case ID_AGENT_PAUSE: page_->Pause(); break;
    case ID_AGENT_RESUME: page_->Resume(); break;
    case ID_AGENT_ALL_ON: page_->TurnAllMonitoring(true); break;
    case ID_AGENT_ALL_OFF: page_->TurnAllMonitoring(false); break;
    case ID_AGENT_VERSION_AUTOMATIC: page_->SetAgentVersion(row, CAutoDiscoveryPage::kAutomaticVersion); break;
    case ID_AGENT_VERSION_1: page_->SetAgentVersion(row, SNMP_VERSION_1); break;
    case ID_AGENT_VERSION_2C: page_->SetAgentVersion(row, SNMP_VERSION_2C); break;
    default: break;
  }
}

void CAgentGrid::OnCellDoubleClick(int column, int row) {
  if (row >= 0 && row < page_->AgentCount() && CellNumber(kColSnmp, row) != 0) page_->SetAsDefault(row);
}

void CAgentGrid::OnCheckChanged(int column, int row, bool checked) {
  if (column == kColMonitor) page_->MonitorSwitched(row, checked);
}

void CAgentGrid::openReplaceBox(int column) {
  if (!replaceBox_) {
    replaceBox_ = new CReplaceDialog(this);
    replaceBox_->setAttribute(Qt::WA_DeleteOnClose);
    connect(replaceBox_, &CReplaceDialog::findNext, this, [this] { FindNextInColumn(replaceBox_->FindText()); });
    connect(replaceBox_, &CReplaceDialog::replaceOne, this,
            [this] { ReplaceInColumn(replaceBox_->FindText(), replaceBox_->ReplaceText()); });
    connect(replaceBox_, &CReplaceDialog::replaceAll, this,
            [this] { ReplaceAllInColumn(replaceBox_->FindText(), replaceBox_->ReplaceText()); });
  }
  replaceColumn_ = column;
  replacePosition_ = 0;
  replaceBox_->setWindowTitle(tr("Replace") + " - " + ColumnCaption(column));
  replaceBox_->show();
  replaceBox_->raise();
  replaceBox_->activateWindow();
}

void CAgentGrid::FindNextInColumn(const QString& text) {
  if (replaceColumn_ < 0) return;
  for (int row = replacePosition_; row < RowCount(); ++row) {
    if (CellText(replaceColumn_, row) == text) {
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
  const int row = replacePosition_ > 0 ? replacePosition_ - 1 : 0;
  if (row < RowCount() && CellText(replaceColumn_, row) == text) SetCellText(replaceColumn_, row, with);
}

void CAgentGrid::ReplaceAllInColumn(const QString& text, const QString& with) {
  if (replaceColumn_ < 0) return;
  for (int row = 0; row < RowCount(); ++row) {
    if (CellText(replaceColumn_, row) == text) SetCellText(replaceColumn_, row, with);
  }
}
