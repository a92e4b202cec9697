#include "browser/walk/walk_grid.h"

#include "browser/walk/walk_names.h"
#include "browser/walk/walk_page.h"

namespace {
// Starting widths of the shown columns; fitting keeps their proportions.
constexpr int kNameWidth = 240;
constexpr int kGetValueWidth = 240;
constexpr int kSetValueWidth = 120;
}  // namespace

CWalkGrid::CWalkGrid(CWalkPage* page, QWidget* parent) : CGridList(parent), page_(page) {}

void CWalkGrid::SetUpGrid() {
  ResetGrid(kColumnCount, kBlockRows);
  SetColumnCaption(kColAccess, tr("Access"));
  SetColumnCaptions({tr("OID"), tr("Type"), tr("Full MIB Variable"), tr("MIB Variable"), tr("Get Value"),
                     tr("Set Value")});
  SetColumnWidth(kColOid, 0);
  SetColumnWidth(kColType, 0);
  SetColumnWidth(kColFullName, 0);
  SetColumnWidth(kColName, kNameWidth);
  SetColumnWidth(kColGetValue, kGetValueWidth);
  SetColumnWidth(kColSetValue, kSetValueWidth);
  SetFittedColumns({kColName, kColGetValue, kColSetValue});
  FitColumns();
}

void CWalkGrid::ClearGrid() {
  ResetGrid(kColumnCount, kBlockRows);
  FitColumns();
}

bool CWalkGrid::IsWritableRow(int row) const {
  return row >= 0 && row < RowCount() && IsWritableAccess(CellText(kColAccess, row).toStdString());
}

// The hidden columns hold what Get, Set and the name styles need; the
// operator cannot drag them open.
bool CWalkGrid::CanSizeColumn(int column) const {
  return column != kColOid && column != kColType && column != kColFullName;
}

bool CWalkGrid::CanEditCell(int column, int row) const { return column == kColSetValue && IsWritableRow(row); }

void CWalkGrid::OnMenuStart(int column, int row, int area, QMenu* menu) {
  page_->OnMenuStart(column, row, area, menu);
}

void CWalkGrid::OnMenuCommand(int column, int row, int area, int id) {
  page_->OnMenuCommand(column, row, area, id);
}

void CWalkGrid::OnCellClick(int column, int row) { page_->OnCellClick(column, row); }
