// The grid list as the operator uses it: clicks, keys, check boxes,
// drop-downs, context menus, header sorting, selection, column sizes, copy,
// export and rows handed over by a worker thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "platform/messages/message_service.h"
#include "tests/grid/test_grid.h"

namespace {

// Every test gets a shown and exposed 640 by 400 grid with 10 rows, four columns captioned Name,
// Count, Flag and Hidden, and a row-header column captioned Status. Messages are answered Ok
// without a dialog, and the history starts empty so tests can count messages.
class GridListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
    MessageService::instance().clearHistory();
    grid.resize(640, 400);
    grid.SetColumnCount(4);
    grid.SetColumnCaptions({"Name", "Count", "Flag", "Hidden"});
    // Column -1 is the row-header column; the export test finds this caption as its first CSV
    // field.
    grid.SetColumnCaption(-1, "Status");
    // Width 0 hides column 3, which is why copy and export leave the hidden texts out.
    grid.SetColumnWidth(3, 0);
    grid.SetRowCount(10);
    grid.SetMenuRunner(NoMenu);  // never a modal menu in a test
    grid.show();
    grid.activateWindow();
    // Clicks and key presses need the window mapped, so the test stops here if the window never
    // appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Clears the presenter so that code after the test no longer reaches this fixture's answer.
  void TearDown() override { MessageService::instance().setPresenter({}); }

  // Writes rows 0 to rows-1 in one SetRows block. Row N gets header "sN", Name "nN", Count N, an
  // unticked Flag and a hidden text.
  void Fill(int rows) {
    CGridRows block(rows);
    for (int r = 0; r < rows; ++r) {
      block[r].header = CGridCell::Text("s" + QString::number(r));
      block[r].cells = {CGridCell::Text("n" + QString::number(r)), CGridCell::Number(r), CGridCell::Check(false),
                        CGridCell::Text("hidden" + QString::number(r))};
    }
    grid.SetRows(0, block);
  }

  void Click(int column, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, modifiers, CellCenter(grid, column, row));
  }

  // Returning nullptr means no action is picked, so a right click runs no command.
  static QAction* NoMenu(QMenu*, const QPoint&) { return nullptr; }

  // Asks the style where it draws the check box inside the cell, so the click lands on the
  // indicator rather than on the text. ModelColumn turns a page column, including -1, into the
  // model's column.
  QPoint CheckIndicator(int column, int row) {
    QStyleOptionViewItem option;
    option.initFrom(grid.view());
    option.rect = grid.view()->visualRect(grid.model()->index(row, CGridModel::ModelColumn(column)));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    return grid.view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid.view()).center();
  }

  // Right-clicks and, when a menu is shown, picks the item with `choose`
  // as its text; returns the texts of the menu shown (empty: no menu).
  std::vector<std::string> MenuAt(QWidget* viewport, const QPoint& pos, const QString& choose = {}) {
    std::vector<std::string> shown;
    // The runner records the menu texts and returns the action whose text equals `choose`; it
    // returns nothing when `choose` is empty. It captures locals by reference, so NoMenu is put
    // back before the function returns.
    grid.SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      shown = MenuTexts(menu);
      for (QAction* action : menu->actions())
        if (!choose.isEmpty() && action->text() == choose) return action;
      return nullptr;
    });
    RightClick(viewport, pos);
    grid.SetMenuRunner(NoMenu);
    return shown;
  }

  CTestGrid grid;
};

using Texts = std::vector<std::string>;

TEST_F(GridListTest, TypingEditsExactlyTheCellsThePageAllows) {
  struct Case {
    const char* name;
    int column;
    int row;
    bool allowed;
    QString typed;
    QString after;
    Texts events;
  };
  // In the refused case no editor opens and the keys typed into the view change nothing. In the
  // word case the editor opens, but "many" is not taken as a number, so the cell keeps 5 and no
  // edit is reported.
  const Case cases[] = {
      {"allowed text cell", 0, 2, true, "public", "public", {"click 0 2", "edited 0 2 public"}},
      {"refused text cell", 0, 3, false, "public", "n3", {"click 0 3"}},
      {"allowed number cell", 1, 4, true, "12", "12", {"click 1 4", "edited 1 4 12"}},
      {"number cell given a word", 1, 5, true, "many", "5", {"click 1 5"}},
      {"row-header cell", -1, 6, true, "R/W", "R/W", {"click -1 6", "edited -1 6 R/W"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(10);
    // Only the case's own cell is editable, and only when the case allows it.
    grid.canEdit = [&](int column, int row) { return c.allowed && column == c.column && row == c.row; };
    grid.events.clear();
    Click(c.column, c.row);
    // F2 opens the editor on the current cell, which the click just set.
    QTest::keyClick(grid.view(), Qt::Key_F2);
    auto* editor = OpenEditor<QLineEdit>(grid);
    EXPECT_EQ(editor != nullptr, c.allowed);
    if (editor) {
      editor->selectAll();
      QTest::keyClicks(editor, c.typed);
      CommitEditor(editor);
    } else {
      QTest::keyClicks(grid.view(), c.typed);
    }
    EXPECT_EQ(grid.CellText(c.column, c.row), c.after);
    EXPECT_EQ(grid.events, c.events);
    // The page's own EditCell obeys the same rule.
    EXPECT_EQ(grid.EditCell(c.column, c.row), c.allowed);
    // Escape closes any editor EditCell opened, so the next case starts with none.
    if (QLineEdit* open = OpenEditor<QLineEdit>(grid)) QTest::keyClick(open, Qt::Key_Escape);
  }
}

// A long stored text survives an editor opened and confirmed unchanged.
TEST_F(GridListTest, EditorKeepsALongTextWhole) {
  Fill(10);
  // 40000 characters is longer than QLineEdit's default maximum length of 32767, so the editor
  // must be given enough room for the text not to be cut.
  const QString text(40000, QChar('x'));
  grid.SetCellText(0, 1, text);
  grid.canEdit = [](int column, int row) { return column == 0 && row == 1; };
  ASSERT_TRUE(grid.EditCell(0, 1));
  QLineEdit* editor = OpenEditor<QLineEdit>(grid);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Y);
  CommitEditor(editor);
  EXPECT_EQ(grid.CellText(0, 1), text + "y");
}

TEST_F(GridListTest, PageStartsEditingFromItsClickHandler) {
  Fill(10);
  grid.canEdit = [](int column, int row) { return column == 0 && row == 1; };
  // Only (0,1) passes canEdit, so the click on (0,2) opens nothing, while the click on (0,1) opens
  // the editor from inside the click handler.
  grid.onClick = [&](int column, int row) { grid.EditCell(column, row); };
  Click(0, 2);
  EXPECT_EQ(OpenEditor<QLineEdit>(grid), nullptr);
  Click(0, 1);
  auto* editor = OpenEditor<QLineEdit>(grid);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "42");
  CommitEditor(editor);
  EXPECT_EQ(grid.CellText(0, 1), "42");
  EXPECT_EQ(grid.events.back(), "edited 0 1 42");
}

TEST_F(GridListTest, ClicksAndDoubleClicksReachThePage) {
  Fill(10);
  Click(0, 4);
  // A double click arrives as a click followed by the double-click event.
  Click(-1, 7);
  QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, CellCenter(grid, -1, 7));
  EXPECT_EQ(grid.events, (Texts{"click 0 4", "click -1 7", "dclick -1 7"}));
}

TEST_F(GridListTest, CheckBoxesToggleWhereThePageAllowsAndReportTheChange) {
  Fill(10);
  grid.canCheck = [](int, int row) { return row != 3; };
  grid.SetCellCheck(2, 1, true);  // the page's own change is not an event
  grid.events.clear();
  // Row 0 goes from unticked to ticked, and row 1 from ticked (set by the page) to unticked.
  // canCheck refuses row 3, which stays unticked and reports only a click.
  for (int row : {0, 1, 3}) QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, CheckIndicator(2, row));
  EXPECT_TRUE(grid.IsCellChecked(2, 0));
  EXPECT_FALSE(grid.IsCellChecked(2, 1));
  EXPECT_FALSE(grid.IsCellChecked(2, 3));
  // The box changes on the release, before the click is reported.
  EXPECT_EQ(grid.events, (Texts{"check 2 0 on", "click 2 0", "check 2 1 off", "click 2 1", "click 2 3"}));
  // A ticked cell reads as the number 1, which is also how copy and export write it.
  EXPECT_EQ(grid.CellNumber(2, 0), 1);

  // A page that refuses the tick clears it again from its hook.
  grid.onCheck = [&](int column, int row, bool checked) {
    // The check event is still reported as "on", but the cell ends unticked because the hook
    // cleared it.
    if (checked) grid.SetCellCheck(column, row, false);
  };
  QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, CheckIndicator(2, 5));
  EXPECT_FALSE(grid.IsCellChecked(2, 5));
  EXPECT_EQ(grid.events.back(), "click 2 5");
  EXPECT_EQ(grid.events[grid.events.size() - 2], "check 2 5 on");
}

TEST_F(GridListTest, DropDownOffersItsEntriesAndReportsTheChoice) {
  Fill(10);
  grid.SetCellDropDown(0, 2, {"sysUpTime", "Utilization", "Error ratio"}, "sysUpTime");
  grid.canEdit = [](int column, int) { return column == 0; };
  grid.events.clear();
  ASSERT_TRUE(grid.EditCell(0, 2));
  auto* combo = OpenEditor<QComboBox>(grid);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "sysUpTime");
  // Down picks the next entry and the choice is stored at once, without a commit. It is reported
  // as column, row, entry index and text, with no "edited" event.
  QTest::keyClick(combo, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.CellText(0, 2), "Utilization");
  EXPECT_EQ(grid.Cell(0, 2).kind(), GridCellKind::DropDown);
  EXPECT_EQ(grid.Cell(0, 2).entries().size(), 3);
  EXPECT_EQ(grid.events, (Texts{"dropdown 0 2 1 Utilization"}));
}

TEST_F(GridListTest, MenuAppearsOnlyWhenThePageFillsIt) {
  Fill(10);
  struct Case {
    const char* name;
    bool heading;
    int column;
    int row;
    int fill;  // 0 nothing, 1 a separator only, 2 two items
    Texts menu;
    Texts events;
  };
  const Texts full = {"Get", "Set", "-", "Copy", "Export..."};
  // A menu with nothing in it, or only a separator, is not shown, yet the page was still asked, so
  // a menu event appears. When the page adds items, the grid appends "-", "Copy" and "Export...".
  // The last number in an event is 1 for cells and 2 for headings, and a command carries the data
  // of "Set", 1001.
  const Case cases[] = {
      {"empty menu", false, 1, 2, 0, {}, {"menu 1 2 1"}},
      {"separator only", false, 1, 2, 1, {}, {"menu 1 2 1"}},
      {"cell", false, 0, 4, 2, full, {"menu 0 4 1", "command 0 4 1 1001"}},
      {"row header", false, -1, 5, 2, full, {"menu -1 5 1", "command -1 5 1 1001"}},
      {"heading", true, 1, -1, 2, full, {"menu 1 -1 2", "command 1 -1 2 1001"}},
      {"row-header heading", true, -1, -1, 2, full, {"menu -1 -1 2", "command -1 -1 2 1001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.events.clear();
    grid.fillMenu = [&](int, int, int, QMenu* menu) {
      if (c.fill == 1) menu->addSeparator();
      if (c.fill == 2) {
        menu->addAction("Get")->setData(1000);
        menu->addAction("Set")->setData(1001);
      }
    };
    QWidget* viewport = c.heading ? grid.view()->horizontalHeader()->viewport() : grid.view()->viewport();
    const QPoint at = c.heading ? HeadingCenter(grid, c.column) : CellCenter(grid, c.column, c.row);
    EXPECT_EQ(MenuAt(viewport, at, "Set"), c.menu);
    EXPECT_EQ(grid.events, c.events);
  }
  // The menu key asks for the current cell's menu.
  grid.events.clear();
  Click(0, 6);
  grid.events.clear();
  {
    // A keyboard context-menu event ignores its position (1,1) and asks for the menu of the
    // current cell, (0,6).
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), grid.view()->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(grid.view(), &key);
  }
  EXPECT_EQ(grid.events, (Texts{"menu 0 6 1"}));
  // Below the last row nothing is asked.
  grid.events.clear();
  // With only 2 rows, a point near the bottom of the viewport hits no row, so no menu is shown and
  // no event is reported.
  grid.SetRowCount(2);
  EXPECT_TRUE(MenuAt(grid.view()->viewport(), QPoint(20, grid.view()->viewport()->height() - 5)).empty());
  EXPECT_TRUE(grid.events.empty());
}

// A right click inside a selection of several rows keeps it (the page's
// "Remove" of several rows); on a row outside it selects just that row.
TEST_F(GridListTest, RightClickKeepsASelectionItFallsIn) {
  Fill(10);
  grid.fillMenu = [](int, int, int, QMenu* menu) { menu->addAction("Remove")->setData(1004); };
  Click(0, 1);
  Click(0, 3, Qt::ControlModifier);
  // The right click on row 3 falls inside the selection {1, 3} and keeps it; the one on row 6
  // replaces it. selectionAtMenu holds the selection as it was when the menu was asked for.
  MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 3));
  EXPECT_EQ(grid.selectionAtMenu, (std::vector<int>{1, 3}));
  MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 6));
  EXPECT_EQ(grid.selectionAtMenu, (std::vector<int>{6}));
}

TEST_F(GridListTest, MenuIsAskedFreshEveryTime) {
  Fill(10);
  int calls = 0;
  grid.fillMenu = [&](int, int, int, QMenu* menu) {
    // Each request starts from an empty menu. The grid adds its own items after fillMenu, so the
    // second menu lists "Remove" only once.
    EXPECT_TRUE(menu->actions().isEmpty());
    menu->addAction("Remove")->setData(1004);
    ++calls;
  };
  MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 1));
  EXPECT_EQ(MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 1)), (Texts{"Remove", "-", "Copy", "Export..."}));
  EXPECT_EQ(calls, 2);
}

TEST_F(GridListTest, CopyPutsSelectedRowsOfShownColumnsOnTheClipboard) {
  Fill(10);
  grid.SetCellCheck(2, 3, true);
  grid.SetCellText(0, 3, "two\twords");
  grid.fillMenu = [](int, int, int, QMenu* menu) { menu->addAction("Remove")->setData(1004); };
  Click(0, 1);
  Click(0, 3, Qt::ControlModifier);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 3}));
  MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 3), "Copy");
  // Each selected row is written as the row header followed by the shown columns, tab-separated,
  // with a newline after the row. A ticked box becomes 1 and an unticked one 0. The tab inside
  // "two\twords" becomes a space so that fields stay apart, and the hidden column is left out.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "s1\tn1\t1\t0\ns3\ttwo words\t3\t1\n");
}

TEST_F(GridListTest, ExportWritesShownColumnsOfFilledRowsAsCsv) {
  Fill(3);
  grid.SetCellText(0, 0, "a, b");
  grid.SetCellText(0, 1, "say \"hi\"");
  // \xe9 is é in Latin-1, and the file must hold it as the UTF-8 octets c3 a9.
  grid.SetCellText(0, 2, QString::fromLatin1("line\nbreak \xe9"));
  grid.SetImageList({QIcon(), QIcon()}, {"online", "offline"});
  // Row 1's header cell shows image 1, so export writes that image's name, "offline", in place of
  // the text "s1".
  grid.SetCellImage(-1, 1, 1);
  grid.fillMenu = [](int, int, int, QMenu* menu) { menu->addAction("Remove")->setData(1004); };
  QTemporaryDir dir;
  const QString path = dir.filePath("agents.csv");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The older and longer file proves that export replaces the content entirely instead of
    // writing over its start.
    old.write("an older, longer file that the export replaces entirely\r\n\r\n\r\n");
  }
  grid.SetExportFileChooser([&](QWidget*) { return path; });
  MenuAt(grid.view()->viewport(), CellCenter(grid, 0, 0), "Export...");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Fields holding a comma, a quote or a line break are quoted, and inner quotes are doubled. The
  // line break inside a field stays raw, while rows end in CRLF.
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            QString::fromUtf8("Status,Name,Count,Flag\r\n"
                              "s0,\"a, b\",0,0\r\n"
                              "offline,\"say \"\"hi\"\"\",1,0\r\n"
                              "s2,\"line\nbreak \xc3\xa9\",2,0\r\n"));
  EXPECT_TRUE(MessageService::instance().history().empty());
  // Only agents.csv remains in the folder, so export leaves no other file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"agents.csv"}));
}

TEST_F(GridListTest, ExportThatCannotWriteSaysSoAndLeavesNoFile) {
  Fill(3);
  QTemporaryDir dir;
  const QString path = dir.filePath("missing-folder/agents.csv");
  // The folder does not exist, so export returns false, shows exactly one message naming the path,
  // and creates no file.
  EXPECT_FALSE(grid.ExportToFile(path));
  ASSERT_EQ(MessageService::instance().history().size(), 1u);
  EXPECT_EQ(MessageService::instance().history()[0].text, "The list cannot be written to " + path.toStdString() + ".");
  EXPECT_FALSE(QFile::exists(path));
}

// The Agents page's IP Address order: unsigned 32-bit numbers, text that
// does not parse as the all-ones address.
quint32 AddressValue(const QString& text) {
  const QStringList parts = text.split('.');
  // Anything other than four dot-separated parts, such as "unknown", gets 0xFFFFFFFF, which sorts
  // after every real address.
  if (parts.size() != 4) return 0xFFFFFFFFu;
  quint32 value = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const uint octet = part.toUInt(&ok);
    if (!ok || octet > 255) return 0xFFFFFFFFu;
    value = value << 8 | octet;
  }
  return value;
}

TEST_F(GridListTest, HeadingClickSortsWithThePagesComparisonAndMarksTheColumn) {
  const QStringList addresses = {"10.0.0.1", "9.1.1.1", "192.168.1.2", "unknown", "2.0.0.1", "8.8.8.8"};
  grid.SetRowCount(8);  // two empty rows stay below the agents
  for (int r = 0; r < addresses.size(); ++r) {
    grid.SetCellText(0, r, addresses[r]);
    grid.SetCellNumber(1, r, r);
  }
  grid.canSort = [](int column) { return column != 2; };
  grid.compare = [&](int column, int a, int b) {
    if (column != 0) return -2;  // never used in this test
    const quint32 x = AddressValue(grid.CellText(0, a)), y = AddressValue(grid.CellText(0, b));
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  QWidget* heading = grid.view()->horizontalHeader()->viewport();
  Click(0, 2);  // 192.168.1.2 selected
  const auto column0 = [&] {
    QStringList texts;
    for (int r = 0; r < grid.RowCount(); ++r) texts << grid.CellText(0, r);
    return texts;
  };
  QTest::mouseClick(heading, Qt::LeftButton, {}, HeadingCenter(grid, 0));
  // The two empty rows stay last in both orders, although "" maps to the same value as "unknown".
  // This shows that only filled rows are sorted.
  EXPECT_EQ(column0(), QStringList({"2.0.0.1", "8.8.8.8", "9.1.1.1", "10.0.0.1", "192.168.1.2", "unknown", "", ""}));
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{4}));
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), CGridModel::ModelColumn(0));
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

  // A second click on the same heading reverses the order.
  QTest::mouseClick(heading, Qt::LeftButton, {}, HeadingCenter(grid, 0));
  EXPECT_EQ(column0(), QStringList({"unknown", "192.168.1.2", "10.0.0.1", "9.1.1.1", "8.8.8.8", "2.0.0.1", "", ""}));
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // A column that does not sort leaves rows and mark alone.
  QTest::mouseClick(heading, Qt::LeftButton, {}, HeadingCenter(grid, 2));
  // Column 2 fails canSort, so the click changes nothing and reports no event.
  EXPECT_EQ(column0()[0], "unknown");
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), CGridModel::ModelColumn(0));
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // Another column starts over, ascending, with the default comparison.
  grid.compare = nullptr;
  QTest::mouseClick(heading, Qt::LeftButton, {}, HeadingCenter(grid, 1));
  EXPECT_EQ(grid.CellNumber(1, 0), 0);
  EXPECT_EQ(grid.CellText(0, 0), "10.0.0.1");
  EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), CGridModel::ModelColumn(1));
  EXPECT_EQ(grid.events, (Texts{"click 0 2", "sorted 0 up", "sorted 0 down", "sorted 1 up"}));
}

TEST_F(GridListTest, DefaultComparisonIsByteWiseTextAndNumericNumbers) {
  grid.SetRowCount(4);
  const QStringList texts = {"b", "B", "a", "10"};
  // Text compares octet by octet, so digits come before capitals and capitals before small
  // letters: "10", "B", "a", "b". Numbers compare by value: -1, 9, 10, 100.
  const double numbers[] = {10, 9, 100, -1};
  for (int r = 0; r < 4; ++r) {
    grid.SetCellText(0, r, texts[r]);
    grid.SetCellNumber(1, r, numbers[r]);
  }
  grid.SortByColumn(0, true);
  QStringList sorted;
  for (int r = 0; r < 4; ++r) sorted << grid.CellText(0, r);
  EXPECT_EQ(sorted, QStringList({"10", "B", "a", "b"}));
  grid.SortByColumn(1, true);
  std::vector<double> values;
  for (int r = 0; r < 4; ++r) values.push_back(grid.CellNumber(1, r));
  EXPECT_EQ(values, (std::vector<double>{-1, 9, 10, 100}));
}

TEST_F(GridListTest, SelectionOfSeveralRowsWithControlAndShift) {
  Fill(10);
  Click(0, 1);
  Click(0, 3, Qt::ControlModifier);
  // Shift with Control extends from the last clicked row 3 to row 5, adding 4 and 5 while keeping
  // 1.
  Click(0, 5, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 3, 4, 5}));
  // SelectRow with true adds the row to the selection; without it, the row replaces the selection.
  grid.SelectRow(8, true);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 3, 4, 5, 8}));
  grid.SelectRow(0);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{0}));
  grid.ClearSelection();
  EXPECT_TRUE(grid.SelectedRows().empty());
}

TEST_F(GridListTest, CurrentRowIsScrolledIntoView) {
  Fill(10);
  grid.SetRowCount(500);
  grid.SetCurrentRow(420);
  EXPECT_EQ(grid.CurrentRow(), 420);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{420}));
  const auto shown = [&](int row) {
    return grid.view()->viewport()->rect().contains(grid.view()->visualRect(grid.model()->index(row, 1)).center());
  };
  EXPECT_TRUE(shown(420));
  // Rows streaming in: the scrolling follows a moment later, and the last
  // current row is where the view ends up.
  for (int row = 100; row <= 300; row += 50) grid.SetCurrentRow(row);
  EXPECT_EQ(grid.CurrentRow(), 300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(300); }, 2000));
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{300}));
}

TEST_F(GridListTest, ColumnsThePageDoesNotLetSizeStayAsTheyAre) {
  grid.canSize = [](int column) { return column != 1; };
  // The columns are built again after canSize is set, with widths of 100 for columns 0 and 1.
  grid.SetColumnCount(0);
  grid.SetColumnCount(4);
  grid.SetColumnWidth(0, 100);
  grid.SetColumnWidth(1, 100);
  grid.SetColumnWidth(3, 0);
  QHeaderView* heading = grid.view()->horizontalHeader();
  const auto drag = [&](int column) {
    const int section = CGridModel::ModelColumn(column);
    // The press lands one pixel inside the section's right edge, where the header takes a drag as
    // a resize. Dragging 40 pixels to the right takes column 0 from 100 to 140, while column 1 is
    // refused and stays at 100.
    const QPoint edge(heading->sectionViewportPosition(section) + heading->sectionSize(section) - 1, heading->height() / 2);
    QTest::mousePress(heading->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(heading->viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(heading->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
  };
  drag(0);
  drag(1);
  EXPECT_EQ(grid.ColumnWidth(0), 140);
  EXPECT_EQ(grid.ColumnWidth(1), 100);
  EXPECT_EQ(grid.ColumnWidth(3), 0);
  EXPECT_TRUE(grid.view()->isColumnHidden(CGridModel::ModelColumn(3)));
}

TEST_F(GridListTest, FittedColumnsShareTheClientWidthInProportion) {
  grid.SetColumnWidth(-1, 40);
  grid.SetColumnWidth(0, 100);
  grid.SetColumnWidth(1, 50);
  grid.SetColumnWidth(2, 50);
  // SetFittedColumns is called only after the first resize; the later resizes to 500 and 901 must
  // refit on their own. Client width is the viewport width minus the 40-pixel row header. Each
  // column gets its share of the client width in proportion to its width before the resize,
  // rounded down, and the last column takes the remainder so the three add up exactly. For
  // example, with widths 100, 50 and 50 and a client of 560, the columns become 280, 140 and 140.
  for (int width : {643, 500, 901}) {
    SCOPED_TRACE(width);
    const int before0 = grid.ColumnWidth(0), before1 = grid.ColumnWidth(1), before2 = grid.ColumnWidth(2);
    grid.resize(width, 300);
    QApplication::processEvents();
    if (width == 643) grid.SetFittedColumns({0, 1, 2});
    const int client = grid.view()->viewport()->width() - 40;
    const long long sum = before0 + before1 + before2;
    const int expect0 = static_cast<int>(before0 * client / sum);
    const int expect1 = static_cast<int>(before1 * client / sum);
    EXPECT_EQ(grid.ColumnWidth(0), expect0);
    EXPECT_EQ(grid.ColumnWidth(1), expect1);
    EXPECT_EQ(grid.ColumnWidth(2), client - expect0 - expect1);
  }
}

TEST_F(GridListTest, RowsFromAWorkerArriveInOrderOneInsertionPerBlock) {
  grid.SetRowCount(0);
  QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
  // PostRows only queues each block for the grid's thread, so the worker never touches the model
  // directly.
  std::thread worker([this] {
    for (int block = 0; block < 5; ++block) {
      CGridRows rows(200);
      for (int r = 0; r < 200; ++r) rows[r].cells = {CGridCell::Text(QString::number(block * 200 + r))};
      grid.PostRows(block * 200, std::move(rows));
    }
  });
  worker.join();
  EXPECT_EQ(grid.RowCount(), 0);  // nothing touched the grid off its thread
  // qWaitFor runs the event loop for up to 5 seconds. The five queued blocks then arrive in order,
  // each as one rowsInserted signal.
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.RowCount() == 1000; }, 5000));
  EXPECT_EQ(inserted.count(), 5);
  for (int r : {0, 199, 200, 777, 999}) EXPECT_EQ(grid.CellText(0, r), QString::number(r));
}

// Rows queued for a grid that is gone by the time the event loop runs are
// dropped with it, never written into freed memory.
TEST(GridListLifetime, RowsQueuedForADestroyedGridAreDropped) {
  // The rows are posted and the grid is destroyed before the event loop runs. The test passes as
  // long as processEvents delivers nothing into the freed grid and nothing crashes.
  auto grid = std::make_unique<CGridList>();
  grid->SetColumnCount(2);
  std::thread worker([&grid] {
    CGridRows rows(200);
    grid->PostRows(0, std::move(rows));
  });
  worker.join();
  grid.reset();
  QCoreApplication::processEvents();
  SUCCEED();
}

}  // namespace
