// The operator's chart settings, as kept in "UserDef.cht" in the program
// directory between runs: colours, line width, grid, legend position and
// how many points a scrolling chart shows.
//
// The file is a small text format of our own, one setting per line:
//
//   oidscope-chart 1
//   background #ffffff
//   plot-area #ffffff
//   grid on
//   legend bottom
//   line-width 2
//   scroll-points 60
//   series 0 #1f77b4
//   ...
//
// The first line names the format and its version. Blank lines and lines
// starting with "#" (after blanks) are ignored. A series line sets the colour
// of one series; series without a line keep the chart's own colour. Any line
// that does not parse, a value out of range, or a file larger than
// kMaxFileBytes makes the whole file damaged: nothing of it is taken.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

class CChartTemplate {
 public:
  enum class LegendPosition { Top, Bottom, Left, Right, Hidden };

  static constexpr int kMaxSeries = 8;
  static constexpr int kMinLineWidth = 1;
  static constexpr int kMaxLineWidth = 8;
  static constexpr int kMinScrollPoints = 5;
  static constexpr int kMaxScrollPoints = 1000;
  // A settings file is a few hundred bytes; anything far larger is not ours.
  static constexpr qint64 kMaxFileBytes = 16 * 1024;

  QColor background = QColor(Qt::white);
  QColor plotArea = QColor(Qt::white);
  bool grid = true;
  LegendPosition legend = LegendPosition::Bottom;
  int lineWidth = 1;
  int scrollPoints = 60;
  // Colours the operator chose per series; unset: the chart's own colour.
  std::array<std::optional<QColor>, kMaxSeries> seriesColors{};

  // The file text of these settings.
  QString ToText() const;
  // The settings of a file text; nullopt when the text is damaged (error
  // then says which line and why).
  static std::optional<CChartTemplate> FromText(const QString& text, QString* error = nullptr);

  // Reads the file. Missing file: nullopt with *missing set and no error.
  static std::optional<CChartTemplate> Read(const QString& path, bool* missing, QString* error);
  // Writes the file through a temporary file in the same folder and a rename,
  // so an existing file is replaced whole or not at all.
  bool Write(const QString& path, QString* error) const;

  static QString LegendName(LegendPosition position);

  bool operator==(const CChartTemplate& other) const = default;
};
