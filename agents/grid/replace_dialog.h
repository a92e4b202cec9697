// The modeless find-and-replace box of the agent list's community columns:
// "Find what:", "Replace with:", Find Next, Replace, Replace All and Cancel.
// Matching is always whole-cell and case-sensitive, searching downward; the
// box only asks, the grid does the finding and replacing.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class CReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CReplaceDialog(QWidget* parent = nullptr);

  QString FindText() const;
  QString ReplaceText() const;

 signals:
  void findNext();
  void replaceOne();
  void replaceAll();

 private:
  void updateWidgets();

  QLineEdit* find_;
  QLineEdit* replace_;
  QPushButton* findNext_;
  QPushButton* replaceOne_;
  QPushButton* replaceAll_;
};
