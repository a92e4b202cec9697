// Which points of a long series the chart hands to the drawing code.
//
// A graph that runs for hours holds tens of thousands of points per series;
// drawing them all at every new point would cost far more than the pixels
// can show. A scrolling chart shows the newest points only; a chart that
// shows everything draws one low and one high value per pixel column, which
// looks the same as drawing every point.
#pragma once

#include <QList>
#include <QPointF>
#include <vector>

struct ChartWindow {
  int first = 0;  // index of the first shown point
  int last = 0;   // index of the last shown point (first when empty)
};

// The shown points of a chart holding pointCount points: the newest
// scrollPoints when scrolling, else all of them.
ChartWindow ChartWindowOf(int pointCount, bool scrolling, int scrollPoints);

// The points first..last of values as (index, value), reduced to at most
// about 2 * buckets points by keeping the lowest and highest value of each
// run of neighbouring points (in their order). A value that is not a number
// is a gap in the line: a run that holds one keeps its first, so the line
// breaks there at any reduction. buckets < 1 keeps all.
QList<QPointF> ChartPointsOf(const std::vector<double>& values, ChartWindow window, int buckets);
