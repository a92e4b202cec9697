/*
 * Places companion windows beside the main window on its screen, and stores or restores their
 * geometry in the window layout under a key. A stored geometry that restores successfully wins;
 * otherwise the window is moved beside its owner, keeping its current size.
 */
#include "app/shell/frame/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "workspace/shell_api/window_layout.h"

namespace {
// Room between the owner and the window placed beside it.
constexpr int kGap = 8;

QRect screenArea(const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, a fixed 1024 by 768 area is assumed.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

QPoint PlaceBeside(const QWidget* owner, const QSize& size) {
  const QRect area = screenArea(owner);
  const QRect frame = owner ? owner->frameGeometry() : QRect(area.topLeft(), QSize(0, 0));
  // The top is clamped so the window fits vertically. The inner max keeps the range valid when the
  // window is taller than the screen, and in that case the window is aligned to the screen's top.
  const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
  // QRect::right() is left plus width minus one, hence the "+ 1" when comparing edges and when
  // placing the window.
  if (frame.right() + kGap + size.width() <= area.right() + 1) return {frame.right() + 1 + kGap, top};
  if (frame.left() - kGap - size.width() >= area.left()) return {frame.left() - kGap - size.width(), top};
  return {std::max(area.left(), area.right() + 1 - size.width()), top};
}

void RestoreOrPlaceBeside(QWidget* window, const QWidget* owner, const QString& key) {
  const QByteArray kept = WindowLayout().Value(key);
  if (!kept.isEmpty() && window->restoreGeometry(kept)) return;
  window->move(PlaceBeside(owner, window->frameGeometry().size()));
}

void RememberPlace(const QWidget* window, const QString& key) { WindowLayout().SetValue(key, window->saveGeometry()); }
