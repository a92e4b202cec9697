// The two drop-down lists of the main window's toolbar.
#pragma once

#include <QComboBox>

// "MIB Tree": "Root" and the modules of the database; its position is the
// module index. It reports when its list has closed and the chosen row is
// the current one, which is when the tree is rebuilt on the chosen module.
class CMibTreeBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CMibTreeBox(QWidget* parent = nullptr);
  void hidePopup() override;

 signals:
  void listClosed();
};

// "Default SNMP Agent": shows the process-wide default agent list and hands
// the operator's choice back to it.
class CDefaultAgentBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CDefaultAgentBox(QWidget* parent = nullptr);

 private:
  void showEntries();
};

// The boxes' font: 8 points of "MS Sans Serif" (or what stands in for it).
QFont ToolbarBoxFont();
