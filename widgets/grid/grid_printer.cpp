/*
 * Prints a chosen range of grid rows across printer pages, each page beginning with a bold caption
 * row and each cell drawn as a framed, clipped box. Print works out the row height, the column
 * edges and the page count from the printer's metrics before it starts the job. It then honours
 * the dialog's page range and, where the printer cannot copy, repeats the pages itself. DrawCell
 * draws one cell's content by its kind.
 */
#include "widgets/grid/grid_printer.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <algorithm>

#include "widgets/grid/grid_model.h"

namespace {

// Draws one cell's content inside `box` (already clipped by the caller).
void DrawCell(QPainter& painter, const CGridModel& model, int modelColumn, int row, const QRect& box) {
  // The cell is looked up through CGridModel::GridColumn of the model column; the row is used as
  // given.
  const int column = CGridModel::GridColumn(modelColumn);
  const CGridCell& cell = model.Cell(column, row);
  // The content is inset by a sixth of the row height on each side: a 60-pixel row loses 10 pixels
  // left and right.
  const QRect inner = box.adjusted(box.height() / 6, 0, -box.height() / 6, 0);
  switch (cell.kind()) {
    case GridCellKind::Check: {
      // A square of three fifths of the row height, centred vertically, drawn with both diagonals
      // when checked.
      const int side = box.height() * 3 / 5;
      const QRect mark(inner.left(), box.center().y() - side / 2, side, side);
      painter.drawRect(mark);
      if (cell.checked()) {
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.topRight(), mark.bottomLeft());
      }
      return;
    }
    case GridCellKind::Image: {
      const QIcon icon = model.ImageIcon(cell.image());
      if (icon.isNull()) return;
      // Scaled to the line height: a screen-sized bitmap would be a dot at
      // the printer's resolution.
      const QPixmap picture = icon.pixmap(icon.actualSize(QSize(256, 256)));
      if (picture.isNull()) return;
      const int side = box.height() * 4 / 5;
      // The width keeps the picture's aspect: with side 48 and a 256x128 picture the width is 96;
      // both max(1, ...) guard against zero sizes.
      const int width = std::max(1, side * picture.width() / std::max(1, picture.height()));
      painter.drawPixmap(QRect(inner.left(), box.center().y() - side / 2, width, side), picture);
      return;
    }
    case GridCellKind::Number:
      painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, cell.text());
      return;
    default:
      painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, cell.text());
      return;
  }
}

}  // namespace

bool CGridPrinter::Print(QPrinter& printer, const CGridPrintJob& job) const {
  // The layout is worked out before the job starts, so that a page range
  // with nothing in it starts no job at all.
  const QRect page(0, 0, printer.width(), printer.height());
  const QFont font;
  const QFontMetrics metrics(font, &printer);
  // Rows are one and a half font lines high, in the printer's device units.
  const int rowHeight = std::max(1, metrics.height() * 3 / 2);

  // The columns keep their on-screen proportions across the page width.
  long long totalWidth = 0;
  // Negative widths count as zero.
  for (int w : job.widths) totalWidth += std::max(0, w);
  std::vector<int> left(job.widths.size() + 1, page.left());
  for (size_t i = 0; i < job.widths.size(); ++i) {
    // With widths 100 and 300 on an 800-wide page the shares are 200 and 600, so left is 0, 200,
    // 800; all-zero widths split the page evenly. The drawing loops index left by modelColumns, so
    // modelColumns must not outnumber widths.
    const long long share = totalWidth > 0 ? std::max(0, job.widths[i]) * static_cast<long long>(page.width()) / totalWidth
                                           : page.width() / std::max<size_t>(1, job.widths.size());
    left[i + 1] = left[i] + static_cast<int>(share);
  }

  // An empty range (lastRow below firstRow, as by default) gives no rows but still one page
  // holding only the captions.
  const int rows = std::max(0, job.lastRow - job.firstRow + 1);
  const int perPage = std::max(1, page.height() / rowHeight - 1);  // one line for the heading
  // A ceiling division: 70 rows at 32 per page make 3 pages.
  const int pages = std::max(1, (rows + perPage - 1) / perPage);

  int fromPage = 1;
  int toPage = pages;
  // A toPage of 0 means up to the last page; a fromPage past the last page returns true below
  // without starting a job.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    fromPage = printer.fromPage();
    toPage = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
  }
  if (fromPage > toPage) return true;
  // Printers that cannot make copies themselves get every page again.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setFont(font);

  bool first = true;
  for (int copy = 0; copy < copies; ++copy) {
    for (int p = fromPage; p <= toPage; ++p) {
      // Every page but the very first starts a new sheet, also between copies.
      if (!first && !printer.newPage()) {
        painter.end();
        return false;
      }
      first = false;
      int y = page.top();
      // The caption row uses a bold copy of the painter's font; the normal font is restored for
      // the rows.
      QFont bold = painter.font();
      bold.setBold(true);
      const QFont normal = painter.font();
      painter.setFont(bold);
      for (size_t i = 0; i < job.modelColumns.size(); ++i) {
        const QRect box(left[i], y, left[i + 1] - left[i], rowHeight);
        if (box.width() <= 0) continue;
        // The clip is saved and restored around each cell so it does not carry over; the frame is
        // one pixel smaller so its right and bottom edges fall inside the clip.
        painter.save();
        painter.setClipRect(box);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box.adjusted(rowHeight / 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         model_.Caption(CGridModel::GridColumn(job.modelColumns[i])));
        painter.restore();
      }
      painter.setFont(normal);
      y += rowHeight;
      // Page p shows rows firstRow + (p-1)*perPage onward: with firstRow 10 and 32 per page, page
      // 2 shows 42 to 73, clamped to lastRow.
      const int pageFirst = job.firstRow + (p - 1) * perPage;
      const int pageLast = std::min(job.lastRow, pageFirst + perPage - 1);
      for (int row = pageFirst; row <= pageLast; ++row, y += rowHeight) {
        for (size_t i = 0; i < job.modelColumns.size(); ++i) {
          const QRect box(left[i], y, left[i + 1] - left[i], rowHeight);
          if (box.width() <= 0) continue;
          painter.save();
          painter.setClipRect(box);
          painter.drawRect(box.adjusted(0, 0, -1, -1));
          // Rows outside the model get their frames but no content.
          if (row >= 0 && row < model_.GridRowCount()) DrawCell(painter, model_, job.modelColumns[i], row, box);
          painter.restore();
        }
      }
    }
  }
  return painter.end();
}
