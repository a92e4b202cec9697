/*
 * Renders a widget into an off-screen paint device whose engine draws nothing and keeps only the
 * text of each text item, in the order they arrive. PaintedTexts builds the device at the widget's
 * size, lets the widget render itself and its children into it, and hands back the engine's list.
 * The device answers size and resolution queries itself, at a fixed 96 dpi, so layout and elision
 * are worked out as for a real surface.
 */
#include "gui/painted_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

namespace {

// Draws nothing; keeps the text of every text item.
class TextRecordingEngine : public QPaintEngine {
 public:
  // Claiming every feature lets QPainter pass each call straight to this engine instead of
  // emulating missing features through other calls.
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  QStringList texts;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  // The item's text is the string as laid out, so an elided text arrives with its "…".
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
};

// A device of the widget's size and the screen's resolution.
class TextRecordingDevice : public QPaintDevice {
 public:
  explicit TextRecordingDevice(QSize size) : size_(size) {}
  // paintEngine() is const but must return a writable engine, which is why the member is mutable.
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable TextRecordingEngine engine;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    constexpr int kDpi = 96;
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      // Pixels times 25.4 over the dpi, kept in integers: a 640-pixel width gives 640 * 254 / 960
      // = 169 mm.
      case PdmWidthMM: return size_.width() * 254 / (10 * kDpi);
      case PdmHeightMM: return size_.height() * 254 / (10 * kDpi);
      case PdmNumColors: return 1 << 24;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return kDpi;
      case PdmDevicePixelRatio: return 1;
      // With a ratio of 1, the scaled ratio equals the scale factor itself.
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QSize size_;
};

}  // namespace

QStringList PaintedTexts(QWidget* widget) {
  TextRecordingDevice device(widget->size());
  widget->render(&device);
  // The device and its engine die at return, so the list is handed back by value.
  return device.engine.texts;
}
