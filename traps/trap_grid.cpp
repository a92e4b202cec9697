#include "traps/trap_grid.h"

#include <QFontMetrics>
#include <QMenu>

CTrapGrid::CTrapGrid(QWidget* parent) : CGridList(parent) {
  ResetGrid(kColumnCount, 0);
  SetColumnCaptions({"Time", "Source", "Host Name", "Type", "Trap", "Enterprise", "Variable Bindings"});
  SetColumnWidth(-1, 0);
  // The time stamp whole: date and time of day, in the grid's font.
  SetColumnWidth(kColTime, QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
  SetColumnWidth(kColSource, 110);
  // An IPv6 address longer than the column keeps both its ends, and the
  // whole address shows as the cell's tip.
  SetColumnElideMode(kColSource, Qt::ElideMiddle);
  SetColumnToolTipSource(kColSource, kColSource);
  SetColumnWidth(kColHostName, 110);
  SetColumnWidth(kColType, 80);
  SetColumnWidth(kColTrap, 150);
  SetColumnWidth(kColEnterprise, 150);
  SetColumnWidth(kColBindings, 400);
}

void CTrapGrid::OnMenuStart(int, int, int area, QMenu* menu) {
  if (area != kAreaCell) return;
  bool paused = isPaused && isPaused();
  menu->addAction(paused ? tr("Resume") : tr("Pause"))->setData(kMenuPause);
  menu->addAction(tr("Clear"))->setData(kMenuClear);
  menu->addAction(tr("SNMPv3 Users..."))->setData(kMenuUsers);
}

void CTrapGrid::OnMenuCommand(int, int, int, int id) {
  if (onCommand) onCommand(id);
}
