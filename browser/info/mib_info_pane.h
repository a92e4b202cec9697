// The MIB information pane: a small floating window beside the main window
// that shows the definition text of the MIB object picked last, as the
// "definition" command of the MIB library prints it: the whole definition
// from the database's definitions file, else what "describe" prints.
#pragma once

#include <QPointer>
#include <string>

#include "widgets/rollup/rollup_window.h"

class QLabel;
class QPlainTextEdit;

class CMibInfoPane : public CRollupWnd {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "MIB Information";

  explicit CMibInfoPane(QWidget* owner = nullptr);

  // Attaches the pane to its owner with its caption, then shows it (true) or
  // hides it (false); the keyboard focus goes back to the focus target.
  void Show(bool visible);
  void SetFocusTarget(QWidget* target) { focusTarget_ = target; }

  // Replaces the text with the definition of the object (shown or not), the
  // whole text however long.
  void ShowDescription(const std::string& oidText);

  // Empties the pane when the object it describes does not lie at or below
  // the identifier text `top` (the tree was rebuilt on another subtree).
  void KeepOnlyBelow(const std::string& top);

  // The text last shown (the dialog data of the text box).
  const std::string& Description() const { return m_strDescription; }
  // The identifier text of the object described (empty when none).
  const std::string& DescribedOid() const { return describedOid_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* owner_;
  QPointer<QWidget> focusTarget_;
  QLabel* label_;
  QPlainTextEdit* text_;
  std::string m_strDescription;
  std::string describedOid_;
};
