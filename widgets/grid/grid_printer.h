// Lays a range of grid rows out on printer pages: the heading row on every
// page, the row-header column first, then the chosen columns in their
// on-screen width proportions scaled to the page width.
#pragma once

#include <QList>

#include <vector>

class CGridModel;
class QPrinter;

struct CGridPrintJob {
  // Model columns in print order (the row-header column, model column 0,
  // first) with their on-screen widths.
  std::vector<int> modelColumns;
  std::vector<int> widths;
  int firstRow = 0;
  int lastRow = -1;
};

class CGridPrinter {
 public:
  explicit CGridPrinter(const CGridModel& model) : model_(model) {}

  // False when the printer cannot start the job.
  bool Print(QPrinter& printer, const CGridPrintJob& job) const;

 private:
  const CGridModel& model_;
};
