// Printing a grid to a PDF file, read back with pdftotext: heading row,
// row-header column, chosen columns, several pages, page range, copies, and
// the error box when the job cannot start.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/messages/message_service.h"
#include "tests/grid/test_grid.h"

namespace {

// Enough rows to run over several pages; the tests require at least two, and at least three for
// the page-range cases.
constexpr int kRows = 150;

class GridPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every message is answered Ok, so no box waits for input. The history is cleared so each test
    // sees only its own messages.
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
    MessageService::instance().clearHistory();
    grid.resize(700, 400);
    grid.SetColumnCount(6);
    grid.SetColumnCaptions({"OID", "Type", "Full MIB Variable", "MIB Variable", "Get Value", "Set Value"});
    grid.SetColumnCaption(-1, "Access");
    // Columns 0 to 2 get width 0. Printing leaves these out even when asked for them, which is why
    // "Full MIB Variable" is missing although columns 1 to 5 are requested.
    for (int column = 0; column < 3; ++column) grid.SetColumnWidth(column, 0);
    CGridRows rows(kRows);
    for (int r = 0; r < kRows; ++r) {
      // The row number is zero-padded to three digits, for example 7 becomes "007". This keeps
      // "name001" from also matching inside longer names, so each row can be counted exactly once.
      const QString n = QString("%1").arg(r, 3, 10, QChar('0'));
      rows[r].header = CGridCell::Text(r % 2 ? "R/W" : "NF");
      rows[r].cells = {CGridCell::Text(".1.3.6.1.4.1." + n), CGridCell::Text("2"),
                       CGridCell::Text(".iso.org.full" + n), CGridCell::Text("name" + n),
                       CGridCell::Text("value" + n), CGridCell::Text("")};
    }
    grid.SetRows(0, rows);
    grid.show();
  }
  // Removes the auto-Ok presenter so it does not outlive the test.
  void TearDown() override { MessageService::instance().setPresenter({}); }

  // Prints columns 1 to 5 of every row and returns the pages' texts.
  QStringList PrintPages(QPrinter& printer) {
    EXPECT_TRUE(grid.Print(printer, {1, 2, 3, 4, 5}, 0, kRows - 1));
    QProcess pdftotext;
    // "-layout" keeps each row on one line, and "-" sends the text to standard output. Pages are
    // separated by form feeds, and the empty piece after the last one is dropped.
    pdftotext.start("pdftotext", {"-layout", printer.outputFileName(), "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }

  void PdfPrinter(QPrinter& printer, const QString& name) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Printing goes to a PDF in the temporary directory, so no real printer is involved.
    printer.setOutputFileName(dir.filePath(name));
  }

  QTemporaryDir dir;
  CTestGrid grid;
};

TEST_F(GridPrintTest, HeadingRowHeaderAndShownColumnsOnEveryPage) {
  QPrinter printer(QPrinter::HighResolution);
  PdfPrinter(printer, "walk.pdf");
  const QStringList pages = PrintPages(printer);
  ASSERT_GE(pages.size(), 2);
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains("Access"));
    EXPECT_TRUE(page.contains("MIB Variable"));
    EXPECT_TRUE(page.contains("Get Value"));
    EXPECT_TRUE(page.contains("Set Value"));
    // Columns of width 0 are left out.
    EXPECT_FALSE(page.contains("Full MIB Variable"));
    EXPECT_FALSE(page.contains(".iso.org.full"));
    EXPECT_FALSE(page.contains("OID"));
  }
  const QString all = pages.join('\n');
  for (int r = 0; r < kRows; ++r) {
    const QString n = QString("%1").arg(r, 3, 10, QChar('0'));
    EXPECT_EQ(all.count("name" + n), 1) << n.toStdString();
    EXPECT_EQ(all.count("value" + n), 1) << n.toStdString();
  }
  // Each row on one line, with its access in front.
  EXPECT_TRUE(all.contains(QRegularExpression("R/W\\s+name001\\s+value001")));
  // Rows run on from page to page in order.
  EXPECT_TRUE(pages[0].contains("name000"));
  EXPECT_TRUE(pages.last().contains(QString("name%1").arg(kRows - 1)));
  EXPECT_TRUE(MessageService::instance().history().empty());
}

TEST_F(GridPrintTest, PageRangeAndCopiesComeFromThePrinter) {
  QPrinter probe(QPrinter::HighResolution);
  PdfPrinter(probe, "all.pdf");
  const QStringList all = PrintPages(probe);
  ASSERT_GE(all.size(), 3);
  struct Case {
    const char* name;
    int from;
    int to;
    int copies;
    QStringList expected;
  };
  // A "to" of 0 stands for an open-ended range and becomes 9999 below. A range that starts after
  // the last page must print nothing.
  const Case cases[] = {
      {"second page only", 2, 2, 1, {all[1]}},
      {"from the second page on", 2, 0, 1, all.mid(1)},
      {"two copies of page 1", 1, 1, 2, {all[0], all[0]}},
      {"beyond the last page", int(all.size()) + 1, int(all.size()) + 2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, QString("range%1.pdf").arg(c.from * 10 + c.copies));
    // What the print dialog leaves in the printer when confirmed.
    grid.SetPrintDialogRunner([&](QPrinter& p, QWidget*) {
      p.setPrintRange(QPrinter::PageRange);
      p.setFromTo(c.from, c.to > 0 ? c.to : 9999);
      p.setCopyCount(c.copies);
      return true;
    });
    ASSERT_TRUE(grid.PrintSetup(printer));
    EXPECT_EQ(PrintPages(printer), c.expected);
  }
}

TEST_F(GridPrintTest, CancelledDialogPrintsNothing) {
  QPrinter printer(QPrinter::HighResolution);
  PdfPrinter(printer, "never.pdf");
  grid.SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
  // A runner that returns false makes PrintSetup fail.
  EXPECT_FALSE(grid.PrintSetup(printer));
}

TEST_F(GridPrintTest, JobThatCannotStartShowsPrintError) {
  QPrinter printer(QPrinter::HighResolution);
  // The folder does not exist, so the job cannot start. Print returns false and records exactly
  // one "Print Error" with an exclamation icon.
  PdfPrinter(printer, "missing-folder/walk.pdf");
  EXPECT_FALSE(grid.Print(printer, {3, 4, 5}, 0, 10));
  const auto history = MessageService::instance().history();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].text, "Print Error");
  EXPECT_EQ(history[0].icon, MessageIcon::Exclamation);
}

}  // namespace
