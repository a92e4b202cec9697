/*
 * Adds three permanent status-bar panes and keeps each pane's enabled state equal to
 * X11IndicatorLit for its lock name. An application-wide event filter reads all three again after
 * a lock key is released and when the application is activated, and it never consumes the event.
 */
#include "app/shell/frame/lock_indicators.h"

#include "app/shell/frame/x11_indicators.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

QLabel* pane(QStatusBar* bar, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), bar);
  label->setObjectName(QString::fromLatin1(text));
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setEnabled(false);
  bar->addPermanentWidget(label);
  return label;
}

}  // namespace

CLockIndicators::CLockIndicators(QStatusBar* bar)
    : QObject(bar), caps_(pane(bar, "CAPS")), num_(pane(bar, "NUM")), scroll_(pane(bar, "SCRL")) {
  // Without a QGuiApplication no filter is installed, and the panes keep the state read once
  // below.
  if (qGuiApp) qGuiApp->installEventFilter(this);
  Update();
}

void CLockIndicators::Update() {
  caps_->setEnabled(X11IndicatorLit("Caps Lock"));
  num_->setEnabled(X11IndicatorLit("Num Lock"));
  scroll_->setEnabled(X11IndicatorLit("Scroll Lock"));
}

bool CLockIndicators::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) Update();
      break;
    }
    case QEvent::ApplicationActivate:
      Update();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
