// A small floating tool window that belongs to a main window: it stays above
// its owner, can be shown, hidden and resized, and closing it only hides it,
// so that it keeps its contents for the next time it is shown.
#pragma once

#include <QWidget>

class CRollupWnd : public QWidget {
  Q_OBJECT
 public:
  explicit CRollupWnd(const QString& caption, QWidget* owner = nullptr);

  // Makes the window a tool window of owner (nullptr: free-standing) with the
  // given caption, keeping its size, position and visibility.
  void AttachTo(QWidget* owner, const QString& caption);

 signals:
  // The operator closed the window with its close box; it is hidden, not destroyed.
  void closedByOperator();

 protected:
  void closeEvent(QCloseEvent* event) override;
};
