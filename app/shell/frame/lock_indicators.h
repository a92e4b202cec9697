// The CAPS, NUM and SCRL panes of the status bar: each is shown active while
// its lock key is on. The state is read from the X server's keyboard
// indicators whenever a key is pressed or released or the program becomes
// active; without an X server (offscreen) the panes stay inactive.
#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

class CLockIndicators : public QObject {
  Q_OBJECT
 public:
  explicit CLockIndicators(QStatusBar* bar);

  // Reads the lock states again and shows them.
  void Update();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* caps_;
  QLabel* num_;
  QLabel* scroll_;
};
