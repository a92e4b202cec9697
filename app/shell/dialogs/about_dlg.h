// The About box. Double clicks in it are counted: a right double click after
// at least one left and one earlier right double click starts the credits
// program when the program directory holds one.
#pragma once

#include <QDialog>

#include "oidscope_version.h"

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "About VANTIS Oidscope";
  static constexpr const char* kVersion = "Version " OIDSCOPE_VERSION_SHORT " (Build " OIDSCOPE_VERSION ")";

  explicit CAboutDlg(QWidget* parent = nullptr);

  int LeftDoubleClicks() const { return left_; }
  int RightDoubleClicks() const { return right_; }

 signals:
  // The credits program was asked for (whether or not it could be started).
  void creditsRequested();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void runCredits();

  int left_ = 0;
  int right_ = 0;
};
