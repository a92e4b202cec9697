#include "browser/table/table_grid.h"

#include <QMenu>

void CTableGrid::OnMenuStart(int, int, int area, QMenu* menu) {
  if (area != kAreaCell) return;
  const bool reading = isReading && isReading();
  menu->addAction(tr("Refresh"))->setData(kMenuRefresh);
  menu->actions().back()->setEnabled(!reading);
  menu->addAction(tr("Stop"))->setData(kMenuStop);
  menu->actions().back()->setEnabled(reading);
}

void CTableGrid::OnMenuCommand(int, int, int, int id) {
  if (onCommand) onCommand(id);
}
