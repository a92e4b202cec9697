/*
 * Builds a top-level help window around a QTextBrowser and loads pages into it by topic number.
 * The browser keeps the reading history, and its backward and forward availability signals switch
 * the Back and Forward buttons on and off. ShowTopic and ShowContents load a page and bring the
 * window to the front.
 */
#include "app/shell/dialogs/help_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "res/res_paths.h"

// Qt::Window keeps it a separate top-level window although it has an owner.
CHelpWindow::CHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setWindowTitle(tr("VANTIS Oidscope Help"));
  setWhatsThis(tr("<b>Help</b><p>The program's help pages. Contents lists them; Back and Forward move "
                  "through the pages read.</p>"));
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(false);
  auto* contents = new QPushButton(tr("&Contents"), this);
  auto* back = new QPushButton(tr("&Back"), this);
  auto* forward = new QPushButton(tr("&Forward"), this);
  connect(contents, &QPushButton::clicked, this, &CHelpWindow::ShowContents);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  // No page has been read yet, so both stay off until the browser reports some history.
  back->setEnabled(false);
  forward->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(640, 560);
}

void CHelpWindow::ShowTopic(int topic) {
  browser_->setSource(QUrl(res::HelpPageForTopic(topic)));
  show();
  raise();
  activateWindow();
}

void CHelpWindow::ShowContents() { ShowTopic(0); }

QUrl CHelpWindow::CurrentPage() const { return browser_->source(); }
