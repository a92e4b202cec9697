// The "Go to" box of the toolbar: the operator types an object's name (with
// completion from the database's names), a dotted name or a numeric
// identifier, and Enter asks the tree to select it.
#pragma once

#include <QLineEdit>

class QCompleter;
class QStringListModel;

class CGoToBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit CGoToBox(QWidget* parent = nullptr);

  // The names offered for completion (the descriptors of the database).
  void SetNames(const QStringList& names);
  QCompleter* Completer() const { return completer_; }

 signals:
  // Enter was pressed, or a name chosen from the completion list.
  void goTo(const QString& text);

 private:
  QStringListModel* names_;
  QCompleter* completer_;
};
