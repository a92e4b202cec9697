// The Find dialog of the MIB tree: modeless, find only. The direction
// buttons are shown disabled; whole word and match case are shown but the
// tree search does not use them.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CTreeFindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CTreeFindDialog(QWidget* parent = nullptr);

  // Opens the dialog again with an empty search text.
  void Restart();
  QString FindText() const;

 signals:
  // "Find Next" was pressed (never sent for the dialog closing).
  void findNext(const QString& text);

 private:
  QLineEdit* text_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QPushButton* findNext_;
};
