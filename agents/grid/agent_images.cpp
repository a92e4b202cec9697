/*
 * Draws the agent list's seven 16-pixel images with QPainter and returns them as one list. The
 * AgentImage indexes point into that list, and AgentImageNames repeats its order name for name.
 */
#include "agents/grid/agent_images.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

QIcon disc(const QColor& fill, const QColor& ring) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ring, 1.5));
  p.setBrush(fill);
  // The 11-pixel box starts half a pixel in, which leaves 2.5 pixels on every side (2.5 + 11 + 2.5
  // = 16), so the 1.5-pixel ring sits whole inside the square.
  p.drawEllipse(QRectF(2.5, 2.5, kSize - 5, kSize - 5));
  return QIcon(pixmap);
}

// A small computer with an antenna mark: the agent answers SNMP.
QIcon agentImage() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(40, 40, 90));
  p.setBrush(QColor(120, 160, 230));
  p.drawRect(2, 3, 11, 8);
  p.drawLine(7, 11, 7, 13);
  p.drawLine(4, 13, 11, 13);
  p.setPen(QColor(200, 40, 40));
  // Qt arc angles are in sixteenths of a degree, so 0 to 90 * 16 draws a quarter circle from three
  // o'clock counter-clockwise, in the top-right corner.
  p.drawArc(QRect(9, 0, 6, 6), 0, 90 * 16);
  return QIcon(pixmap);
}

QIcon arrow(bool up) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 80, 80));
  const QPolygonF triangle = up ? QPolygonF({QPointF(8, 4), QPointF(13, 11), QPointF(3, 11)})
                                : QPolygonF({QPointF(3, 5), QPointF(13, 5), QPointF(8, 12)});
  p.drawPolygon(triangle);
  return QIcon(pixmap);
}

}  // namespace

QList<QIcon> AgentImages() {
  return {agentImage(),
          disc(QColor(210, 40, 40), QColor(120, 0, 0)),      // offline
          disc(QColor(40, 190, 60), QColor(0, 100, 0)),      // online
          disc(QColor(240, 200, 40), QColor(140, 110, 0)),   // monitored, not yet known
          disc(QColor(200, 200, 200), QColor(110, 110, 110)),  // not monitored
          arrow(true), arrow(false)};
}

QStringList AgentImageNames() {
  return {"SNMP Agent", "Offline", "Online", "Monitored", "Not Monitored", "Up", "Down"};
}
