/*
 * Builds the main window's two-column client area, with the tree view on the left and the tab host
 * on the right. The column widths are set once: from saved state when RestoreSizes accepts it,
 * otherwise to a one-third split on the first show.
 */
#include "app/shell/frame/my_splitter_wnd.h"

#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"

CMySplitterWnd::CMySplitterWnd(MibSession& session, CMibInfoPane* infoPane, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      tree_(new CMyTreeView(session, infoPane, this)),
      tabHost_(new CTabHostDlg(this)) {
  addWidget(tree_);
  addWidget(tabHost_);
  setStretchFactor(0, 1);
  setStretchFactor(1, 2);
  setChildrenCollapsible(false);
}

void CMySplitterWnd::showEvent(QShowEvent* event) {
  QSplitter::showEvent(event);
  if (sized_) return;
  sized_ = true;
  // The tree takes a third of the width the first time the window is shown.
  const int total = width() - handleWidth();
  // With a width of 906 and a handle of 6, the total is 900: the tree gets 300 and the host gets
  // 600.
  setSizes({total / 3, total - total / 3});
}

void CMySplitterWnd::RestoreSizes(const QByteArray& state) {
  // Empty or rejected bytes leave sized_ false, so the first show still applies the one-third
  // split.
  if (state.isEmpty() || !restoreState(state)) return;
  setChildrenCollapsible(false);
  sized_ = true;
}
