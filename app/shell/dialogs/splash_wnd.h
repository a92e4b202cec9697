// The splash screen shown while the program starts: it closes itself after
// 1750 ms, or at the first key press or mouse click anywhere in the program.
#pragma once

#include <QSplashScreen>

class CSplashWnd : public QSplashScreen {
  Q_OBJECT
 public:
  static constexpr int kShowMilliseconds = 1750;

  CSplashWnd();
  // Shows the splash and starts its timer.
  void ShowSplashScreen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
