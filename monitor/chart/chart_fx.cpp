#include "monitor/chart/chart_fx.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QFontMetrics>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "monitor/chart/chart_traces.h"
#include "monitor/chart/chart_window.h"

namespace {

// Colours of the series that no one has chosen a colour for. The page gives
// series 1 green and series 4 yellow; the others stand apart from those and
// from each other (no two closer than 90 in RGB), so that eight lines can be
// told apart.
const QColor kPalette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x00, 0x80, 0x00), QColor(0xd6, 0x27, 0x28),
                           QColor(0xff, 0x7f, 0x0e), QColor(0xff, 0xff, 0x00), QColor(0x94, 0x67, 0xbd),
                           QColor(0x8c, 0x56, 0x4b), QColor(0x00, 0x00, 0x00)};

QColor fromColorRef(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

Qt::Alignment alignmentOf(CChartTemplate::LegendPosition p) {
  switch (p) {
    case CChartTemplate::LegendPosition::Top: return Qt::AlignTop;
    case CChartTemplate::LegendPosition::Left: return Qt::AlignLeft;
    case CChartTemplate::LegendPosition::Right: return Qt::AlignRight;
    default: return Qt::AlignBottom;
  }
}

}  // namespace

CChartFX::CChartFX(QWidget* parent) : QWidget(parent), chart_(new QChart), view_(nullptr) {
  setWhatsThis(tr("The graph of the ticked points: one line per point, one new value per polling period. "
                  "Right-click it to change its colours, grid, legend and line width; the settings are kept "
                  "for the next run."));
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  valueAxis_ = new QValueAxis;
  valueAxis_->setLabelFormat(QStringLiteral("%g"));
  labelAxis_ = new QCategoryAxis;
  labelAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  chart_->addAxis(labelAxis_, Qt::AlignBottom);
  chart_->addAxis(valueAxis_, Qt::AlignLeft);
  // The newest time label stands centred on the plot's right edge: leave
  // room for its right half, so it is not cut at the chart's edge.
  QMargins margins = chart_->margins();
  margins.setRight(std::max(margins.right(),
                            QFontMetrics(labelAxis_->labelsFont()).horizontalAdvance(QStringLiteral("00:00:00 ")) / 2 + 4));
  chart_->setMargins(margins);
  traces_ = new CChartTraces(chart_);
  traces_->setZValue(kTracesZ);
  connect(chart_, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
    traces_->SetPlotArea(area);
    updateValueTicks();
  });
  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("chartView"));
  view_->setRenderHint(QPainter::Antialiasing, false);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  applySettings();
  updateValueAxis();
}

CChartFX::~CChartFX() = default;

void CChartFX::ChartSetProp112(int16_t item, int32_t value) {
  if (item >= 0 && item < 2) prop112_[item] = value;
}

void CChartFX::ChartSetProp46(int32_t value) {
  const bool scrollChanged = ((prop46_ ^ value) & kScrollBit) != 0;
  prop46_ = value;
  if (scrollChanged && !transferOpen_) redraw();
}

void CChartFX::ChartSelectSeries(int16_t series) { selected_ = series; }

int32_t CChartFX::ChartOpenData(int16_t mode, int32_t series, int32_t points) {
  if (transferOpen_ || series < 0 || series > kMaxSeries || points < 0 || points > kMaxPoints) return 0;
  if (mode & kAddPointsBit) {
    if (PointCount() + static_cast<int64_t>(points) > kMaxPoints) return 0;
    if (series > SeriesCount()) setSeriesCount(series);
    transferFirst_ = PointCount();
    for (auto& v : values_) v.resize(static_cast<size_t>(transferFirst_ + points), 0.0);
  } else {
    setSeriesCount(series);
    for (auto& v : values_) v.assign(static_cast<size_t>(points), 0.0);
    if (labels_.size() > static_cast<size_t>(points)) labels_.resize(static_cast<size_t>(points));
    transferFirst_ = 0;
  }
  transferPoints_ = points;
  transferOpen_ = true;
  return 1;
}

bool CChartFX::ChartCloseData(int16_t /*flags*/) {
  const bool wasOpen = transferOpen_;
  transferOpen_ = false;
  redraw();
  return wasOpen;
}

void CChartFX::ChartSetValue(int32_t point, double value) {
  // Only inside a transfer: after a refused one, a value must not land on
  // an old point.
  if (!transferOpen_ || selected_ < 0 || selected_ >= SeriesCount() || point < 0 || point >= transferPoints_) return;
  auto& series = values_[static_cast<size_t>(selected_)];
  const int64_t index = int64_t{transferFirst_} + point;
  if (index >= static_cast<int64_t>(series.size())) return;
  series[static_cast<size_t>(index)] = value;
}

void CChartFX::ChartSetScale(int16_t item, double value) {
  if (!std::isfinite(value)) return;
  switch (item) {
    case kScaleMin: scaleMin_ = value; break;
    case kScaleMax: scaleMax_ = value; break;
    case kScaleStep:
      if (value > 0) scaleStep_ = value;
      break;
    default: return;
  }
  updateValueAxis();
}

void CChartFX::ChartSetPointLabel(int32_t point, const QString& label) {
  // The page labels a point just before the transfer that adds it.
  if (point < 0 || point > PointCount() + 1) return;
  if (labels_.size() <= static_cast<size_t>(point)) labels_.resize(static_cast<size_t>(point) + 1);
  labels_[static_cast<size_t>(point)] = label;
}

void CChartFX::ChartSetSeriesLegend(int16_t series, const QString& legend) {
  if (series < 0 || series >= kMaxSeries) return;
  if (legends_.size() <= static_cast<size_t>(series)) legends_.resize(static_cast<size_t>(series) + 1);
  legends_[static_cast<size_t>(series)] = legend;
  if (series < SeriesCount()) {
    series_[static_cast<size_t>(series)]->setName(legend);
    applySettings();
  }
}

void CChartFX::ChartSetColor(int16_t item, uint32_t colorref) {
  if (item < 0 || item >= kMaxSeries) return;
  if (defaultColors_.size() <= static_cast<size_t>(item)) defaultColors_.resize(static_cast<size_t>(item) + 1);
  defaultColors_[static_cast<size_t>(item)] = fromColorRef(colorref);
  applySettings();
}

int32_t CChartFX::ChartImportTemplate(int16_t kind, const QString& path) {
  if (kind != kTemplateFile) return kTemplateDamaged;
  bool missing = false;
  auto settings = CChartTemplate::Read(path, &missing, nullptr);
  if (missing) return kTemplateMissing;
  if (!settings) return kTemplateDamaged;
  SetSettings(*settings);
  return kTemplateOk;
}

int32_t CChartFX::ChartExportTemplate(int16_t kind, const QString& path) {
  if (kind != kTemplateFile) return kTemplateWriteFailed;
  return settings_.Write(path, nullptr) ? kTemplateOk : kTemplateWriteFailed;
}

double CChartFX::Value(int series, int point) const {
  if (series < 0 || series >= SeriesCount() || point < 0 || point >= PointCount()) return 0;
  return values_[static_cast<size_t>(series)][static_cast<size_t>(point)];
}

QString CChartFX::PointLabel(int point) const {
  if (point < 0 || static_cast<size_t>(point) >= labels_.size()) return {};
  return labels_[static_cast<size_t>(point)];
}

QString CChartFX::SeriesLegend(int series) const {
  if (series < 0 || static_cast<size_t>(series) >= legends_.size()) return {};
  return legends_[static_cast<size_t>(series)];
}

int CChartFX::DrawnPointCount(int series) const {
  return traces_->PointCount(series);
}

double CChartFX::ShownFirst() const { return shownFirst_; }
double CChartFX::ShownLast() const { return shownLast_; }

void CChartFX::SetSettings(const CChartTemplate& settings) {
  settings_ = settings;
  applySettings();
  redraw();
}

QColor CChartFX::SeriesColor(int series) const {
  if (series >= 0 && series < CChartTemplate::kMaxSeries && settings_.seriesColors[static_cast<size_t>(series)])
    return *settings_.seriesColors[static_cast<size_t>(series)];
  if (series >= 0 && static_cast<size_t>(series) < defaultColors_.size() && defaultColors_[static_cast<size_t>(series)])
    return *defaultColors_[static_cast<size_t>(series)];
  return kPalette[static_cast<size_t>(std::max(series, 0)) % std::size(kPalette)];
}

void CChartFX::setSeriesCount(int count) {
  values_.resize(static_cast<size_t>(count), std::vector<double>(static_cast<size_t>(PointCount()), 0.0));
  while (static_cast<int>(series_.size()) > count) {
    QLineSeries* s = series_.back();
    series_.pop_back();
    chart_->removeSeries(s);
    delete s;
  }
  while (static_cast<int>(series_.size()) < count) {
    auto* s = new QLineSeries;
    const size_t index = series_.size();
    if (index < legends_.size()) s->setName(legends_[index]);
    chart_->addSeries(s);
    s->attachAxis(labelAxis_);
    s->attachAxis(valueAxis_);
    series_.push_back(s);
  }
  applySettings();
}

void CChartFX::applySettings() {
  chart_->setBackgroundBrush(settings_.background);
  chart_->setPlotAreaBackgroundBrush(settings_.plotArea);
  chart_->setPlotAreaBackgroundVisible(true);
  valueAxis_->setGridLineVisible(settings_.grid);
  labelAxis_->setGridLineVisible(settings_.grid);
  QLegend* legend = chart_->legend();
  legend->setVisible(settings_.legend != CChartTemplate::LegendPosition::Hidden);
  if (legend->isVisible()) legend->setAlignment(alignmentOf(settings_.legend));
  std::vector<CChartTraces::Trace> traces = traces_->Traces();
  for (size_t i = 0; i < series_.size(); ++i) {
    const QPen pen = penOf(static_cast<int>(i));
    series_[i]->setPen(pen);
    if (i < traces.size()) traces[i].pen = pen;
    // A series with no point behind it has no legend: keep it out of the box.
    const bool named = !series_[i]->name().isEmpty();
    for (QLegendMarker* marker : legend->markers(series_[i])) marker->setVisible(named);
  }
  traces_->SetTraces(std::move(traces));
}

QPen CChartFX::penOf(int series) const {
  QPen pen(SeriesColor(series));
  pen.setWidth(settings_.lineWidth);
  pen.setCosmetic(true);
  return pen;
}

void CChartFX::updateValueAxis() {
  const double low = std::clamp(scaleMin_, -kMaxScale, kMaxScale);
  double high = std::clamp(scaleMax_, -kMaxScale, kMaxScale);
  // The axis counts its ticks by adding the step to a value until it passes
  // the top: a span too small for the values' own precision would never get
  // there.
  const double minSpan = kMinRelativeSpan * std::max(std::abs(low), std::abs(high));
  if (!(high > low)) {
    high = low + std::max(1.0, minSpan);
  } else if (high - low < minSpan) {
    high = low + minSpan;
  }
  // The axis lays out its ticks at every change of its range or step, so no
  // state in between may pair a wide range with a narrow step: an
  // auto-adjusted maximum of billions with the old step of 10 is hundreds of
  // millions of ticks, and the GUI thread never comes back. The step goes
  // to the wider of the old and the new first, then the range, then the new
  // step; each state has no more ticks than the old or the new one.
  const double oldStep = valueAxis_->tickType() == QValueAxis::TicksDynamic ? valueAxis_->tickInterval() : 0;
  shownLow_ = low;
  shownHigh_ = high;
  const double step = valueStepThatFits(high - low);
  if (step > oldStep) {
    valueAxis_->setTickInterval(step);
    valueAxis_->setTickType(QValueAxis::TicksDynamic);
  }
  valueAxis_->setRange(low, high);
  traces_->SetRanges(shownFirst_, shownLast_, shownLow_, shownHigh_);
  updateValueTicks();
}

double CChartFX::valueStepThatFits(double span) const {
  // An auto-adjusted maximum can be millions of steps above the minimum.
  double step = scaleStep_;
  const double widen[] = {2, 2.5, 2};  // 10, 20, 50, 100, ...
  const int fit = valueTicksThatFit();
  for (int i = 0; span / step > fit; ++i) step *= widen[i % 3];
  return step;
}

int CChartFX::valueTicksThatFit() const {
  // Each value label needs a line of the label font and the axis' padding
  // around it; one that gets less is drawn as "..." only. A short chart (a
  // small window) therefore gets fewer, wider steps.
  const qreal height = chart_->plotArea().height();
  if (height <= 0) return kMaxValueTicks;
  const int line = QFontMetrics(valueAxis_->labelsFont()).height() + kValueLabelPadding;
  return std::clamp(static_cast<int>(height / line), 1, kMaxValueTicks);
}

void CChartFX::updateValueTicks() {
  // For the range the axis holds as well as the one shown, should the two
  // differ (a new height laid out while the range changes): the step never
  // gives the axis more ticks than fit.
  const double span = std::max(shownHigh_ - shownLow_, valueAxis_->max() - valueAxis_->min());
  const double step = valueStepThatFits(span);
  if (valueAxis_->tickType() == QValueAxis::TicksDynamic && valueAxis_->tickAnchor() == shownLow_ &&
      valueAxis_->tickInterval() == step)
    return;
  valueAxis_->setTickAnchor(shownLow_);
  valueAxis_->setTickInterval(step);
  valueAxis_->setTickType(QValueAxis::TicksDynamic);
}

void CChartFX::updateLabelAxis(int first, int last) {
  const QStringList old = labelAxis_->categoriesLabels();
  for (const QString& label : old) labelAxis_->remove(label);
  labelAxis_->setStartValue(first);
  const int span = last - first + 1;
  const int every = std::max(1, (span + kMaxShownLabels - 1) / kMaxShownLabels);
  // Chosen counting back from the newest point, so the newest always shows;
  // the axis takes its categories in rising order and each label once.
  std::vector<int> shown;
  for (int i = last; i >= first; i -= every) shown.push_back(i);
  std::set<QString> used;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    const QString label = PointLabel(*it);
    if (label.trimmed().isEmpty() || !used.insert(label).second) continue;
    labelAxis_->append(label, *it);
  }
}

void CChartFX::redraw() {
  const ChartWindow shown = ChartWindowOf(PointCount(), Scrolling(), settings_.scrollPoints);
  const int plotWidth = static_cast<int>(chart_->plotArea().width());
  // One low and one high value per two pixel columns: the eye sees no
  // difference, and a noisy series costs half the pixels to draw.
  const int buckets = std::max(kMinBuckets, plotWidth / 2);
  std::vector<CChartTraces::Trace> traces;
  traces.reserve(values_.size());
  for (size_t i = 0; i < values_.size(); ++i)
    traces.push_back({ChartPointsOf(values_[i], shown, buckets), penOf(static_cast<int>(i))});
  shownFirst_ = shown.first;
  shownLast_ = std::max(shown.last, shown.first + 1);
  updateLabelAxis(shown.first, shown.last);
  labelAxis_->setRange(shownFirst_, shownLast_);
  traces_->SetTraces(std::move(traces));
  traces_->SetRanges(shownFirst_, shownLast_, shownLow_, shownHigh_);
}

void CChartFX::fillSettingsMenu(QMenu& menu) {
  QAction* grid = menu.addAction(tr("Show &Grid"));
  grid->setCheckable(true);
  grid->setChecked(settings_.grid);
  connect(grid, &QAction::toggled, this, [this](bool on) {
    CChartTemplate s = settings_;
    s.grid = on;
    SetSettings(s);
  });
  QMenu* legend = menu.addMenu(tr("&Legend"));
  const std::pair<const char*, CChartTemplate::LegendPosition> positions[] = {
      {"&Top", CChartTemplate::LegendPosition::Top},   {"&Bottom", CChartTemplate::LegendPosition::Bottom},
      {"&Left", CChartTemplate::LegendPosition::Left}, {"&Right", CChartTemplate::LegendPosition::Right},
      {"&Hidden", CChartTemplate::LegendPosition::Hidden}};
  for (const auto& [caption, position] : positions) {
    QAction* a = legend->addAction(tr(caption));
    a->setCheckable(true);
    a->setChecked(settings_.legend == position);
    connect(a, &QAction::triggered, this, [this, position = position] {
      CChartTemplate s = settings_;
      s.legend = position;
      SetSettings(s);
    });
  }
  QMenu* width = menu.addMenu(tr("Line &Width"));
  for (int w = CChartTemplate::kMinLineWidth; w <= 4; ++w) {
    QAction* a = width->addAction(QString::number(w));
    a->setCheckable(true);
    a->setChecked(settings_.lineWidth == w);
    connect(a, &QAction::triggered, this, [this, w] {
      CChartTemplate s = settings_;
      s.lineWidth = w;
      SetSettings(s);
    });
  }
  QMenu* scroll = menu.addMenu(tr("&Points While Scrolling"));
  for (int n : {30, 60, 120, 300}) {
    QAction* a = scroll->addAction(QString::number(n));
    a->setCheckable(true);
    a->setChecked(settings_.scrollPoints == n);
    connect(a, &QAction::triggered, this, [this, n] {
      CChartTemplate s = settings_;
      s.scrollPoints = n;
      SetSettings(s);
    });
  }
  QMenu* colors = menu.addMenu(tr("Series &Colour"));
  for (int i = 0; i < std::min<int>(SeriesCount(), CChartTemplate::kMaxSeries); ++i) {
    const QString name = SeriesLegend(i).isEmpty() ? tr("Series %1").arg(i + 1) : SeriesLegend(i);
    connect(colors->addAction(name), &QAction::triggered, this, [this, i] {
      const QColor c = QColorDialog::getColor(SeriesColor(i), this);
      if (!c.isValid()) return;
      CChartTemplate s = settings_;
      s.seriesColors[static_cast<size_t>(i)] = c;
      SetSettings(s);
    });
  }
  connect(menu.addAction(tr("&Background Colour...")), &QAction::triggered, this, [this] {
    const QColor c = QColorDialog::getColor(settings_.background, this);
    if (!c.isValid()) return;
    CChartTemplate s = settings_;
    s.background = c;
    s.plotArea = c;
    SetSettings(s);
  });
  menu.addSeparator();
  connect(menu.addAction(tr("&Default Settings")), &QAction::triggered, this, [this] { SetSettings(CChartTemplate{}); });
}

void CChartFX::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  fillSettingsMenu(menu);
  if (menuRunner_) {
    if (QAction* chosen = menuRunner_(&menu)) chosen->trigger();
  } else {
    menu.exec(event->globalPos());
  }
  event->accept();
}
