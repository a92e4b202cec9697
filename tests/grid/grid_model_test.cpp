// The grid's table model: cell kinds and their roles, and the row
// operations (block writes, growth, delete, move up, sort) checked under
// QAbstractItemModelTester and with the signals a view relies on.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "widgets/grid/grid_model.h"

namespace {

// Builds count rows where row r has header "h<r>" and cells "<prefix><r>.<c>". For example,
// TextRows(2, "v") gives row 1 the header "h1" and the cells "v1.0", "v1.1" and "v1.2". The tests
// use these texts to tell which original row ended up at which position.
CGridRows TextRows(int count, const QString& prefix, int columns = 3) {
  CGridRows rows(count);
  for (int r = 0; r < count; ++r) {
    rows[r].header = CGridCell::Text("h" + QString::number(r));
    for (int c = 0; c < columns; ++c)
      rows[r].cells.push_back(CGridCell::Text(prefix + QString::number(r) + "." + QString::number(c)));
  }
  return rows;
}

// Reads a cell in grid coordinates, column first and then row, where column -1 is the row header.
// This is the reverse of QModelIndex's (row, column) order.
QString At(const CGridModel& model, int column, int row) { return model.Cell(column, row).text(); }

// One expected answer per cell kind, one field per model role, checked against a fresh one-cell
// model.
struct KindCase {
  const char* name;
  CGridCell cell;
  QVariant display;
  QVariant checkState;
  bool decorated;
  // Compared with the value the model returns under GridKindRole.
  int kind;
  // Expected under GridNumberRole; a check cell answers 1 or 0 and an image cell answers its list
  // position.
  double number;
  QString plain;  // as copy, export and print take it
};

TEST(GridModel, EachCellKindAnswersItsRoles) {
  QIcon red(QPixmap(8, 8));
  const KindCase cases[] = {
      {"text", CGridCell::Text("R/W"), QString("R/W"), {}, false, int(GridCellKind::Text), 0, "R/W"},
      {"whole number", CGridCell::Number(4), QString("4"), {}, false, int(GridCellKind::Number), 4, "4"},
      {"fraction", CGridCell::Number(2.5), QString("2.5"), {}, false, int(GridCellKind::Number), 2.5, "2.5"},
      {"negative", CGridCell::Number(-7), QString("-7"), {}, false, int(GridCellKind::Number), -7, "-7"},
      {"ticked", CGridCell::Check(true), {}, int(Qt::Checked), false, int(GridCellKind::Check), 1, "1"},
      {"clear", CGridCell::Check(false), {}, int(Qt::Unchecked), false, int(GridCellKind::Check), 0, "0"},
      {"image", CGridCell::Image(1), {}, {}, true, int(GridCellKind::Image), 1, "offline"},
      {"image outside the list", CGridCell::Image(5), {}, {}, false, int(GridCellKind::Image), 5, "5"},
      {"drop-down", CGridCell::DropDown({"ifInOctets", "Utilization", "Error ratio"}, "Utilization"),
       QString("Utilization"), {}, false, int(GridCellKind::DropDown), 0, "Utilization"},
  };
  // Each case gets its own model and tester, so nothing carries over from one kind to the next.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Two images named "online" and "offline". Image(1) picks the second, so it is decorated and
    // its plain text is "offline". Image(5) lies past the list, so it gets no decoration and its
    // plain text falls back to the number "5".
    model.SetImages({red, red}, {"online", "offline"});
    model.SetGridColumnCount(2);
    model.SetGridRowCount(1);
    model.SetCell(1, 0, c.cell);
    // Model column 0 holds the row header, so grid column 1 sits one model column further right.
    const QModelIndex index = model.index(0, CGridModel::ModelColumn(1));
    EXPECT_EQ(index.data(Qt::DisplayRole), c.display);
    // The check state is normalised to an int, so the comparison does not depend on the type
    // stored in the variant.
    EXPECT_EQ(index.data(Qt::CheckStateRole).isValid() ? QVariant(index.data(Qt::CheckStateRole).toInt()) : QVariant(),
              c.checkState);
    EXPECT_EQ(index.data(Qt::DecorationRole).isValid(), c.decorated);
    EXPECT_EQ(index.data(GridKindRole).toInt(), c.kind);
    EXPECT_EQ(index.data(GridNumberRole).toDouble(), c.number);
    EXPECT_EQ(model.PlainText(1, 0), c.plain);
    // Only check cells are user-checkable; every other kind must not be.
    EXPECT_EQ(bool(index.flags() & Qt::ItemIsUserCheckable), c.cell.kind() == GridCellKind::Check);
  }
}

TEST(GridModel, EntriesOfADropDownAreItsOwn) {
  CGridModel model;
  model.SetGridColumnCount(1);
  model.SetGridRowCount(2);
  model.SetCell(0, 0, CGridCell::DropDown({"1 - lo", "2 - eth0"}, "1 - lo"));
  model.SetCell(0, 1, CGridCell::Text("None"));
  // Model column 1 is grid column 0. The drop-down returns exactly the entries it was built with,
  // and a text cell in the same column returns none.
  EXPECT_EQ(model.index(0, 1).data(GridEntriesRole).toStringList(), QStringList({"1 - lo", "2 - eth0"}));
  EXPECT_TRUE(model.index(1, 1).data(GridEntriesRole).toStringList().isEmpty());
}

TEST(GridModel, RowHeaderAndCaptionsLiveAtColumnAndRowMinusOne) {
  CGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGridColumnCount(2);
  model.SetGridRowCount(1);
  // Caption -1 is the heading of the row-header column, which is header section 0.
  model.SetCaption(-1, "Access");
  model.SetCaption(1, "Get Value");
  model.SetCell(-1, 0, CGridCell::Text("R/C"));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Access");
  // Section 2 holds the caption of grid column 1, because each grid column is offset by the
  // row-header section.
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Get Value");
  EXPECT_EQ(model.index(0, 0).data().toString(), "R/C");
  // Outside the grid: an empty cell, never a crash.
  EXPECT_TRUE(model.Cell(2, 0).isEmpty());
  EXPECT_TRUE(model.Cell(0, 1).isEmpty());
  EXPECT_TRUE(model.Cell(-2, 0).isEmpty());
}

// A block written over the empty rows of a grid and past its end: one
// change for the rows overwritten, one insertion for the rest, no reset.
TEST(GridModel, BlockOfRowsIsOneChangeAndOneInsertion) {
  // Each case gives startRows existing empty rows and a block of count rows written from firstRow.
  struct Case {
    const char* name;
    int startRows;
    int firstRow;
    int count;
    int changed;   // rows reported changed
    int inserted;  // rows reported inserted
  };
  // In "across the end", rows 150 to 199 are overwritten (50 changed) and rows 200 to 249 are
  // added (50 inserted). In "past a gap", rows 10 to 19 are inserted, covering both the gap 10 to
  // 14 and the block, and no existing row changes.
  const Case cases[] = {
      {"inside the empty rows", 200, 0, 150, 150, 0},
      {"across the end", 200, 150, 100, 50, 50},
      {"appended", 200, 200, 200, 0, 200},
      {"past a gap", 10, 15, 5, 0, 10},
      {"into an empty grid", 0, 0, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetGridColumnCount(3);
    model.SetGridRowCount(c.startRows);
    // The spies are connected only after setup, so they count nothing but the signals from
    // SetRows.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.SetRows(c.firstRow, TextRows(c.count, "v"));
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(changed.count(), c.changed > 0 ? 1 : 0);
    if (c.changed > 0) {
      // dataChanged's top-left and bottom-right indexes must span exactly the overwritten rows.
      EXPECT_EQ(changed[0][0].toModelIndex().row(), c.firstRow);
      EXPECT_EQ(changed[0][1].toModelIndex().row(), c.firstRow + c.changed - 1);
    }
    ASSERT_EQ(inserted.count(), c.inserted > 0 ? 1 : 0);
    if (c.inserted > 0) {
      // rowsInserted carries (parent, first, last), so last - first + 1 is the number of rows
      // added.
      EXPECT_EQ(inserted[0][2].toInt() - inserted[0][1].toInt() + 1, c.inserted);
    }
    // The grid grows only as far as the block's end and never shrinks.
    EXPECT_EQ(model.GridRowCount(), std::max(c.startRows, c.firstRow + c.count));
    EXPECT_EQ(At(model, 2, c.firstRow), "v0.2");
    EXPECT_EQ(At(model, -1, c.firstRow + c.count - 1), "h" + QString::number(c.count - 1));
    if (c.firstRow > c.startRows) {
      EXPECT_TRUE(model.Cell(0, c.firstRow - 1).isEmpty());
    }
    // Filled rows end where the block ends. In "past a gap" this is 20, so the empty rows before
    // the block count as well.
    EXPECT_EQ(model.FilledRowCount(), c.firstRow + c.count);
  }
}

// A short row leaves its remaining cells untouched, and cells past the grid's last column are
// dropped.
TEST(GridModel, ShortRowsKeepTheOtherCellsAndLongRowsAreCut) {
  CGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGridColumnCount(3);
  model.SetGridRowCount(1);
  CGridRows rows(2);
  rows[0].cells = {CGridCell::Text("a")};
  rows[1].cells = {CGridCell::Text("a"), CGridCell::Text("b"), CGridCell::Text("c"), CGridCell::Text("extra")};
  model.SetRows(0, rows);
  EXPECT_TRUE(model.Cell(2, 0).isEmpty());
  EXPECT_EQ(At(model, 2, 1), "c");
  // Four model columns are the three grid columns plus the row-header column.
  EXPECT_EQ(model.columnCount(), 4);
}

TEST(GridModel, DeleteAndMoveUpKeepTheOtherRowsAndPersistentIndexes) {
  CGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGridColumnCount(3);
  model.SetRows(0, TextRows(5, "r"));
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  const QPersistentModelIndex third(model.index(3, 1));

  // The persistent index on row 3 (r3) follows its row down to 2.
  model.DeleteRow(1);  // r0 r2 r3 r4
  EXPECT_EQ(At(model, 0, 1), "r2.0");
  EXPECT_EQ(third.row(), 2);
  // The row swaps with the one above it, taking its header with it, and is reported as one
  // rowsMoved rather than a reset.
  model.MoveRowUp(2);  // r0 r3 r2 r4
  EXPECT_EQ(At(model, 0, 1), "r3.0");
  EXPECT_EQ(At(model, -1, 2), "h2");
  EXPECT_EQ(third.row(), 1);
  EXPECT_EQ(moved.count(), 1);

  // The edges do nothing.
  model.MoveRowUp(0);
  model.MoveRowUp(4);
  model.DeleteRow(4);
  model.DeleteRow(-1);
  EXPECT_EQ(model.GridRowCount(), 4);
  EXPECT_EQ(At(model, 0, 0), "r0.0");
  EXPECT_EQ(reset.count(), 0);
}

TEST(GridModel, DeleteRowsRemovesARunInOneStep) {
  struct Case {
    const char* name;
    int first;
    int count;
    QStringList left;  // column 0 of the rows that stay
  };
  // A count that runs past the end is clipped to the last row. A zero count, a first row past the
  // end and a negative first row all remove nothing; in particular, -1 with count 2 does not
  // delete row 0.
  const Case cases[] = {
      {"oldest rows", 0, 2, {"r2.0", "r3.0", "r4.0"}},
      {"middle", 1, 3, {"r0.0", "r4.0"}},
      {"count past the end", 3, 10, {"r0.0", "r1.0", "r2.0"}},
      {"nothing", 2, 0, {"r0.0", "r1.0", "r2.0", "r3.0", "r4.0"}},
      {"first past the end", 5, 1, {"r0.0", "r1.0", "r2.0", "r3.0", "r4.0"}},
      {"negative first", -1, 2, {"r0.0", "r1.0", "r2.0", "r3.0", "r4.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetGridColumnCount(3);
    model.SetRows(0, TextRows(5, "r"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    const QPersistentModelIndex last(model.index(4, 1));
    model.DeleteRows(c.first, c.count);
    QStringList left;
    for (int r = 0; r < model.GridRowCount(); ++r) left << At(model, 0, r);
    EXPECT_EQ(left, c.left);
    // A run is removed with at most one rowsRemoved signal.
    EXPECT_LE(removed.count(), 1);
    if (left.contains("r4.0")) {
      EXPECT_EQ(last.row(), static_cast<int>(left.indexOf("r4.0")));
    }
  }
}

TEST(GridModel, SortReordersOnlyTheGivenRowsAndKeepsSelectionOnItsRow) {
  CGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGridColumnCount(1);
  model.SetGridRowCount(6);
  const QStringList texts = {"b", "c", "a", "b2", "", ""};
  for (int r = 0; r < 4; ++r) model.SetCell(0, r, CGridCell::Text(texts[r]));
  model.SetCell(-1, 0, CGridCell::Text("first"));
  const QPersistentModelIndex c(model.index(1, 1));
  const QPersistentModelIndex empty(model.index(5, 1));
  // Only rows 0 to 3 are sorted, and the comparator receives row numbers. "b", "c", "a" and "b2"
  // become "a", "b", "b2" and "c", while rows 4 and 5 stay where they are.
  model.SortRows(4, [&](int a, int b) { return At(model, 0, a) < At(model, 0, b); });
  EXPECT_EQ(At(model, 0, 0), "a");
  EXPECT_EQ(At(model, 0, 1), "b");
  EXPECT_EQ(At(model, -1, 1), "first");  // the row header goes with its row
  EXPECT_EQ(At(model, 0, 3), "c");
  // The persistent index on "c" moves from row 1 to row 3 with its row.
  EXPECT_EQ(c.row(), 3);
  EXPECT_EQ(empty.row(), 5);
  EXPECT_TRUE(model.Cell(0, 4).isEmpty());
}

TEST(GridModel, ShapeChangesPassTheTester) {
  CGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGridColumnCount(6);
  model.SetGridRowCount(200);
  // A block of 201 rows into 200 rows grows the grid by one inside the tester.
  model.SetRows(0, TextRows(201, "w", 6));
  model.SetGridRowCount(401);
  model.SetGridColumnCount(4);
  EXPECT_EQ(At(model, 3, 0), "w0.3");
  model.SetGridColumnCount(6);
  // Shrinking to four columns discarded column 5, so growing back leaves it empty.
  EXPECT_TRUE(model.Cell(5, 0).isEmpty());
  model.Reset(6, 200);
  EXPECT_EQ(model.GridRowCount(), 200);
  // Reset gives 200 empty rows, none of them filled.
  EXPECT_EQ(model.FilledRowCount(), 0);
  model.SetGridRowCount(1);
  model.SetGridRowCount(0);
  EXPECT_EQ(model.FilledRowCount(), 0);
}

}  // namespace
