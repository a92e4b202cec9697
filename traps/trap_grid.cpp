/*
 * Sets up the trap log's columns and builds its context menu. Menu item ids below kMenuAddModule
 * go to the window's onCommand. Ids from kMenuAddModule upward map to a module name. Both
 * OnMenuStart and OnMenuCommand rebuild the same module list from the row's Trap and Variable
 * Bindings texts, so a menu position and its command refer to the same module as long as the row
 * is unchanged between them.
 */
#include "traps/trap_grid.h"

#include <QFontMetrics>
#include <algorithm>
#include <QMenu>

#include "mibdb/index/module_index.h"
#include "workspace/shell_api/page_services.h"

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

void CTrapGrid::OnMenuStart(int, int row, int area, QMenu* menu) {
  if (area != kAreaCell) return;
  bool paused = isPaused && isPaused();
  menu->addAction(paused ? tr("Resume") : tr("Pause"))->setData(kMenuPause);
  menu->addAction(tr("Clear"))->setData(kMenuClear);
  menu->addAction(tr("SNMPv3 Users..."))->setData(kMenuUsers);
  const std::vector<std::string> modules = missingModulesOfRow(row);
  // Each module's id is kMenuAddModule plus its position: the second module gets 1911.
  for (size_t i = 0; i < modules.size(); ++i)
    menu->addAction(QString::fromStdString(AddModuleMenuText(modules[i])))->setData(kMenuAddModule + int(i));
}

void CTrapGrid::OnMenuCommand(int, int row, int, int id) {
  if (id >= kMenuAddModule) {
    const std::vector<std::string> modules = missingModulesOfRow(row);
    const size_t which = size_t(id - kMenuAddModule);
    if (moduleAdder_ && which < modules.size()) moduleAdder_->AddModuleToDatabase(modules[which]);
    return;
  }
  if (onCommand) onCommand(id);
}

std::vector<std::string> CTrapGrid::missingModulesOfRow(int row) const {
  // Without an adder, or for a row outside the grid such as a click below the rows, no module
  // items are offered.
  if (!moduleAdder_ || row < 0 || row >= RowCount()) return {};
  std::vector<std::string> modules;
  for (int column : {int(kColTrap), int(kColBindings)})
    for (std::string& module : mibindex::modulesOfMissingTexts(CellText(column, row).toStdString()))
      if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(std::move(module));
  return modules;
}
