/*
 * Wraps a QTabBar that keeps each tab's page as item data, and turns the bar's selection changes
 * into two signals: first the tab being left, then the tab now selected. shown_ remembers the tab
 * last reported. quiet_ is set around the owner's own changes, so only clicks and StepSelection
 * are reported. The widget paints a tab-widget frame under the bar and sizes the bar on resize.
 */
#include "app/tabhost/page_tab_ctrl.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

CPageTabCtrl::CPageTabCtrl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  connect(bar_, &QTabBar::currentChanged, this, &CPageTabCtrl::onBarChanged);
}

void CPageTabCtrl::InsertTab(int index, const QString& caption, QWidget* page) {
  quiet_ = true;
  const int at = bar_->insertTab(index, caption);
  bar_->setTabData(at, QVariant::fromValue(static_cast<QObject*>(page)));
  quiet_ = false;
  // Read back after the insert, because the first tab put into an empty bar becomes current while
  // the change goes unreported.
  shown_ = bar_->currentIndex();
}

int CPageTabCtrl::CurrentIndex() const { return bar_->currentIndex(); }

void CPageTabCtrl::SetCurrentIndex(int index) {
  // A change made by the program is not the operator's: the owner does the
  // hiding and showing itself.
  quiet_ = true;
  bar_->setCurrentIndex(index);
  quiet_ = false;
  shown_ = bar_->currentIndex();
}

int CPageTabCtrl::Count() const { return bar_->count(); }

void CPageTabCtrl::StepSelection(int step) {
  const int count = bar_->count();
  if (count == 0) return;
  const int from = std::max(0, bar_->currentIndex());
  // Adding count keeps a negative remainder in range. For example, with 4 tabs, from 0 and step
  // -1, this gives ((-1 % 4) + 4) % 4 = 3, the last tab.
  bar_->setCurrentIndex(((from + step) % count + count) % count);
}

QWidget* CPageTabCtrl::PageAt(int index) const {
  if (index < 0 || index >= bar_->count()) return nullptr;
  return qobject_cast<QWidget*>(bar_->tabData(index).value<QObject*>());
}

void CPageTabCtrl::RemoveAll() {
  quiet_ = true;
  while (bar_->count() > 0) bar_->removeTab(0);
  quiet_ = false;
  // With no tab shown, the next change emits no selectionChanging for a removed tab.
  shown_ = -1;
}

QString CPageTabCtrl::Caption(int index) const { return bar_->tabText(index); }

void CPageTabCtrl::onBarChanged(int index) {
  if (quiet_) return;
  // The first report after an empty state has no tab to leave.
  if (shown_ >= 0) emit selectionChanging(shown_);
  shown_ = index;
  emit selectionChanged(index);
}

void CPageTabCtrl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->sizeHint();
  // The frame starts one pixel above the bar's bottom, so its top edge runs under the tabs.
  frame.rect = QRect(0, bar_->height() - 1, width(), height() - bar_->height() + 1);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void CPageTabCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->setGeometry(0, 0, std::min(width(), bar_->sizeHint().width()), bar_->sizeHint().height());
}
