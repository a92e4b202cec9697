// The lines of the chart's series, drawn as one item in the chart's plot
// area.
//
// Qt Charts' own line series rebuild a stroked outline of every line at
// each change (for hit testing we do not use), which costs tens of
// milliseconds for a few thousand points; this item only draws polylines.
// The chart keeps a QLineSeries per series for the legend and leaves it
// empty; the values are drawn here, mapped by the axis ranges it is given.
#pragma once

#include <QGraphicsItem>
#include <QList>
#include <QPen>
#include <QPointF>
#include <vector>

class CChartTraces : public QGraphicsItem {
 public:
  struct Trace {
    QList<QPointF> points;  // (point index, value)
    QPen pen;
  };

  explicit CChartTraces(QGraphicsItem* parent = nullptr);

  void SetTraces(std::vector<Trace> traces);
  void SetPlotArea(const QRectF& area);
  void SetRanges(double xMin, double xMax, double yMin, double yMax);

  int PointCount(int trace) const;
  const std::vector<Trace>& Traces() const { return traces_; }

  QRectF boundingRect() const override { return area_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  std::vector<Trace> traces_;
  QRectF area_;
  double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
};
