#include "monitor/chart/chart_traces.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

CChartTraces::CChartTraces(QGraphicsItem* parent) : QGraphicsItem(parent) {
  setFlag(QGraphicsItem::ItemClipsToShape, false);
  setAcceptedMouseButtons(Qt::NoButton);
}

void CChartTraces::SetTraces(std::vector<Trace> traces) {
  traces_ = std::move(traces);
  update();
}

void CChartTraces::SetPlotArea(const QRectF& area) {
  if (area == area_) return;
  prepareGeometryChange();
  area_ = area;
}

void CChartTraces::SetRanges(double xMin, double xMax, double yMin, double yMax) {
  xMin_ = xMin;
  xMax_ = xMax > xMin ? xMax : xMin + 1;
  yMin_ = yMin;
  yMax_ = yMax > yMin ? yMax : yMin + 1;
  update();
}

int CChartTraces::PointCount(int trace) const {
  if (trace < 0 || trace >= static_cast<int>(traces_.size())) return 0;
  return static_cast<int>(traces_[static_cast<size_t>(trace)].points.size());
}

void CChartTraces::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (area_.isEmpty()) return;
  painter->save();
  painter->setClipRect(area_);
  painter->setRenderHint(QPainter::Antialiasing, false);
  const double sx = area_.width() / (xMax_ - xMin_);
  const double sy = area_.height() / (yMax_ - yMin_);
  // Values far outside the scale are drawn just beyond the plot area, so a
  // huge value neither wraps nor costs a long clipped line.
  const double top = area_.top() - 2;
  const double bottom = area_.bottom() + 2;
  QPolygonF line;
  // A point that is not a number is a gap: the line ends before it and
  // starts again after it; a value alone between two gaps is a dot.
  auto flush = [&](const QPen& pen) {
    if (line.size() == 1) {
      QPen dot = pen;
      dot.setWidthF(std::max<qreal>(pen.widthF(), 1) + 2);
      dot.setCapStyle(Qt::RoundCap);
      painter->setPen(dot);
      painter->drawPoint(line.first());
    } else if (line.size() > 1) {
      painter->setPen(pen);
      painter->drawPolyline(line);
    }
    line.clear();
  };
  for (const Trace& trace : traces_) {
    line.reserve(trace.points.size());
    for (const QPointF& p : trace.points) {
      if (std::isnan(p.y())) {
        flush(trace.pen);
        continue;
      }
      const double y = std::clamp(area_.bottom() - (p.y() - yMin_) * sy, top, bottom);
      line.append(QPointF(area_.left() + (p.x() - xMin_) * sx, y));
    }
    flush(trace.pen);
  }
  painter->restore();
}
