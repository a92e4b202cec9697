// The tab control of the right pane: a row of tabs above a framed area in
// which the pages lie as children. Each tab carries its page as item data;
// the control itself does nothing to the pages, it only reports the changes
// of selection to its owner.
#pragma once

#include <QWidget>

class QTabBar;

class CPageTabCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CPageTabCtrl(QWidget* parent = nullptr);

  void InsertTab(int index, const QString& caption, QWidget* page);
  int CurrentIndex() const;
  void SetCurrentIndex(int index);
  int Count() const;
  QWidget* PageAt(int index) const;  // the item data of the tab
  QString Caption(int index) const;
  // Moves the selection by step tabs (1: the next, -1: the one before),
  // round from the last to the first, as the operator's click on that tab
  // would (selectionChanging, selectionChanged).
  void StepSelection(int step);
  // Removes every tab; the pages are left alone.
  void RemoveAll();

 signals:
  // The selection is about to move away from tab index (the operator clicked
  // another tab); then it has moved to tab index.
  void selectionChanging(int index);
  void selectionChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onBarChanged(int index);

  QTabBar* bar_;
  int shown_ = -1;
  bool quiet_ = false;
};
