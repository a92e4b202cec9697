// The table view's grid: the decoded index in the row-header column, one
// column per column object. Its menu offers Refresh and Stop above the grid
// list's own Copy and Export items.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "widgets/grid/grid_list.h"

class CTableGrid : public CGridList {
  Q_OBJECT
 public:
  enum MenuItem : int { kMenuRefresh = 1950, kMenuStop = 1951 };

  explicit CTableGrid(QWidget* parent = nullptr) : CGridList(parent) {}

  std::function<bool()> isReading;
  std::function<void(int id)> onCommand;

  // The tips over the cells of the rows appended (an identifier value's
  // number, empty for other values), one list per row in the grid's order;
  // a row without tips holds an empty list.
  void ClearCellTips() { tips_.clear(); }
  void AddRowTips(std::vector<QString> tips) { tips_.push_back(std::move(tips)); }
  QString CellTip(int column, int row) const;

 protected:
  // A cell with a tip shows it; other cells as the grid list shows them.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;

 private:
  std::vector<std::vector<QString>> tips_;
};
