#include "widgets/rollup/rollup_window.h"

#include <QCloseEvent>

namespace {
constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

CRollupWnd::CRollupWnd(const QString& caption, QWidget* owner) : QWidget(owner, kToolFlags) {
  setWindowTitle(caption);
}

void CRollupWnd::AttachTo(QWidget* owner, const QString& caption) {
  setWindowTitle(caption);
  if (parentWidget() == owner) return;
  // Re-parenting hides a widget and forgets its place; keep both.
  const bool wasVisible = isVisible();
  const QRect frame = geometry();
  setParent(owner, kToolFlags);
  setGeometry(frame);
  if (wasVisible) show();
}

void CRollupWnd::closeEvent(QCloseEvent* event) {
  // Closing hides the window; it is created once and kept with its text.
  event->ignore();
  hide();
  emit closedByOperator();
}
