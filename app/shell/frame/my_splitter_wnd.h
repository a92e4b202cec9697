// The client area of the main window: one row, two columns; the MIB tree
// view on the left, a third of the width, and the tab host on the right.
#pragma once

#include <QSplitter>

class CMibInfoPane;
class CMyTreeView;
class CTabHostDlg;
class MibSession;

class CMySplitterWnd : public QSplitter {
  Q_OBJECT
 public:
  // The tree view shows the session's database and describes its selection
  // in the pane.
  CMySplitterWnd(MibSession& session, CMibInfoPane* infoPane, QWidget* parent = nullptr);

  CMyTreeView* TreeView() const { return tree_; }
  CTabHostDlg* TabHost() const { return tabHost_; }
  // The sizes the operator left (saveState bytes); none or unusable bytes
  // leave the first-show rule: the tree a third of the width.
  void RestoreSizes(const QByteArray& state);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CMyTreeView* tree_;
  CTabHostDlg* tabHost_;  // owned: the pane of row 0, column 1
  bool sized_ = false;
};
