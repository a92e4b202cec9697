// "SNMP Version: 3..." of the agent list's row menu: the SNMPv3 user an agent
// is asked as. User name, security level, authentication protocol and
// password, privacy protocol and password, context. OK derives the keys from
// the passwords and forgets the passwords; the page keeps the profile
// (CAgentUsers). Opened window-modal, so that the page stays responsive.
#pragma once

#include <QDialog>

#include "snmp/request/agent_users.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CUsmUserDialog : public QDialog {
  Q_OBJECT
 public:
  // `current` fills the boxes (not the passwords) when the agent has a user.
  CUsmUserDialog(const QString& agent, const SnmpMgrUsm* current, QWidget* parent = nullptr);

  // The profile made when OK was clicked; nullptr before.
  CAgentUsers::Profile Profile() const { return profile_; }

  void accept() override;

 private:
  void updateWidgets();
  int level() const;  // 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv

  QLineEdit* user_;
  QComboBox* level_;
  QComboBox* auth_;
  QLineEdit* authPassword_;
  QComboBox* priv_;
  QLineEdit* privPassword_;
  QLineEdit* context_;
  QLabel* problem_;
  QPushButton* ok_;
  CAgentUsers::Profile profile_;
};
