// The trap log's grid: one row per notification. Its menu offers Pause (or
// Resume), Clear and SNMPv3 Users... above the grid list's own Copy and
// Export items, on a row and below the rows alike (an empty log has it too).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/grid/grid_list.h"

class CMibModuleAdder;

class CTrapGrid : public CGridList {
  Q_OBJECT
 public:
  enum Column : int { kColTime, kColSource, kColHostName, kColType, kColTrap, kColEnterprise, kColBindings, kColumnCount };
  enum MenuItem : int { kMenuPause = 1900, kMenuClear = 1901, kMenuUsers = 1902, kMenuAddModule = 1910 };

  explicit CTrapGrid(QWidget* parent = nullptr);

  // The window answers whether it is paused and carries out the commands.
  std::function<bool()> isPaused;
  std::function<void(int id)> onCommand;
  // What adds a module the database lacks to it: a row whose trap or
  // variables are named from the MIB folder's index offers "Add MODULE to
  // the Database" for each such module.
  void SetModuleAdder(CMibModuleAdder* adder) { moduleAdder_ = adder; }

 protected:
  bool MenuBelowRows() const override { return true; }
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;

 private:
  std::vector<std::string> missingModulesOfRow(int row) const;
  CMibModuleAdder* moduleAdder_ = nullptr;
};
