// The table view's grid: the decoded index in the row-header column, one
// column per column object. Its menu offers Refresh and Stop above the grid
// list's own Copy and Export items.
#pragma once

#include <functional>

#include "widgets/grid/grid_list.h"

class CTableGrid : public CGridList {
  Q_OBJECT
 public:
  enum MenuItem : int { kMenuRefresh = 1950, kMenuStop = 1951 };

  explicit CTableGrid(QWidget* parent = nullptr) : CGridList(parent) {}

  std::function<bool()> isReading;
  std::function<void(int id)> onCommand;

 protected:
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;
};
