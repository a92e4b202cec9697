#include "browser/walk/walk_grid.h"

#include <algorithm>

#include "platform/snmpmgr/snmp_types.h"
#include "workspace/shell_api/stored_text.h"

#include "browser/walk/walk_names.h"
#include "browser/walk/walk_page.h"

namespace {
// Starting widths of the shown columns; fitting keeps their proportions.
constexpr int kNameWidth = 240;
constexpr int kGetValueWidth = 240;
constexpr int kSetValueWidth = 120;
// A text cell's number is otherwise unused: it marks a value read as UTF-8.
constexpr double kUtf8Value = 1;

bool beyondAscii(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
}
}  // namespace

CWalkGrid::CWalkGrid(CWalkPage* page, QWidget* parent) : CGridList(parent), page_(page) {}

void CWalkGrid::SetUpGrid() {
  ResetGrid(kColumnCount, kBlockRows);
  SetColumnCaption(kColAccess, tr("Access"));
  SetColumnCaptions({tr("OID"), tr("Type"), tr("Full MIB Variable"), tr("MIB Variable"), tr("Get Value"),
                     tr("Set Value"), tr("Value Number")});
  SetColumnWidth(kColOid, 0);
  SetColumnWidth(kColType, 0);
  SetColumnWidth(kColFullName, 0);
  SetColumnWidth(kColName, kNameWidth);
  SetColumnWidth(kColGetValue, kGetValueWidth);
  SetColumnWidth(kColSetValue, kSetValueWidth);
  SetColumnWidth(kColValueTip, 0);
  SetColumnToolTipSource(kColGetValue, kColValueTip);
  SetFittedColumns({kColName, kColGetValue, kColSetValue});
  // Long and concise names share their beginning (.iso.org.dod...): a name
  // too long for the column keeps its end, which tells the rows apart, and
  // the whole full name shows as the cell's tip.
  SetColumnElideMode(kColName, Qt::ElideMiddle);
  SetColumnToolTipSource(kColName, kColFullName);
  FitColumns();
}

void CWalkGrid::ClearGrid() {
  ResetGrid(kColumnCount, kBlockRows);
  FitColumns();
}

bool CWalkGrid::IsWritableRow(int row) const {
  return row >= 0 && row < RowCount() && IsWritableAccess(CellText(kColAccess, row).toStdString());
}

CGridCell CWalkGrid::ValueCell(const QString& shown, bool fromUtf8) {
  CGridCell cell = CGridCell::Text(shown);
  if (fromUtf8) cell.setValue(kUtf8Value);
  return cell;
}

CGridCell CWalkGrid::FullNameCell(const QString& fullName, const QString& shortName, bool decodedInstance) {
  CGridCell cell = CGridCell::Text(fullName);
  if (decodedInstance && fullName.endsWith(shortName)) cell.setValue(double(shortName.size()));
  return cell;
}

QString CWalkGrid::MenuShortName(const CGridCell& fullNameCell) {
  const QString full = fullNameCell.text();
  const auto length = qsizetype(fullNameCell.number());
  if (length > 0 && length <= full.size()) return full.right(length);
  return FromStoredText(ShortNameOfFullName(ToStoredText(full)));
}

std::string CWalkGrid::SetValueBytes(int row) const {
  const QString typed = CellText(kColSetValue, row);
  const CGridCell current = Cell(kColGetValue, row);
  if (CellText(kColType, row).toInt() == ASN_OCTETSTRING && beyondAscii(typed) &&
      current.kind() == GridCellKind::Text && current.number() == kUtf8Value) {
    return typed.toUtf8().toStdString();
  }
  return ToStoredText(typed);
}

// The hidden columns hold what Get, Set and the name styles need; the
// operator cannot drag them open.
bool CWalkGrid::CanSizeColumn(int column) const {
  return column != kColOid && column != kColType && column != kColFullName && column != kColValueTip;
}

bool CWalkGrid::CanEditCell(int column, int row) const { return column == kColSetValue && IsWritableRow(row); }

void CWalkGrid::OnMenuStart(int column, int row, int area, QMenu* menu) {
  page_->OnMenuStart(column, row, area, menu);
}

void CWalkGrid::OnMenuCommand(int column, int row, int area, int id) {
  page_->OnMenuCommand(column, row, area, id);
}

void CWalkGrid::OnCellClick(int column, int row) { page_->OnCellClick(column, row); }
