// The "Go to" box of the toolbar: the operator types an object's name (with
// completion from the database's names), a dotted name or a numeric
// identifier, and Enter asks the tree to select it.
#pragma once

#include <QLineEdit>
#include <functional>

class QCompleter;
class QStringListModel;

class CGoToBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit CGoToBox(QWidget* parent = nullptr);

  // Where the names offered for completion come from (the descriptors of
  // the database). They are gathered when the operator first types, not at
  // start-up, and again after NamesChanged().
  void SetNameSource(std::function<QStringList()> source);
  void NamesChanged() { namesCurrent_ = false; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  // Enter was pressed, or a name chosen from the completion list.
  void goTo(const QString& text);

 private:
  void gatherNames();

  std::function<QStringList()> source_;
  bool namesCurrent_ = false;
  QStringListModel* names_;
  QCompleter* completer_;
};
