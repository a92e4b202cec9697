/*
 * Decides which indices of a series are shown and turns them into drawable points. ChartWindowOf
 * gives the index window; ChartPointsOf maps it to (index, value) points, reducing long runs by
 * bucket.
 */
#include "monitor/chart/chart_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

ChartWindow ChartWindowOf(int pointCount, bool scrolling, int scrollPoints) {
  if (pointCount <= 0) return {0, 0};
  const int last = pointCount - 1;
  // For example, 100 points scrolling with 60 give {40, 99}, while 30 points give {0, 29}.
  if (!scrolling || scrollPoints <= 0 || pointCount <= scrollPoints) return {0, last};
  return {pointCount - scrollPoints, last};
}

QList<QPointF> ChartPointsOf(const std::vector<double>& values, ChartWindow window, int buckets) {
  QList<QPointF> points;
  const int size = static_cast<int>(values.size());
  const int first = std::max(0, window.first);
  const int last = std::min(size - 1, window.last);
  if (first > last) return points;
  const int count = last - first + 1;
  // Small windows are drawn whole. With 300 buckets, up to 600 points pass unreduced.
  if (buckets < 1 || count <= 2 * buckets) {
    points.reserve(count);
    for (int i = first; i <= last; ++i) points.append(QPointF(i, values[static_cast<size_t>(i)]));
    return points;
  }
  points.reserve(3 * buckets + 2);
  for (int b = 0; b < buckets; ++b) {
    // The 64-bit product avoids overflow. With count 1000 and 300 buckets, bucket 0 covers first
    // to first + 2.
    const int from = first + static_cast<int>(static_cast<long long>(count) * b / buckets);
    const int to = first + static_cast<int>(static_cast<long long>(count) * (b + 1) / buckets) - 1;
    if (from > to) continue;
    // The lowest and highest values of the run, and its first gap: a gap
    // anywhere in the run breaks the line there.
    int low = -1;
    int high = -1;
    int gap = -1;
    for (int i = from; i <= to; ++i) {
      const double v = values[static_cast<size_t>(i)];
      if (std::isnan(v)) {
        if (gap < 0) gap = i;
        continue;
      }
      if (low < 0 || v < values[static_cast<size_t>(low)]) low = i;
      if (high < 0 || v > values[static_cast<size_t>(high)]) high = i;
    }
    int kept[] = {low, high, gap};
    // Sorting keeps the bucket's points in index order. When low equals high, the duplicate is
    // skipped below.
    std::sort(std::begin(kept), std::end(kept));
    int previous = -1;
    for (int i : kept) {
      if (i < 0 || i == previous) continue;
      points.append(QPointF(i, values[static_cast<size_t>(i)]));
      previous = i;
    }
  }
  // The newest point is always drawn where it is, whatever its bucket kept.
  if (points.isEmpty() || points.last().x() != last) points.append(QPointF(last, values[static_cast<size_t>(last)]));
  return points;
}
