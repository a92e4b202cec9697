/*
 * Asks the X server, through Qt's X11 native interface and XKB, whether a named keyboard indicator
 * is lit. It answers false when not running on X11 or when any step fails.
 */
#include "app/shell/frame/x11_indicators.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

bool X11IndicatorLit(const char* name) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  // With True as the last argument, an atom the server lacks is not created, and None is returned
  // instead.
  const Atom atom = XInternAtom(display, name, True);
  Bool lit = False;
  if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &lit, nullptr, nullptr)) return false;
  return lit == True;
}
