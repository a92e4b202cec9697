// "SNMP Version: 3..." of the agent list's row menu: the SNMPv3 user an agent
// is asked as. User name, security level, authentication protocol and
// password, privacy protocol and password, context. OK derives the keys from
// the passwords and forgets the passwords; the page keeps the profile
// (CAgentUsers). Opened window-modal, so that the page stays responsive.
//
// Opened for an agent that has a user, the boxes show it, the passwords
// empty: a password box left empty keeps the key the agent has while the
// user name and the protocols the key depends on stay as they were (the
// privacy key hangs on the authentication protocol too); changing one of
// them asks for the password again.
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
  CUsmUserDialog(const QString& agent, CAgentUsers::Profile current, QWidget* parent = nullptr);

  // The profile made when OK was clicked; nullptr before.
  CAgentUsers::Profile Profile() const { return profile_; }

  void accept() override;

 private:
  void updateWidgets();
  int level() const;  // 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv
  usm::AuthProtocol authChosen() const;
  usm::PrivProtocol privChosen() const;
  // Whether an empty password box keeps the current user's key.
  bool keepsAuthKey() const;
  bool keepsPrivKey() const;

  QLineEdit* user_;
  QComboBox* level_;
  QComboBox* auth_;
  QLineEdit* authPassword_;
  QComboBox* priv_;
  QLineEdit* privPassword_;
  QLineEdit* context_;
  QLabel* problem_;
  QPushButton* ok_;
  CAgentUsers::Profile current_;
  CAgentUsers::Profile profile_;
};
