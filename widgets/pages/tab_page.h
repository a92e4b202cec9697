// Base of the four working pages that the tab host of the main window holds.
// A page is created once, lives as long as the main window, and is driven by
// the tab host through these operations.
#pragma once

#include <QWidget>

class CTabPage : public QWidget {
  Q_OBJECT
 public:
  explicit CTabPage(QWidget* parent = nullptr) : QWidget(parent) {}

  // Builds the page's controls and state; called once, right after creation.
  virtual void SetUp() {}
  // Puts the page's initial values into its controls (after every page exists).
  virtual void TransferInitialValues() {}
  // Stops whatever the page is doing (threads, timers, child programs) before
  // the main window goes away; the page object is destroyed afterwards.
  virtual void ShutDown() {}
  // The help topic of the page, shown by F1 while the page is the enabled one.
  virtual int HelpTopic() const = 0;
};
