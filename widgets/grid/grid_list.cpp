/*
 * Wraps a CGridModel and a CGridView into one widget that a page drives with grid column numbers,
 * where -1 is the row-header column and CGridModel::ModelColumn and GridColumn convert to and from
 * view sections. The page answers questions and hears of events through hooks: canEdit and
 * canCheck are installed on the model, and model signals, clicks, heading clicks and menus are
 * routed to the On... methods. Sorting, copy, CSV export and printing read the model rather than
 * the view. A single-shot timer limits how often SetCurrentRow scrolls, and a viewport event
 * filter refits the chosen columns on every resize.
 */
#include "widgets/grid/grid_list.h"

#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/messages/message_service.h"
#include "widgets/grid/grid_csv.h"
#include "widgets/grid/grid_delegate.h"
#include "widgets/grid/grid_model.h"
#include "widgets/grid/grid_printer.h"
#include "widgets/grid/grid_view.h"

namespace {
int RegisterGridTypes() {
  qRegisterMetaType<CGridCell>();
  qRegisterMetaType<CGridRow>();
  qRegisterMetaType<CGridRows>();
  return 0;
}
}  // namespace

CGridList::CGridList(QWidget* parent) : QWidget(parent) {
  // A function-local static is initialised once, even across threads, so the metatypes are
  // registered by the first grid built.
  static const int registered = RegisterGridTypes();
  (void)registered;

  model_ = new CGridModel(this);
  // The page's answers, asked per cell by the model's flags().
  model_->canEdit = [this](int column, int row) { return CanEditCell(column, row); };
  model_->canCheck = [this](int column, int row) { return CanCheckCell(column, row); };

  view_ = new CGridView(this, this);
  view_->setObjectName(QStringLiteral("gridView"));
  view_->setModel(model_);
  view_->setItemDelegate(new CGridDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Clicks and double clicks do not open an editor; they go to OnCellClick and OnCellDoubleClick,
  // and editing starts from the edit key or typing.
  view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  view_->verticalHeader()->hide();
  // Rows are six pixels taller than a line of the view's font.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->setWordWrap(false);
  // Lets eventFilter see viewport resizes, which refit the fitted columns.
  view_->viewport()->installEventFilter(this);

  QHeaderView* heading = view_->horizontalHeader();
  heading->setSectionsClickable(true);
  heading->setHighlightSections(false);
  heading->setStretchLastSection(false);
  heading->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(heading, &QHeaderView::sectionClicked, this, &CGridList::HeadingClicked);
  connect(heading, &QHeaderView::customContextMenuRequested, this, [this, heading](const QPoint& pos) {
    const int section = heading->logicalIndexAt(pos);
    // A click past the last section has no column and shows no menu; the heading menu is reported
    // with row -1 and kAreaHeading.
    if (section < 0) return;
    ShowContextMenu(section, -1, kAreaHeading, heading->mapToGlobal(pos));
  });

  connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // Model sections are turned into grid columns before the page hooks see them.
    OnCellClick(CGridModel::GridColumn(index.column()), index.row());
  });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    OnCellDoubleClick(CGridModel::GridColumn(index.column()), index.row());
  });
  connect(model_, &CGridModel::checkToggled, this,
          [this](int column, int row, bool checked) { OnCheckChanged(column, row, checked); });
  connect(model_, &CGridModel::textEdited, this,
          [this](int column, int row, const QString& text) { OnCellEdited(column, row, text); });
  connect(model_, &CGridModel::dropDownChosen, this,
          [this](int column, int row, int entry, const QString& text) { OnDropDownChanged(column, row, entry, text); });

  scrollThrottle_ = new QTimer(this);
  scrollThrottle_->setSingleShot(true);
  scrollThrottle_->setInterval(kScrollInterval);
  connect(scrollThrottle_, &QTimer::timeout, this, [this] {
    // A timeout with no pending request ends the throttle; otherwise it scrolls once and starts
    // another interval, so repeated SetCurrentRow calls scroll at most once per kScrollInterval.
    if (!scrollPending_) return;
    scrollPending_ = false;
    ScrollToCurrent();
    scrollThrottle_->start();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

CGridList::~CGridList() {
  // The view and the model are children and would outlive this body; past
  // it, their calls into the page's hooks would reach a half-destroyed
  // object. So the view goes now and the model stops asking.
  model_->canEdit = nullptr;
  model_->canCheck = nullptr;
  // Also drops the checkToggled, textEdited and dropDownChosen connections, so a model signal
  // during teardown reaches no On... hook.
  disconnect(model_, nullptr, this, nullptr);
  // The viewport's last events come while the view is half destroyed; the
  // filter would ask that view for its viewport.
  view_->viewport()->removeEventFilter(this);
  delete view_;
  view_ = nullptr;
}

QTableView* CGridList::view() const { return view_; }

// --- Shape -------------------------------------------------------------------

int CGridList::ColumnCount() const { return model_->GridColumnCount(); }

void CGridList::SetColumnCount(int columns) {
  const int old = model_->GridColumnCount();
  model_->SetGridColumnCount(columns);
  // The resize mode is set again for the row-header column and set for columns added by this call;
  // existing data columns keep theirs.
  for (int column = -1; column < model_->GridColumnCount(); ++column)
    if (column >= old || column == -1) ApplyColumnSizing(column);
}

int CGridList::RowCount() const { return model_->GridRowCount(); }

void CGridList::SetRowCount(int rows) { model_->SetGridRowCount(rows); }

void CGridList::ResetGrid(int columns, int rows) {
  const int old = model_->GridColumnCount();
  model_->Reset(columns, rows);
  // New rows are in no order: the sort mark goes.
  sortColumn_ = -2;
  view_->horizontalHeader()->setSortIndicatorShown(false);
  for (int column = -1; column < model_->GridColumnCount(); ++column)
    if (column >= old || column == -1) ApplyColumnSizing(column);
  // New columns change what the fitted columns share, so they are refitted.
  if (!fitted_.empty()) FitColumns();
}

// --- Columns -------------------------------------------------------------------

QString CGridList::ColumnCaption(int column) const { return model_->Caption(column); }

void CGridList::SetColumnCaption(int column, const QString& caption) { model_->SetCaption(column, caption); }

void CGridList::SetColumnCaptions(const QStringList& captions) {
  for (int column = 0; column < captions.size(); ++column) SetColumnCaption(column, captions.at(column));
}

int CGridList::ColumnWidth(int column) const {
  const int section = CGridModel::ModelColumn(column);
  // A hidden column reports width 0, which the fitting, printing, copy and export code reads as
  // not shown.
  if (view_->isColumnHidden(section)) return 0;
  return view_->columnWidth(section);
}

void CGridList::SetColumnWidth(int column, int width) {
  if (column < -1 || column >= ColumnCount()) return;
  const int section = CGridModel::ModelColumn(column);
  // A width of zero or less hides the column instead of sizing it; a later positive width shows it
  // again.
  if (width <= 0) {
    view_->setColumnHidden(section, true);
    return;
  }
  view_->setColumnHidden(section, false);
  view_->setColumnWidth(section, width);
}

void CGridList::ApplyColumnSizing(int column) {
  // Columns the page lets the operator size are Interactive; the others are Fixed.
  view_->horizontalHeader()->setSectionResizeMode(
      CGridModel::ModelColumn(column), CanSizeColumn(column) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridList::SetFittedColumns(const std::vector<int>& columns) {
  fitted_ = columns;
  FitColumns();
}

void CGridList::SetColumnElideMode(int column, Qt::TextElideMode mode) { model_->SetColumnElideMode(column, mode); }

void CGridList::SetColumnToolTipSource(int column, int sourceColumn) {
  model_->SetColumnToolTipSource(column, sourceColumn);
}

void CGridList::SetColumnToolTip(int column, const QString& tip) { model_->SetColumnHeadingToolTip(column, tip); }

void CGridList::FitColumns() {
  std::vector<int> fitted;
  for (int column : fitted_)
    if (column >= -1 && column < ColumnCount() && ColumnWidth(column) > 0) fitted.push_back(column);
  if (fitted.empty()) return;
  // The fitted columns share what the other shown columns leave of the
  // viewport.
  int client = view_->viewport()->width();
  for (int column = -1; column < ColumnCount(); ++column)
    if (std::find(fitted.begin(), fitted.end(), column) == fitted.end()) client -= ColumnWidth(column);
  // Nothing is fitted when the other columns already fill or overflow the viewport.
  if (client <= 0) return;
  long long sum = 0;
  for (int column : fitted) sum += ColumnWidth(column);
  int used = 0;
  for (size_t i = 0; i + 1 < fitted.size(); ++i) {
    // Each fitted column but the last gets a share in proportion to its current width, and the
    // last takes the rest so the total is exactly client. Example: widths 100 and 300 with client
    // 800 become 200 and 600.
    const int width = static_cast<int>(ColumnWidth(fitted[i]) * static_cast<long long>(client) / sum);
    view_->setColumnWidth(CGridModel::ModelColumn(fitted[i]), std::max(1, width));
    used += std::max(1, width);
  }
  view_->setColumnWidth(CGridModel::ModelColumn(fitted.back()), std::max(1, client - used));
}

bool CGridList::eventFilter(QObject* watched, QEvent* event) {
  // Viewport resizes are the only events acted on; the base filter is still called, so the event
  // goes on.
  if (watched == view_->viewport() && event->type() == QEvent::Resize && !fitted_.empty()) FitColumns();
  return QWidget::eventFilter(watched, event);
}

// --- Cells -----------------------------------------------------------------------

CGridCell CGridList::Cell(int column, int row) const { return model_->Cell(column, row); }

void CGridList::SetCell(int column, int row, const CGridCell& cell) { model_->SetCell(column, row, cell); }

QString CGridList::CellText(int column, int row) const { return model_->Cell(column, row).text(); }

void CGridList::SetCellText(int column, int row, const QString& text) {
  model_->SetCell(column, row, CGridCell::Text(text));
}

double CGridList::CellNumber(int column, int row) const { return model_->Cell(column, row).number(); }

void CGridList::SetCellNumber(int column, int row, double value) {
  model_->SetCell(column, row, CGridCell::Number(value));
}

bool CGridList::IsCellChecked(int column, int row) const { return model_->Cell(column, row).checked(); }

void CGridList::SetCellCheck(int column, int row, bool checked) {
  model_->SetCell(column, row, CGridCell::Check(checked));
}

int CGridList::CellImage(int column, int row) const { return model_->Cell(column, row).image(); }

void CGridList::SetCellImage(int column, int row, int image) {
  model_->SetCell(column, row, CGridCell::Image(image));
}

void CGridList::SetCellDropDown(int column, int row, const QStringList& entries, const QString& current) {
  model_->SetCell(column, row, CGridCell::DropDown(entries, current));
}

void CGridList::SetImageList(const QList<QIcon>& images, const QStringList& names) {
  model_->SetImages(images, names);
}

// --- Rows ---------------------------------------------------------------------------

void CGridList::SetRows(int firstRow, CGridRows rows) { model_->SetRows(firstRow, std::move(rows)); }

void CGridList::AppendRows(CGridRows rows) { model_->SetRows(RowCount(), std::move(rows)); }

void CGridList::PostRows(int firstRow, CGridRows rows) {
  // Queued even on the GUI thread, so a caller sees the same order of
  // events from every thread.
  QMetaObject::invokeMethod(
      this, [this, firstRow, rows = std::move(rows)]() mutable { SetRows(firstRow, std::move(rows)); },
      Qt::QueuedConnection);
}

void CGridList::DeleteRow(int row) { model_->DeleteRow(row); }

void CGridList::DeleteRows(int first, int count) { model_->DeleteRows(first, count); }

void CGridList::MoveRowUp(int row) { model_->MoveRowUp(row); }

void CGridList::RedrawRow(int row) { model_->RedrawRow(row); }

int CGridList::FilledRowCount() const { return model_->FilledRowCount(); }

// --- Current row and selection -------------------------------------------------------

int CGridList::CurrentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void CGridList::SetCurrentRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Keeps the current cell's column, falling back to section 0 when there is none or it is hidden.
  int section = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
  if (view_->isColumnHidden(section)) section = 0;
  const QModelIndex index = model_->index(row, section);
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // While the throttle runs, the scroll is only marked pending and the timer's timeout does it.
  if (scrollThrottle_->isActive()) {
    scrollPending_ = true;
    return;
  }
  ScrollToCurrent();
  scrollThrottle_->start();
}

void CGridList::ScrollToCurrent() {
  const QModelIndex current = view_->currentIndex();
  if (current.isValid()) view_->scrollTo(current);
}

void CGridList::SelectRow(int row, bool addToSelection) {
  if (row < 0 || row >= RowCount()) return;
  // Column 0 with Rows selects the whole row; addToSelection keeps rows already selected.
  view_->selectionModel()->select(model_->index(row, 0),
                                  (addToSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                      QItemSelectionModel::Rows);
}

void CGridList::ClearSelection() { view_->selectionModel()->clearSelection(); }

std::vector<int> CGridList::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  // A row can appear in several selection ranges, so rows are sorted and duplicates removed.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// --- Editing -----------------------------------------------------------------------------

bool CGridList::EditCell(int column, int row) {
  if (row < 0 || row >= RowCount() || column < -1 || column >= ColumnCount()) return false;
  const QModelIndex index = model_->index(row, CGridModel::ModelColumn(column));
  // Asks the model's flags, so a cell the page refuses through canEdit is never opened.
  if (!(model_->flags(index) & Qt::ItemIsEditable)) return false;
  view_->setFocus(Qt::OtherFocusReason);
  view_->selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->edit(index);
  // view_->edit need not open an editor; the result comes from whether the view is editing that
  // index afterwards.
  return view_->IsEditing(index);
}

// --- Sorting ---------------------------------------------------------------------------------

int CGridList::CompareCells(int column, int rowA, int rowB) const {
  const CGridCell& a = model_->Cell(column, rowA);
  const CGridCell& b = model_->Cell(column, rowB);
  const auto numeric = [](const CGridCell& cell) {
    return cell.kind() == GridCellKind::Number || cell.kind() == GridCellKind::Check ||
           cell.kind() == GridCellKind::Image;
  };
  // Two numeric kinds compare by value; any other pair compares by text, case-sensitively.
  // Example: Number 9 sorts before Number 10, while Text "9" sorts after Text "10".
  if (numeric(a) && numeric(b)) return a.number() < b.number() ? -1 : (a.number() > b.number() ? 1 : 0);
  const int order = a.text().compare(b.text(), Qt::CaseSensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CGridList::SortRows(int column, bool ascending) {
  // The model is given the filled-row count and a less-than test on row numbers; with ascending
  // false the test reverses, and equal cells give false either way.
  model_->SortRows(FilledRowCount(), [this, column, ascending](int a, int b) {
    const int order = CompareCells(column, a, b);
    return ascending ? order < 0 : order > 0;
  });
}

void CGridList::SortByColumn(int column, bool ascending) {
  if (column < -1 || column >= ColumnCount()) return;
  SortRows(column, ascending);
  // Recorded after sorting so HeadingClicked can flip the direction on the next click of the same
  // column.
  sortColumn_ = column;
  sortAscending_ = ascending;
  QHeaderView* heading = view_->horizontalHeader();
  heading->setSortIndicatorShown(true);
  heading->setSortIndicator(CGridModel::ModelColumn(column), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  OnRowsSorted(column, ascending);
}

void CGridList::HeadingClicked(int modelSection) {
  const int column = CGridModel::GridColumn(modelSection);
  QHeaderView* heading = view_->horizontalHeader();
  if (!CanSortColumn(column)) {
    // The header moves its mark on any click; put it back where the rows are.
    if (sortColumn_ >= -1)
      heading->setSortIndicator(CGridModel::ModelColumn(sortColumn_),
                                sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
      heading->setSortIndicatorShown(false);
    return;
  }
  // A first click on a column sorts ascending; a second click on the same column reverses the
  // direction.
  SortByColumn(column, column == sortColumn_ ? !sortAscending_ : true);
}

// --- Menus --------------------------------------------------------------------------------------

void CGridList::ShowContextMenu(int modelColumn, int row, int area, const QPoint& globalPos) {
  const int column = CGridModel::GridColumn(modelColumn);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("gridMenu"));
  OnMenuStart(column, row, area, &menu);
  const QList<QAction*> pageActions = menu.actions();
  // The menu is shown only when the page added at least one action that is not a separator; Copy
  // and Export alone never make a menu.
  const bool pageFilled = std::any_of(pageActions.begin(), pageActions.end(),
                                      [](const QAction* action) { return !action->isSeparator(); });
  if (!pageFilled) return;
  QAction* copy = nullptr;
  QAction* exportRows = nullptr;
  if (StandardMenuItems()) {
    menu.addSeparator();
    copy = menu.addAction(tr("Copy"));
    exportRows = menu.addAction(tr("Export..."));
  }
  // menuRunner_, when set, replaces QMenu::exec and returns the chosen action in its place.
  QAction* chosen = menuRunner_ ? menuRunner_(&menu, globalPos) : menu.exec(globalPos);
  if (!chosen) return;
  if (chosen == copy) {
    CopySelectedRows();
  } else if (chosen == exportRows) {
    const QString path = exportFileChooser_
                             ? exportFileChooser_(this)
                             : QFileDialog::getSaveFileName(this, tr("Export"), QString(),
                                                            tr("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty()) ExportToFile(path);
  } else if (pageActions.contains(chosen)) {
    OnMenuCommand(column, row, area, chosen->data().toInt());
  }
}

void CGridList::SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

void CGridList::SetPrintDialogRunner(PrintDialogRunner runner) { printDialogRunner_ = std::move(runner); }

void CGridList::SetExportFileChooser(ExportFileChooser chooser) { exportFileChooser_ = std::move(chooser); }

// --- Printing -----------------------------------------------------------------------------------

bool CGridList::PrintSetup(QPrinter& printer) {
  // A set runner replaces the print dialog and decides alone whether to print.
  if (printDialogRunner_) return printDialogRunner_(printer, this);
  QPrintDialog dialog(&printer, this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dialog.exec() == QDialog::Accepted;
}

bool CGridList::Print(QPrinter& printer, const std::vector<int>& columns, int firstRow, int lastRow) {
  CGridPrintJob job;
  // The row-header column is always printed first, at least one unit wide even when hidden;
  // hidden, negative or out-of-range data columns are skipped.
  job.modelColumns.push_back(CGridModel::ModelColumn(-1));
  job.widths.push_back(std::max(1, ColumnWidth(-1)));
  for (int column : columns) {
    if (column < 0 || column >= ColumnCount() || ColumnWidth(column) <= 0) continue;
    job.modelColumns.push_back(CGridModel::ModelColumn(column));
    job.widths.push_back(ColumnWidth(column));
  }
  job.firstRow = std::max(0, firstRow);
  // Clamped to the first and last rows of the grid.
  job.lastRow = std::min(lastRow, RowCount() - 1);
  if (!CGridPrinter(*model_).Print(printer, job)) {
    // A print failure is reported to the operator here, and the caller also gets false.
    MessageService::instance().show("Print Error", MessageIcon::Exclamation);
    return false;
  }
  return true;
}

// --- Copy and export -------------------------------------------------------------------------------

namespace {
QStringList RowFields(const CGridModel& model, const std::vector<int>& columns, int row) {
  QStringList fields;
  fields.reserve(static_cast<qsizetype>(columns.size()));
  for (int column : columns) fields.push_back(model.PlainText(column, row));
  return fields;
}
}  // namespace

QString CGridList::SelectedRowsText() const {
  std::vector<int> shown;
  // Copy takes the shown columns, row header included, and only the selected rows, one
  // tab-separated line each.
  for (int column = -1; column < ColumnCount(); ++column)
    if (ColumnWidth(column) > 0) shown.push_back(column);
  QString text;
  for (int row : SelectedRows()) text += TabRecord(RowFields(*model_, shown, row));
  return text;
}

void CGridList::CopySelectedRows() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(SelectedRowsText());
}

bool CGridList::ExportToFile(const QString& path) {
  std::vector<int> shown;
  for (int column = -1; column < ColumnCount(); ++column)
    if (ColumnWidth(column) > 0) shown.push_back(column);
  // The record read at row -1 leads the file; then every filled row follows, not only the selected
  // ones, in the shown columns.
  QString text = CsvRecord(RowFields(*model_, shown, -1));
  const int filled = FilledRowCount();
  for (int row = 0; row < filled; ++row) text += CsvRecord(RowFields(*model_, shown, row));
  // QSaveFile writes a temporary file beside the target and renames it over
  // the target on commit, so a failed export leaves an older file whole.
  QSaveFile file(path);
  // Any failure of open, write or commit shows one message naming the path and returns false.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    MessageService::instance().show("The list cannot be written to " + path.toStdString() + ".",
                                    MessageIcon::Exclamation);
    return false;
  }
  return true;
}
