// The texts a widget paints, in the order it paints them, as they appear on
// the screen: an elided text with its "…", a clipped one as drawn. The
// widget is rendered whole (its children too) into a device that records
// the text items instead of drawing pixels.
#pragma once

#include <QStringList>

class QWidget;

QStringList PaintedTexts(QWidget* widget);
