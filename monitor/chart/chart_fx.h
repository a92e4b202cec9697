// CChartFX: the Graph page's chart, with the operations the page drives it
// by (series of double values, point labels on the x axis, series legends,
// value scale, data transfers that replace or append, scrolling, the
// operator's settings saved to and restored from a file), drawn with Qt
// Charts.
//
// The chart keeps every value itself and hands Qt Charts only what can be
// seen (see chart_window.h), so appending to long series stays cheap; the
// lines are drawn by one item of our own (chart_traces.h).
//
// Data transfers: ChartOpenData(mode, series, points) starts one; mode
// kReplace (1) makes the chart series x points of zeros, kAppend (0x401)
// adds points zero values to every series. ChartSelectSeries picks the
// series the following ChartSetValue calls write, whose point index counts
// from the first point of the transfer. ChartCloseData ends the transfer
// and redraws. A value of kGap (not a number) is no value: the line of its
// series breaks there. The numbered properties are kept as set; property 46 bit 8
// (kScrollBit) makes the chart show only its newest points.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "monitor/chart/chart_template.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;
class CChartTraces;
class QPen;
class QMenu;
class QAction;

class CChartFX : public QWidget {
  Q_OBJECT
 public:
  // ChartOpenData modes.
  static constexpr int16_t kReplace = 1;
  static constexpr int16_t kAppend = 0x401;
  static constexpr int16_t kAddPointsBit = 0x400;
  // ChartCloseData flags the page passes.
  static constexpr int16_t kCloseValues = 1;
  static constexpr int16_t kCloseScroll = 0x300;
  static constexpr int16_t kCloseTick = 0x101;
  // Property 46 bit that follows the page's Scroll box.
  static constexpr int32_t kScrollBit = 0x100;
  // ChartSetScale items.
  enum ScaleItem : int16_t { kScaleMin = 0, kScaleMax = 1, kScaleStep = 2 };
  // ChartImportTemplate / ChartExportTemplate kind of a settings file.
  static constexpr int16_t kTemplateFile = 4;
  // Results of the template operations.
  enum TemplateResult : int32_t { kTemplateOk = 0, kTemplateMissing = 1, kTemplateDamaged = 2, kTemplateWriteFailed = 3 };

  // The value of a point that has none: its series' line breaks there.
  static constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

  // Bounds that keep a bad call from asking for absurd amounts of memory.
  static constexpr int32_t kMaxSeries = 64;
  // Four months of points at the shortest polling period, and at most
  // 64 MB of values for 8 series; the chart takes no points beyond it.
  static constexpr int32_t kMaxPoints = 1'000'000;
  // Labels drawn on the x axis at most; the others are skipped evenly.
  static constexpr int kMaxShownLabels = 8;
  // Ticks of the value axis at most: a step that would give more is widened.
  static constexpr int kMaxValueTicks = 20;
  // The largest magnitude of the value scale: beyond it the range's span
  // and steps are no longer finite numbers.
  static constexpr double kMaxScale = 1e300;
  // The smallest span of the value scale, relative to its values: well
  // above a double's precision, so every step moves a value.
  static constexpr double kMinRelativeSpan = 1e-9;
  // Room a value label needs beside its line of text (the axis pads each).
  static constexpr int kValueLabelPadding = 10;

  explicit CChartFX(QWidget* parent = nullptr);
  ~CChartFX() override;

  int32_t ChartGetStyle() const { return style_; }
  void ChartSetStyle(int32_t style) { style_ = style; }
  void ChartSetProp12(int16_t value) { prop12_ = value; }
  void ChartSetProp35(int16_t value) { prop35_ = value; }
  int32_t ChartGetProp46() const { return prop46_; }
  // Redraws when the scroll bit changes.
  void ChartSetProp46(int32_t value);
  int32_t ChartGetProp47() const { return prop47_; }
  void ChartSetProp47(int32_t value) { prop47_ = value; }
  void ChartSetProp49(int32_t value) { prop49_ = value; }
  void ChartSetProp67(int16_t value) { prop67_ = value; }
  void ChartSetProp112(int16_t item, int32_t value);
  void ChartSelectSeries(int16_t series);
  // Gives 1 when the transfer started, 0 when refused (one already open, or
  // counts out of bounds).
  int32_t ChartOpenData(int16_t mode, int32_t series, int32_t points);
  // Ends the open transfer (false when none was open) and redraws.
  bool ChartCloseData(int16_t flags);
  int32_t ChartImportTemplate(int16_t kind, const QString& path);
  int32_t ChartExportTemplate(int16_t kind, const QString& path);
  void ChartSetValue(int32_t point, double value);
  void ChartSetScale(int16_t item, double value);
  void ChartSetPointLabel(int32_t point, const QString& label);
  void ChartSetSeriesLegend(int16_t series, const QString& legend);
  // A default colour (0x00BBGGRR) of series item; the operator's own colour
  // of that series, when set, stays in front of it.
  void ChartSetColor(int16_t item, uint32_t colorref);

  // What the chart holds.
  int SeriesCount() const { return static_cast<int>(values_.size()); }
  int PointCount() const { return values_.empty() ? 0 : static_cast<int>(values_[0].size()); }
  double Value(int series, int point) const;
  QString PointLabel(int point) const;
  QString SeriesLegend(int series) const;
  double ScaleMin() const { return scaleMin_; }
  double ScaleMax() const { return scaleMax_; }
  double ScaleStep() const { return scaleStep_; }
  bool Scrolling() const { return (prop46_ & kScrollBit) != 0; }
  // The points handed to Qt Charts for a series at the last redraw.
  int DrawnPointCount(int series) const;
  // The x range shown at the last redraw.
  double ShownFirst() const;
  double ShownLast() const;

  // The operator's settings (colours, line width, grid, legend, points shown
  // while scrolling).
  const CChartTemplate& Settings() const { return settings_; }
  void SetSettings(const CChartTemplate& settings);
  // The effective colour of a series.
  QColor SeriesColor(int series) const;

  // Test seam: chooses the item of the settings menu instead of showing it
  // (an empty function restores the menu).
  using MenuRunner = std::function<QAction*(QMenu* menu)>;
  void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

  QChart* chart() const { return chart_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setSeriesCount(int count);
  void redraw();
  void applySettings();
  void updateValueAxis();
  void updateValueTicks();
  // The step for a range of that span: the one asked for, widened until the
  // ticks fit the plot's height.
  double valueStepThatFits(double span) const;
  int valueTicksThatFit() const;
  void updateLabelAxis(int first, int last);
  void fillSettingsMenu(QMenu& menu);
  QPen penOf(int series) const;

  // Above the grid and axes, as Qt Charts' own series are.
  static constexpr qreal kTracesZ = 4;
  // Runs of points kept per series at least, however narrow the chart.
  static constexpr int kMinBuckets = 200;

  int32_t style_ = 0;
  int16_t prop12_ = 0;
  int16_t prop35_ = 0;
  int32_t prop46_ = 0;
  int32_t prop47_ = 0;
  int32_t prop49_ = 0;
  int16_t prop67_ = 0;
  int32_t prop112_[2] = {0, 0};

  // values_[series][point]; every series has the same length.
  std::vector<std::vector<double>> values_;
  std::vector<QString> labels_;
  std::vector<QString> legends_;
  std::vector<std::optional<QColor>> defaultColors_;
  int selected_ = 0;
  bool transferOpen_ = false;
  int transferFirst_ = 0;
  int transferPoints_ = 0;
  double scaleMin_ = 0;
  double scaleMax_ = 100;
  double scaleStep_ = 10;

  CChartTemplate settings_;
  QChart* chart_;
  QChartView* view_;
  QValueAxis* valueAxis_;
  QCategoryAxis* labelAxis_;
  // One empty series per series of values: they give the legend its entries.
  std::vector<QLineSeries*> series_;
  CChartTraces* traces_;
  double shownFirst_ = 0;
  double shownLast_ = 1;
  double shownLow_ = 0;
  double shownHigh_ = 100;
  MenuRunner menuRunner_;
};
