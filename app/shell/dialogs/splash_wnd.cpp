/*
 * Shows a splash picture drawn from an SVG resource while start-up runs. It closes on a timer, or
 * on the first key press or mouse click the application receives, which it sees through an
 * application-wide event filter.
 */
#include "app/shell/dialogs/splash_wnd.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include "res/res_paths.h"

namespace {
QPixmap splashPicture() {
  QSvgRenderer svg(QString::fromLatin1(res::kImageSplash));
  // Falls back to 440 by 260 pixels when the SVG reports no valid default size; the white fill
  // gives transparent parts a background.
  QPixmap picture(svg.defaultSize().isValid() ? svg.defaultSize() : QSize(440, 260));
  picture.fill(Qt::white);
  QPainter painter(&picture);
  svg.render(&painter);
  return picture;
}
}  // namespace

CSplashWnd::CSplashWnd() : QSplashScreen(splashPicture()) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void CSplashWnd::ShowSplashScreen() {
  qApp->installEventFilter(this);
  QTimer::singleShot(kShowMilliseconds, this, &QWidget::close);
  show();
  // The main window is built before the event loop runs: paint the picture now.
  QApplication::processEvents();
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      qApp->removeEventFilter(this);
      close();
      break;
    default:
      break;
  }
  return QSplashScreen::eventFilter(watched, event);
}
