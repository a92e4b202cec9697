// The help window: the program's own help pages, one per topic, in a simple
// browser with back and forward and a link to the contents.
#pragma once

#include <QWidget>

class QTextBrowser;

class CHelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CHelpWindow(QWidget* owner = nullptr);

  // Shows the page of the topic (the contents for an unknown topic).
  void ShowTopic(int topic);
  void ShowContents();
  QUrl CurrentPage() const;

 private:
  QTextBrowser* browser_;
};
